/*
 * Fills the main toolbar from a fixed table of rows. Each row is either a button for an existing
 * menu action or an empty gap measured in twips. Buttons reuse the actions from MainActions, so
 * the icon and tool tip set here land on the shared action, and a button is enabled exactly when
 * its menu item is. Template buttons get their actions by template file name through
 * MainActions::insertTemplate.
 */
#include "app/MainToolbar.h"

#include "core/Twips.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QWidget>

namespace kelvane {

namespace {

// The icon comes from the resource :/icons/toolbar/<image>.svg. The key becomes the object name of
// the button widget QToolBar made for the action, not of the action, which keeps its menu name.
// widgetForAction is checked because it can return null.
void addButton(QToolBar& toolbar, QAction* action, const QString& key, const QString& toolTip,
               const QString& image)
{
    action->setIcon(QIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(image)));
    action->setToolTip(toolTip);
    toolbar.addAction(action);
    if (QWidget* button = toolbar.widgetForAction(action))
        button->setObjectName(key);
}

// An empty placeholder of the given width; clicking it does nothing.
void addGap(QToolBar& toolbar, int twips)
{
    // Parented to the toolbar, so it is deleted with it; the twips are converted for the toolbar's
    // own screen.
    auto* gap = new QWidget(&toolbar);
    gap->setFixedWidth(twipsToPixels(twips, &toolbar));
    toolbar.addWidget(gap);
}

} // namespace

void createMainToolbar(QToolBar& toolbar, const MainActions& a)
{
    // Not movable or floatable: MainWindow places this toolbar by geometry inside the fraEditor
    // strip, not in a toolbar area.
    toolbar.setObjectName(QStringLiteral("tbrEditor"));
    toolbar.setIconSize(QSize(16, 16));
    toolbar.setMovable(false);
    toolbar.setFloatable(false);

    // Key, tool tip, image and action of each button; a row without an action is a gap of that many twips.
    struct Button
    {
        const char* key;
        const char* toolTip;
        const char* image;
        QAction* action;
        // Defaults to 0 so that button rows can leave it out.
        int gapTwips = 0;
    };
    const auto templateAction = [&a](const char* fileName) {
        return a.insertTemplate(QLatin1String(fileName));
    };
    // Row order is the order on the toolbar. The three gap rows separate the file buttons, the
    // template buttons, the layout buttons and the run buttons. The Matlab button's key is quillon
    // while its image is matlab.
    const Button buttons[] = {
        {"open", "open problem file", "open", a.fileOpen},
        {"save", "save problem file", "save", a.fileSave},
        {"print", "print problem file", "print", a.filePrint},
        {nullptr, nullptr, nullptr, nullptr, 200},
        {"sections", "sections template", "sections", templateAction("sections.ctm")},
        {"objects", "object browser", "objects", a.insertObjectBrowser},
        {"buoy", "buoy template", "buoy", templateAction("buoy.ctm")},
        {"anchor", "anchor template", "anchor", templateAction("anchor.ctm")},
        {"material", "material template", "material", templateAction("material.ctm")},
        {"connector", "connector template", "connector", templateAction("connect.ctm")},
        {nullptr, nullptr, nullptr, nullptr, 50},
        {"segment", "layout segment", "segment", templateAction("lsegment.ctm")},
        {"layout_connector", "layout connector", "layout_connector", templateAction("lconnect.ctm")},
        {"layout_branch", "layout branch", "layout_branch", templateAction("lbranch.ctm")},
        {"terminal", "layout terminal", "terminal", templateAction("lterm.ctm")},
        {nullptr, nullptr, nullptr, nullptr, 200},
        {"solve", "solve", "solve", a.solutionsSolve},
        {"animate", "animate", "animate", a.resultsAnimate},
        {"quillon", "Matlab conversion", "matlab", a.resultsMatlab},
        {"tabulate", "Tabulate results", "tabulate", a.resultsTabulate},
    };
    for (const Button& b : buttons) {
        // A null action is what marks a gap. A button row whose action comes back null, such as a
        // template name insertTemplate does not know, is added as a gap of its gapTwips, which is
        // 0.
        if (b.action)
            addButton(toolbar, b.action, QLatin1String(b.key), QLatin1String(b.toolTip),
                      QLatin1String(b.image));
        else
            addGap(toolbar, b.gapTwips);
    }
}

} // namespace kelvane
