#include "app/MainWindow.h"
#include "app/ProblemDocument.h"
#include "app/ProcessSignals.h"
#include "app/Startup.h"
#include "core/QtDialogs.h"
#include "core/RecoveryStore.h"
#include "core/Settings.h"
#include "core/SharedState.h"

#include <QApplication>
#include <QByteArray>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // The text after the program name is the problem file's name and nothing else, blanks included, taken
    // from its bytes: Qt reads no options from it, so "kelvane -reverse" opens a file of that name.
    QByteArray commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + QByteArray(argv[i]);
    int qtArgumentCount = 1;
    QApplication app(qtArgumentCount, argv);
    // A file size limit or the end of the session must not take the unsaved text with the program.
    kelvane::ProcessSignals processSignals;
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));
    QApplication::setQuitOnLastWindowClosed(false); // the run ends only through the close sequence

    const QByteArray startFolder = kelvane::enterProgramDirectory();

    kelvane::StartupOptions options;
    kelvane::takeCommandLineFile(commandLine, startFolder, options);
    // Benchmarks measure start-up without the modal About box and the X-server query.
    if (qEnvironmentVariableIsSet("KELVANE_SKIP_STARTUP_DIALOGS")) {
        options.showAboutBox = false;
        options.checkXServer = false;
        options.tellMissingPrograms = false;
    }

    kelvane::SharedState state;
    kelvane::Settings settings;
    state.recentFiles().load(settings);
    kelvane::QtDialogs dialogs;
    kelvane::MainWindow window(state, settings, dialogs);
    dialogs.setParent(&window);
    // The end-to-end tests shorten the idle wait before the recovery file is written.
    bool idleGiven = false;
    const int idle = qEnvironmentVariableIntValue("KELVANE_RECOVERY_IDLE_MS", &idleGiven);
    window.document().enableRecovery(
        std::make_unique<kelvane::RecoveryStore>(kelvane::RecoveryStore::defaultDirectory()),
        idleGiven ? idle : kelvane::ProblemDocument::recoveryIdleMilliseconds);

    QObject::connect(&processSignals, &kelvane::ProcessSignals::terminationRequested, &window,
                     [&window](int signalNumber) { std::_Exit(window.prepareToEndOnSignal(signalNumber)); });

    kelvane::runStartup(window, state, settings, options);
    return app.exec();
}
