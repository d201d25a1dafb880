#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;

namespace kelvane {

// A template file and the action that inserts it (Insert menu and toolbar).
struct TemplateAction
{
    QAction* action = nullptr;
    QString fileName;
};

// Every command of the main window. A toolbar button shares the action of its menu item, so both run
// the same handler and are enabled together.
struct MainActions
{
    // File
    QMenu* fileMenu = nullptr;
    QAction* fileNew = nullptr;
    QAction* fileOpen = nullptr;
    QAction* fileSave = nullptr;
    QAction* fileSaveAs = nullptr;
    QAction* fileLoadResults = nullptr;
    QAction* fileSaveResults = nullptr;
    QAction* fileSaveResultsAs = nullptr;
    QAction* filePrintSetup = nullptr;
    QAction* filePrint = nullptr;
    QAction* recentSeparator = nullptr; // hidden until the first recent entry
    QAction* exitSeparator = nullptr;   // recent entries go before it
    QAction* fileExit = nullptr;

    // Edit
    QMenu* editMenu = nullptr;
    QAction* editUndo = nullptr;
    QAction* editCut = nullptr;
    QAction* editCopy = nullptr;
    QAction* editPaste = nullptr;
    QAction* searchFind = nullptr;
    QAction* searchFindNext = nullptr;
    QAction* searchReplace = nullptr;

    // Insert
    QAction* insertObjectBrowser = nullptr;
    QList<TemplateAction> insertTemplates; // in menu order: sections, buoy, ... lterm

    // Solutions
    QAction* solutionsControls = nullptr;
    QAction* solutionsSolve = nullptr;
    QAction* solutionsBatch = nullptr;
    QAction* solutionsStudy = nullptr;

    // Results
    QAction* resultsAnimate = nullptr;
    QAction* resultsMatlab = nullptr;
    QAction* resultsTabulate = nullptr;
    QAction* resultsControls = nullptr;

    // Setup
    QAction* setupFiles = nullptr;
    QAction* setupFonts = nullptr;

    // Help
    QAction* helpKeyword = nullptr;
    QAction* helpSearch = nullptr;
    QAction* helpAbout = nullptr;

    QAction* insertTemplate(const QString& fileName) const;
};

} // namespace kelvane
