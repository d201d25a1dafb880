#include "app/MainToolbar.h"

#include "core/Twips.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QWidget>

namespace kelvane {

namespace {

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
    auto* gap = new QWidget(&toolbar);
    gap->setFixedWidth(twipsToPixels(twips, &toolbar));
    toolbar.addWidget(gap);
}

} // namespace

void createMainToolbar(QToolBar& toolbar, const MainActions& a)
{
    toolbar.setObjectName(QStringLiteral("tbrEditor"));
    toolbar.setIconSize(QSize(16, 16));
    toolbar.setMovable(false);
    toolbar.setFloatable(false);

    addButton(toolbar, a.fileOpen, QStringLiteral("open"), QStringLiteral("open problem file"),
              QStringLiteral("open"));
    addButton(toolbar, a.fileSave, QStringLiteral("save"), QStringLiteral("save problem file"),
              QStringLiteral("save"));
    addButton(toolbar, a.filePrint, QStringLiteral("print"), QStringLiteral("print problem file"),
              QStringLiteral("print"));
    addGap(toolbar, 200);
    addButton(toolbar, a.insertTemplate(QStringLiteral("sections.ctm")), QStringLiteral("sections"),
              QStringLiteral("sections template"), QStringLiteral("sections"));
    addButton(toolbar, a.insertObjectBrowser, QStringLiteral("objects"), QStringLiteral("object browser"),
              QStringLiteral("objects"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("buoy.ctm")), QStringLiteral("buoy"),
              QStringLiteral("buoy template"), QStringLiteral("buoy"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("anchor.ctm")), QStringLiteral("anchor"),
              QStringLiteral("anchor template"), QStringLiteral("anchor"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("material.ctm")), QStringLiteral("material"),
              QStringLiteral("material template"), QStringLiteral("material"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("connect.ctm")), QStringLiteral("connector"),
              QStringLiteral("connector template"), QStringLiteral("connector"));
    addGap(toolbar, 50);
    addButton(toolbar, a.insertTemplate(QStringLiteral("lsegment.ctm")), QStringLiteral("segment"),
              QStringLiteral("layout segment"), QStringLiteral("segment"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("lconnect.ctm")), QStringLiteral("layout_connector"),
              QStringLiteral("layout connector"), QStringLiteral("layout_connector"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("lbranch.ctm")), QStringLiteral("layout_branch"),
              QStringLiteral("layout branch"), QStringLiteral("layout_branch"));
    addButton(toolbar, a.insertTemplate(QStringLiteral("lterm.ctm")), QStringLiteral("terminal"),
              QStringLiteral("layout terminal"), QStringLiteral("terminal"));
    addGap(toolbar, 200);
    addButton(toolbar, a.solutionsSolve, QStringLiteral("solve"), QStringLiteral("solve"),
              QStringLiteral("solve"));
    addButton(toolbar, a.resultsAnimate, QStringLiteral("animate"), QStringLiteral("animate"),
              QStringLiteral("animate"));
    addButton(toolbar, a.resultsMatlab, QStringLiteral("quillon"), QStringLiteral("Matlab conversion"),
              QStringLiteral("matlab"));
    addButton(toolbar, a.resultsTabulate, QStringLiteral("tabulate"), QStringLiteral("Tabulate results"),
              QStringLiteral("tabulate"));
}

} // namespace kelvane
