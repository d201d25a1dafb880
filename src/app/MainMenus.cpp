/*
 * Builds the main window's seven menus, File, Edit, Insert, Solutions, Results, Setup and Help, on
 * the given menu bar. It returns every created action in a MainActions, so other code can connect
 * handlers to them and enable them. Two local helpers create each menu and item and give it an
 * object name. Each helper appends, so the order of the calls below is the order on screen. Insert
 * template items are recorded together with their template file names, which insertTemplate
 * searches later.
 */
#include "app/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kelvane {

// Searches linearly in menu order and returns the first entry whose file name compares equal
// (case-sensitive). A name not in the list gives null, and the toolbar treats a row with a null
// action as a gap.
QAction* MainActions::insertTemplate(const QString& fileName) const
{
    for (const TemplateAction& t : insertTemplates) {
        if (t.fileName == fileName)
            return t.action;
    }
    return nullptr;
}

namespace {

// Appends the item to the end of the menu, so items appear in call order. The default empty
// QKeySequence leaves the item without a shortcut. The menu owns the new action. Icons stay hidden
// in the menu because the toolbar later gives several of these same actions an icon, meant for the
// button only.
QAction* addItem(QMenu* menu, const QString& objectName, const QString& caption,
                 const QKeySequence& shortcut = QKeySequence())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setIconVisibleInMenu(false);
    return action;
}

// Appends to the bar, so menus run left to right in call order; the bar owns the new menu.
QMenu* addMenu(QMenuBar& bar, const QString& objectName, const QString& caption)
{
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(objectName);
    return menu;
}

} // namespace

MainActions createMainMenus(QMenuBar& bar)
{
    // Returned by value, but it holds only pointers; the actions belong to their menus and the
    // menus to the bar, so the pointers stay valid as long as the bar exists.
    MainActions a;

    QMenu* file = a.fileMenu = addMenu(bar, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    a.fileNew = addItem(file, QStringLiteral("mnuFileNew"), QStringLiteral("&New"));
    a.fileOpen = addItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open..."),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addSeparator();
    a.fileSave = addItem(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+A means Save As here, not select-all; MainWindow reserves the window's shortcuts so the
    // editor's own binding does not take the key.
    a.fileSaveAs = addItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save &As..."),
                           QKeySequence(Qt::CTRL | Qt::Key_A));
    file->addSeparator();
    a.fileLoadResults = addItem(file, QStringLiteral("mnuFileLoadResults"),
                                QStringLiteral("&Load Results..."), QKeySequence(Qt::CTRL | Qt::Key_D));
    file->addSeparator();
    a.fileSaveResults = addItem(file, QStringLiteral("mnuFileSaveResults"), QStringLiteral("Save &Results"));
    a.fileSaveResultsAs =
        addItem(file, QStringLiteral("mnuFileSaveResultsAs"), QStringLiteral("Sa&ve Results As..."));
    file->addSeparator();
    a.filePrintSetup = addItem(file, QStringLiteral("mnuFilePrintSetup"), QStringLiteral("Print Set&up..."));
    a.filePrint = addItem(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."),
                          QKeySequence(Qt::CTRL | Qt::Key_P));
    // Recent-file entries go between this separator and exitSeparator. It starts hidden so that
    // with no entries only the separator above Exit shows.
    a.recentSeparator = file->addSeparator();
    a.recentSeparator->setObjectName(QStringLiteral("mnuFileArray0"));
    a.recentSeparator->setVisible(false);
    a.exitSeparator = file->addSeparator();
    a.fileExit = addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"));

    QMenu* edit = a.editMenu = addMenu(bar, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    a.editUndo = addItem(edit, QStringLiteral("mnuEditUndo"), QStringLiteral("&Undo"),
                         QKeySequence(Qt::CTRL | Qt::Key_U));
    edit->addSeparator();
    // The editor handles Ctrl+X, Ctrl+C and Ctrl+V itself; start-up adds them to these captions.
    a.editCut = addItem(edit, QStringLiteral("mnuEditCut"), QStringLiteral("Cu&t"));
    a.editCopy = addItem(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("C&opy"));
    a.editPaste = addItem(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Paste"));
    edit->addSeparator();
    a.searchFind = addItem(edit, QStringLiteral("mnuSearchFind"), QStringLiteral("&Find..."));
    a.searchFindNext = addItem(edit, QStringLiteral("mnuSearchFindNext"), QStringLiteral("Find &Next"),
                               QKeySequence(Qt::Key_F3));
    a.searchReplace = addItem(edit, QStringLiteral("mnuSearchReplace"), QStringLiteral("&Replace..."));

    QMenu* insert = addMenu(bar, QStringLiteral("mnuInsert"), QStringLiteral("&Insert"));
    a.insertObjectBrowser =
        addItem(insert, QStringLiteral("mnuInsertObjectBrowser"), QStringLiteral("Object bro&wser..."));
    // Pairs of caption and template file name. Their order fixes the menu order, and the file
    // names are the keys the toolbar passes to insertTemplate.
    const QList<std::pair<QString, QString>> templates = {
        {QStringLiteral("Section &Template"), QStringLiteral("sections.ctm")},
        {QStringLiteral("&Buoy"), QStringLiteral("buoy.ctm")},
        {QStringLiteral("&Anchor"), QStringLiteral("anchor.ctm")},
        {QStringLiteral("&Material"), QStringLiteral("material.ctm")},
        {QStringLiteral("&Connector"), QStringLiteral("connect.ctm")},
        {QStringLiteral("Layout &Segment"), QStringLiteral("lsegment.ctm")},
        {QStringLiteral("Layout C&onnector"), QStringLiteral("lconnect.ctm")},
        {QStringLiteral("Layout Branc&h"), QStringLiteral("lbranch.ctm")},
        {QStringLiteral("Layout Termina&l"), QStringLiteral("lterm.ctm")},
    };
    // Numbering starts at 1. Section Template gets mnuInsertItem1, and the ninth entry, Layout
    // Terminal, gets mnuInsertItem9.
    int index = 1;
    for (const auto& [caption, fileName] : templates) {
        QAction* action = addItem(insert, QStringLiteral("mnuInsertItem%1").arg(index++), caption);
        a.insertTemplates.append({action, fileName});
    }

    QMenu* solutions = addMenu(bar, QStringLiteral("mnuSolutions"), QStringLiteral("&Solutions "));
    a.solutionsControls = addItem(solutions, QStringLiteral("mnuSolutionsControls"),
                                  QStringLiteral("&Controls..."), QKeySequence(Qt::CTRL | Qt::Key_L));
    a.solutionsSolve = addItem(solutions, QStringLiteral("mnuSolutionsSolve"), QStringLiteral("&Solve"),
                               QKeySequence(Qt::CTRL | Qt::Key_R));
    solutions->addSeparator();
    a.solutionsBatch =
        addItem(solutions, QStringLiteral("mnuSolutionsBatch"), QStringLiteral("&Batch Solve..."));
    // S is Solve's access key.
    a.solutionsStudy =
        addItem(solutions, QStringLiteral("mnuSolutionsStudy"), QStringLiteral("Parameter S&tudy..."));

    QMenu* results = addMenu(bar, QStringLiteral("mnuResults"), QStringLiteral("&Results"));
    a.resultsAnimate = addItem(results, QStringLiteral("mnuResultsAnimate"), QStringLiteral("&Animate"),
                               QKeySequence(Qt::CTRL | Qt::Key_N));
    a.resultsMatlab = addItem(results, QStringLiteral("mnuResultsMatlab"),
                              QStringLiteral("&Matlab conversion..."), QKeySequence(Qt::CTRL | Qt::Key_M));
    a.resultsTabulate = addItem(results, QStringLiteral("mnuResultsTabulate"), QStringLiteral("&Tabulate..."),
                                QKeySequence(Qt::CTRL | Qt::Key_B));
    a.resultsControls = addItem(results, QStringLiteral("mnuResultsControls"), QStringLiteral("&Controls..."),
                                QKeySequence(Qt::CTRL | Qt::Key_T));

    QMenu* setup = addMenu(bar, QStringLiteral("mnuSetup"), QStringLiteral("Set&up"));
    a.setupFiles = addItem(setup, QStringLiteral("mnuSetupFiles"), QStringLiteral("&Files..."));
    a.setupFonts = addItem(setup, QStringLiteral("mnuSetupFonts"), QStringLiteral("Fo&nts..."));

    QMenu* help = addMenu(bar, QStringLiteral("menuHelp"), QStringLiteral("&Help"));
    a.helpKeyword =
        addItem(help, QStringLiteral("mnuKeywordHelp"), QStringLiteral("&Keyword"), QKeySequence(Qt::Key_F1));
    a.helpSearch =
        addItem(help, QStringLiteral("mnuInterfaceHelp"), QStringLiteral("&Search for help on..."));
    // Created disabled; nothing here enables it again.
    a.helpSearch->setEnabled(false);
    // The separator is named like the items so it can be found by object name as well.
    help->addSeparator()->setObjectName(QStringLiteral("mnuHelpSeparator"));
    a.helpAbout = addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("&About Kelvane..."));

    return a;
}

} // namespace kelvane
