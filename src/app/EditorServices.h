#pragma once

#include "app/AppContext.h"

#include <QFont>
#include <QObject>

namespace kelvane {

// "n of m": the line holding the selection start (not the caret) and the number of lines.
QString lineIndicatorText(const TextEditor& editor);

// Undo, Cut, Copy, Paste, printing, fonts and the line indicator of the problem editor.
class EditorServices : public QObject
{
    Q_OBJECT

public:
    explicit EditorServices(AppContext& context, QObject* parent = nullptr);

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

Q_SIGNALS:
    // The Font command set the problem editor's font; the other windows of texts follow it.
    void fontChanged(const QFont& font);

private:
    AppContext& m_context;
};

} // namespace kelvane
