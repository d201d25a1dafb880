/*
 * Checks that an X server answers on DISPLAY. It runs the animate program with -queryX and an
 * answer file name, then reads that file. run() refuses a second check; startQuery fills DISPLAY
 * when it is unset, then starts a ProgramRun and a single-shot timeout, and answerArrived or
 * queryFailed handles the one signal the run ends with. A "down" answer opens the Server Query
 * dialog, whose Start Server and Set Display actions call startQuery again while m_running stays
 * true. Each path that leaves the answer file behind removes it and gives its name back to
 * m_names.
 */
#include "post/XServerCheck.h"

#include "core/ErrorReport.h"
#include "core/FileFilter.h"
#include "core/FileMove.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "core/WindowDialogs.h"
#include "post/ServerAnswer.h"
#include "post/ServerQueryDialog.h"
#include "run/CommandLine.h"
#include "run/ProgramRun.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace kelvane {

namespace {

// The two fields of interest sit at the start; a runaway answer file is not read whole.
constexpr qint64 answerReadLimit = 64 * 1024;

// Failure codes and descriptions as the file operations of the original report them.
const Failure fileNotFound{53, QStringLiteral("File not found")};
// Reported when the answer file holds no fields, or says down without the second field that
// carries the message.
const Failure inputPastEnd{62, QStringLiteral("Input past end of file")};
const Failure badFileName{52, QStringLiteral("Bad file name or number")};

QString display()
{
    return qEnvironmentVariable("DISPLAY");
}

// A missing file is reported as fileNotFound before any read; otherwise at most answerReadLimit
// bytes go to answerFields.
QStringList readAnswerFile(const QString& name)
{
    if (!QFileInfo::exists(name))
        throw FailureError(fileNotFound);
    return answerFields(readRegularFile(name, answerReadLimit));
}

} // namespace

XServerCheck::XServerCheck(Settings& settings, Dialogs& dialogs, TempNames& names, QWidget* dialogParent,
                           QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs), m_names(names), m_dialogParent(dialogParent),
      m_hostName([] { return QSysInfo::machineHostName(); })
{
    // One timeout per query: startQuery starts it after the run, and answerArrived and queryFailed
    // both stop it first.
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(defaultQueryTimeoutMilliseconds);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // m_query is a QPointer, so a run that has already deleted itself leaves it null and the
        // timeout does nothing. m_timedOut is set before stop() so that answerArrived can tell
        // this stop from the user's.
        if (m_query) {
            m_timedOut = true;
            m_query->stop();
        }
    });
}

void XServerCheck::run()
{
    // A second run() is ignored while a check is in progress, including a re-check started from
    // the Server Query dialog.
    if (m_running)
        return;
    m_running = true;
    startQuery();
}

void XServerCheck::finish()
{
    m_running = false;
    Q_EMIT finished();
}

void XServerCheck::prepareDisplay()
{
    // An existing DISPLAY is kept; when displayForHost gives nothing for this host, DISPLAY stays
    // unset.
    if (!display().isEmpty())
        return;
    const QString value = displayForHost(m_hostName());
    if (!value.isEmpty())
        qputenv("DISPLAY", value.toLocal8Bit());
}

void XServerCheck::startQuery()
{
    const QString program = readFileSetting(m_settings, fileSettings::animate());
    // An empty setting skips the lookup and counts as not found, like a program found nowhere.
    const QString found = program.isEmpty() ? QString() : locateProgram(m_settings, fileSettings::animate());
    if (found.isEmpty()) {
        showError(m_dialogs,
                  QStringLiteral("Could not find animate to check\rX server status. Assuming no X server."));
        Q_EMIT animationSwitchedOff();
        finish();
        return;
    }
    QString answerFile;
    try {
        prepareDisplay();
        answerFile = makeTempName(m_names, m_settings, m_dialogs);
        if (answerFile.isEmpty())
            throw FailureError(badFileName);
        CommandLine command(program);
        command.foundAt(found);
        // The fragment's trailing blank separates it from the quoted file name in text(), since
        // addFile adds no blank of its own.
        command.addFragment(QStringLiteral(" -queryX "));
        command.addFile(answerFile);
        auto* run = new ProgramRun(command, this);
        m_query = run;
        // Reset at each start, so a timeout in an earlier check cannot mark this query.
        m_timedOut = false;
        // The answer file name is captured by value, so each query's handlers clean up their own
        // file; the run emits only one of these two signals.
        connect(run, &ProgramRun::finished, this,
                [this, run, answerFile] { answerArrived(*run, answerFile); });
        connect(run, &ProgramRun::failedToStart, this,
                [this, answerFile](const Failure& failure) { queryFailed(failure, answerFile); });
        run->start();
        m_timeout.start();
        Q_EMIT queryStarted(run);
    } catch (const FailureError& error) {
        queryFailed(error.failure(), answerFile);
    }
}

void XServerCheck::answerArrived(ProgramRun& run, const QString& answerFile)
{
    m_timeout.stop();
    // This is checked before stopRequested because the timeout ends the run through stop(), which
    // also marks it as stop-requested and would otherwise pass for a user's stop. With 30000 ms
    // the message reads 30 s; the division is integral, so 1500 ms shows as 1 s.
    if (m_timedOut) {
        queryFailed(
            Failure{int(QProcess::Timedout),
                    QStringLiteral("the viewer did not answer within %1 s").arg(m_timeout.interval() / 1000)},
            answerFile);
        return;
    }
    if (run.stopRequested()) {
        // Stopped by the user: not a failure. The commands keep their state.
        removeFileQuietly(answerFile);
        m_names.release(answerFile);
        finish();
        return;
    }
    QString message;
    try {
        const QStringList fields = readAnswerFile(answerFile);
        if (fields.isEmpty())
            throw FailureError(inputPastEnd);
        // Any first field other than down counts as a server that answers; only down needs the
        // second field, the message for the dialog.
        const bool down = fields.first() == QLatin1String("down");
        if (down && fields.size() < 2)
            throw FailureError(inputPastEnd);
        // The file is removed only once the needed fields are in hand, so a malformed answer
        // reaches queryFailed with the file still there to clean up.
        removeFileQuietly(answerFile);
        m_names.release(answerFile);
        if (!down) {
            finish();
            return;
        }
        message = fields.at(1);
    } catch (const FailureError& error) {
        queryFailed(error.failure(), answerFile);
        return;
    }
    // Called outside the try, so nothing the dialog or a new query throws is taken for a bad
    // answer file whose name is already released.
    serverDown(message);
}

// Ends a failed check. It stops the timeout, because a failedToStart can arrive while it runs. It
// then shows the failure, cleans up the answer file and switches the animation commands off; the
// run-time control panel option is left alone.
void XServerCheck::queryFailed(const Failure& failure, const QString& answerFile)
{
    m_timeout.stop();
    showError(m_dialogs, report::serverForm(failure));
    removeFileQuietly(answerFile);
    m_names.release(answerFile);
    Q_EMIT animationSwitchedOff();
    finish();
}

void XServerCheck::serverDown(const QString& message)
{
    ServerQueryDialog dialog(m_dialogParent);
    dialog.setMessage(message);
    WindowDialogs dialogs(m_dialogs, &dialog);
    // The connections use the dialog as context, so these lambdas, which hold references to
    // locals, go with it. A handler that gets false leaves the dialog open for another choice.
    connect(&dialog, &ServerQueryDialog::startServerRequested, &dialog, [this, &dialog, &dialogs] {
        if (startServer(dialogs))
            dialog.accept();
    });
    connect(&dialog, &ServerQueryDialog::setDisplayRequested, &dialog, [this, &dialog, &dialogs] {
        if (setDisplay(dialogs))
            dialog.accept();
    });
    // Giving up switches off both the run-time control panel option and the animation commands.
    if (dialog.exec() != QDialog::Accepted) {
        Q_EMIT runtimeControlPanelSwitchedOff();
        Q_EMIT animationSwitchedOff();
        finish();
        return;
    }
    // Start Server and Set Display check again, at once.
    startQuery();
}

bool XServerCheck::startServer(Dialogs& dialogs)
{
    try {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Start X Server");
        const ProgramFilter programs = programFilter();
        spec.filter = programs.filter;
        spec.filterIndex = programs.index;
        spec.fileName = readFileSetting(m_settings, fileSettings::xServer());
        // A cancelled choice starts nothing and stores nothing; the check still runs again.
        if (const auto chosen = dialogs.openFile(spec)) {
            // startProgram throws before the setting is written, so only a server that did start
            // is stored.
            startProgram(CommandLine(*chosen));
            m_settings.write(Settings::files, Settings::xServer, *chosen);
        }
        dialogs.setRememberedFileName(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
        return true;
    } catch (const FailureError& error) {
        showError(dialogs, report::serverForm(error.failure()));
        // A server that fails to start switches the commands off, yet the dialog stays open
        // because false does not accept it.
        Q_EMIT runtimeControlPanelSwitchedOff();
        Q_EMIT animationSwitchedOff();
        return false;
    }
}

bool XServerCheck::setDisplay(Dialogs& dialogs)
{
    const auto answer =
        dialogs.inputText(QStringLiteral("Display Variable"),
                          QStringLiteral("Enter DISPLAY name in the form name:0.0"), display());
    // Cancelling or entering nothing keeps the dialog open and leaves DISPLAY unchanged.
    if (!answer || answer->isEmpty())
        return false;
    // Set in this process's environment, where the next query's viewer finds it; prepareDisplay
    // then leaves it alone.
    qputenv("DISPLAY", answer->toLocal8Bit());
    return true;
}

} // namespace kelvane
