/*
 * Prepares the process and the main window for a run. enterProgramDirectory moves the working
 * directory to the program's folder and keeps the starting folder as raw bytes, so it must run
 * before takeCommandLineFile resolves a relative name. takeCommandLineFile fills the
 * StartupOptions that runStartup then reads to open, adopt or report the file while it brings the
 * window up.
 */
#include "app/Startup.h"

#include "app/AppContext.h"
#include "app/EditorLanguage.h"
#include "app/LibraryCommands.h"
#include "app/MainWindow.h"
#include "app/MissingPrograms.h"
#include "app/ProblemDocument.h"
#include "app/RecentFilesMenu.h"
#include "core/Messages.h"
#include "core/SharedState.h"
#include "editor/LanguageFeatures.h"
#include "post/PostProcessors.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <unistd.h>
#endif

namespace kelvane {

QByteArray enterProgramDirectory()
{
    QByteArray start;
#ifdef Q_OS_UNIX
    // The bytes of the folder: QDir::currentPath() decodes them, losing what is not UTF-8.
    if (char* cwd = ::getcwd(nullptr, 0)) {
        start = cwd;
        ::free(cwd);
    }
#endif
    // On other systems, or when getcwd fails, the name goes through QString and back, so bytes
    // that do not decode may not survive.
    if (start.isEmpty())
        start = QFile::encodeName(QDir::currentPath());
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return start;
}

void takeCommandLineFile(const QByteArray& text, const QByteArray& startFolder, StartupOptions& options)
{
    // Both are cleared so that at most one of them is set on return.
    options.commandLineFile.clear();
    options.unkeepableCommandLineFile.clear();
    if (text.isEmpty())
        return;
    QByteArray path = text;
    if (!QFileInfo(QFile::decodeName(text)).isAbsolute())
        path = startFolder + (startFolder.endsWith('/') ? "" : "/") + text;
    const QString name = QFile::decodeName(path);
    // If encoding the decoded name gives back the same bytes, the QString names that file;
    // otherwise it names another and is kept only to be shown.
    if (QFile::encodeName(name) == path)
        options.commandLineFile = name;
    else
        options.unkeepableCommandLineFile = name;
}

namespace {

// Uses the screen's full geometry and the frame size, and leaves the window where it is when it
// has no screen; e.g. a 1920-wide screen and an 800-wide frame give x = 960 - 400 = 560.
void centre(QWidget& window)
{
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->geometry();
        window.move(area.width() / 2 - window.frameGeometry().width() / 2,
                    area.height() / 2 - window.frameGeometry().height() / 2);
    }
}

} // namespace

void runStartup(MainWindow& window, SharedState& state, Settings& settings, const StartupOptions& options)
{
    centre(window);
    window.recentFiles().refresh(); // the list was loaded with the settings store
    state.setResultsSaved(true);
    state.setSolveRunning(false);
    state.setResultFileName(QString());
    window.library().readDatabaseFiles();
    if (LanguageFeatures* language = window.languageFeatures())
        language->setLanguage(
            editorLanguage(settings, window.library().objectBrowser(), window.context().dialogs));

    MainActions& actions = window.actions();
    actions.editCut->setText(QStringLiteral("Cu&t\tCtrl+X"));
    actions.editCopy->setText(QStringLiteral("&Copy\tCtrl+C"));
    actions.editPaste->setText(QStringLiteral("&Paste\tCtrl+V"));

    if (!options.unkeepableCommandLineFile.isEmpty()) {
        // Taking the decoded name would open nothing and make Save create a second file.
        showError(
            window.context().dialogs,
            QStringLiteral("could not open ") + options.unkeepableCommandLineFile +
                QStringLiteral("\nThe file's name is not valid UTF-8 text, so Kelvane cannot keep it. Rename "
                               "the file, then open it again."));
    } else if (!options.commandLineFile.isEmpty()) {
        // A name that does not exist yet is only adopted as the problem file.
        if (QFileInfo::exists(options.commandLineFile))
            window.document().openTextFile(options.commandLineFile);
        else
            window.document().setProblemFile(options.commandLineFile);
    }

    // The window is shown first, then the boxes that follow come up over it.
    window.show();
    if (options.showAboutBox)
        window.showAbout();
    window.document().offerRecoveredText();
    if (options.tellMissingPrograms)
        tellMissingProgramsOnce(settings, window.context().dialogs);
    if (options.checkXServer)
        window.postProcessors().checkXServer();
}

} // namespace kelvane
