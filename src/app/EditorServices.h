#pragma once

#include "app/AppContext.h"
#include "app/ResultsCommands.h"

#include <QObject>

namespace kelvane {

// "n of m": the line holding the selection start (not the caret) and the number of lines.
QString lineIndicatorText(const TextEditor& editor);

// Undo, Cut, Copy, Paste, printing, fonts and the line indicator of the problem editor.
class EditorServices : public QObject
{
    Q_OBJECT

public:
    EditorServices(AppContext& context, ResultsCommands& results, QObject* parent = nullptr);

    void updateLineIndicator();
    // Runs as the Edit menu opens.
    void enableEditItems();

    void undo();
    void cut();
    void copy();
    void paste();
    void printSetup();
    void print();
    void chooseFont();

private:
    AppContext& m_context;
    ResultsCommands& m_results;
};

} // namespace kelvane
