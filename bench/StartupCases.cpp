/*
 * Times the program's start-up, from building the application object to the editor's first paint,
 * against a bare Qt main window that carries a similar load of menus and toolbar buttons.
 * startupCases first writes the sample library folder into the settings, outside any timed part.
 * It then hands runPaired two closures, the bare window and the program, and each one times a
 * single start. The program closure also keeps the window caption and any messages shown to the
 * user. After the runs, a caption other than the untitled one, or any message at all, is recorded
 * as a failure of the case.
 */
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/Startup.h"
#include "core/TextEditor.h"

#include <QAction>
#include <QDirIterator>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

namespace kelvane::bench {

namespace {

// Eight actions go into each menu, so 40 actions give five menus, numbered 0 to 4.
constexpr int baselineActions = 40;
constexpr int baselineButtons = 20;

// The plain Qt window the start-up is compared with: an editor, 40 menu actions and a toolbar of 20 icon
// buttons drawn from the program's own icons.
double showBareWindow()
{
    // The icons are listed before the clock starts, so walking the resource folder is not timed.
    QStringList icons;
    QDirIterator it(QStringLiteral(":/icons/toolbar"), {QStringLiteral("*.svg")});
    while (it.hasNext())
        icons << it.next();
    // The window is held outside the timed lambda, so it is destroyed when this function returns
    // and its teardown is never timed.
    std::unique_ptr<QMainWindow> window;
    const double seconds = timeOnce([&] {
        window = std::make_unique<QMainWindow>();
        auto* editor = new QPlainTextEdit(window.get());
        window->setCentralWidget(editor);
        QMenu* menu = nullptr;
        for (int i = 0; i < baselineActions; ++i) {
            // A new menu is opened at i = 0, 8, 16, 24 and 32.
            if (i % 8 == 0)
                menu = window->menuBar()->addMenu(QStringLiteral("Menu &%1").arg(i / 8));
            menu->addAction(QStringLiteral("Item %1").arg(i));
        }
        QToolBar* toolbar = window->addToolBar(QStringLiteral("tools"));
        toolbar->setIconSize(QSize(16, 16));
        for (int i = 0; i < baselineButtons; ++i)
            toolbar->addAction(QIcon(icons.value(i % std::max<qsizetype>(icons.size(), 1))),
                               QStringLiteral("Button %1").arg(i));
        window->resize(800, 600);
        showAndExpose(*window);
        // The clock stops only once the editor's viewport has painted, which matches what the
        // program closure waits for.
        waitForPaint(*editor->viewport());
    });
    return seconds;
}

} // namespace

QList<CaseResult> startupCases(const BenchContext& context)
{
    CaseResult result;
    result.name = QStringLiteral("Start-up to the main window shown");
    result.limit = 2.0;
    QString title;
    QStringList messages;
    {
        // The user's settings exist before the program starts; writing them is not part of the start.
        BenchApp prepare(context);
        prepare.settings.write(Settings::files, Settings::libDir, context.samplesDir + QLatin1Char('/'));
        // Flushing before prepare is destroyed puts the library folder on disk before any timed
        // BenchApp is built.
        prepare.settings.sync();
    }
    runPaired(result, context.runs, showBareWindow, [&] {
        // What main does, without the About box and the X-server query.
        std::unique_ptr<BenchApp> app;
        // The app lives outside timeOnce, so its caption and messages can be read after the clock
        // stops and its destruction is not timed.
        const double seconds = timeOnce([&] {
            app = std::make_unique<BenchApp>(context);
            app->state.recentFiles().load(app->settings);
            app->createWindow();
            StartupOptions options;
            options.showAboutBox = false;
            options.checkXServer = false;
            runStartup(*app->window, app->state, app->settings, options);
            showAndExpose(*app->window);
            waitForPaint(viewportOf(app->window->editor()));
        });
        // Both values are overwritten on every run, so the checks below see the last run only.
        title = app->window->windowTitle();
        messages = app->dialogs.messages();
        return seconds;
    });
    if (title != QStringLiteral("Kelvane: Untitled"))
        result.failures << QStringLiteral("the caption reads \"%1\"").arg(title);
    if (!messages.isEmpty())
        result.failures << QStringLiteral("told: ") + messages.join(QStringLiteral("; "));
    return {result};
}

} // namespace kelvane::bench
