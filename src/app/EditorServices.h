#pragma once

#include "app/AppContext.h"
#include "app/ResultsCommands.h"

#include <QObject>

class QPlainTextEdit;

namespace kelvane {

// "n of m": the line holding the selection start (not the caret) and the number of lines. Block numbers
// of the editor's document, so it stays instant on a very long text.
QString lineIndicatorText(const QPlainTextEdit& editor);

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
