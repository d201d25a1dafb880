#include "app/Startup.h"

#include "app/EditorLanguage.h"
#include "app/LibraryCommands.h"
#include "app/MainWindow.h"
#include "app/MissingPrograms.h"
#include "app/ProblemDocument.h"
#include "app/RecentFilesMenu.h"
#include "app/ResultsCommands.h"
#include "app/SolvingCommands.h"
#include "core/SharedState.h"
#include "editor/LanguageFeatures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

namespace kelvane {

QString enterProgramDirectory()
{
    const QString start = QDir::currentPath();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return start;
}

QString resolveCommandLineFile(const QString& text, const QString& startFolder)
{
    if (text.isEmpty() || QFileInfo(text).isAbsolute())
        return text;
    return QDir(startFolder).filePath(text);
}

namespace {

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
    state.setTextChanged(false);
    state.setResultsSaved(true);
    state.setSolveRunning(false);
    state.setProblemFile(QString());
    state.setResultFileName(QString());
    window.library().readDatabaseFiles();
    if (LanguageFeatures* language = window.languageFeatures())
        language->setLanguage(
            editorLanguage(settings, window.library().objectBrowser(), window.context().dialogs));
    window.solving().fillSetup();

    MainActions& actions = window.actions();
    actions.editCut->setText(QStringLiteral("Cu&t\tCtrl+X"));
    actions.editCopy->setText(QStringLiteral("&Copy\tCtrl+C"));
    actions.editPaste->setText(QStringLiteral("&Paste\tCtrl+V"));

    if (!options.commandLineFile.isEmpty()) {
        if (QFileInfo::exists(options.commandLineFile))
            window.document().openTextFile(options.commandLineFile);
        else
            state.setProblemFile(options.commandLineFile);
    }

    window.show();
    if (options.showAboutBox)
        window.showAbout();
    window.document().offerRecoveredText();
    if (options.tellMissingPrograms)
        tellMissingProgramsOnce(settings, window.context().dialogs);
    if (options.checkXServer)
        window.results().checkXServer();
}

} // namespace kelvane
