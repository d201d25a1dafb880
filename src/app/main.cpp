#include "app/MainWindow.h"
#include "app/ProblemDocument.h"
#include "app/Startup.h"
#include "core/QtDialogs.h"
#include "core/RecoveryStore.h"
#include "core/Settings.h"
#include "core/SharedState.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));
    QApplication::setQuitOnLastWindowClosed(false); // the run ends only through the close sequence

    const QByteArray startFolder = kelvane::enterProgramDirectory();

    kelvane::StartupOptions options;
    // The text after the program name is one file name, blanks included, taken from its bytes.
    QByteArray commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + QByteArray(argv[i]);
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

    kelvane::runStartup(window, state, settings, options);
    return app.exec();
}
