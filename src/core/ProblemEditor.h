/*
 * Declares ProblemEditor, the TextEditor that owns a PlainTextWidget through a guarded pointer and
 * counts nested undo groups.
 */
#pragma once

#include "core/TextEditor.h"

#include <QPointer>

class QPlainTextEdit;

namespace kelvane {

// Defined in ProblemEditor.cpp, where only this editor uses it.
class PlainTextWidget;

// The text editor on Qt's QPlainTextEdit: no wrapping, a fixed-pitch font, plain text on the clipboard.
class ProblemEditor : public TextEditor
{
    Q_OBJECT

public:
    explicit ProblemEditor(QWidget* parent = nullptr);
    ~ProblemEditor() override;

    QWidget& widget() const override;

    QString text() const override;
    void setText(const QString& text) override;
    // Characters in the document without Qt's closing separator.
    int length() const override;

    int selectionStart() const override;
    int selectionEnd() const override;
    QString selectedText() const override;
    void select(int start, int length) override;

    void replaceSelection(const QString& text) override;
    void replaceRange(int start, int length, const QString& text) override;

    bool canUndo() const override;
    void undo() override;

    int lineOf(int position) const override;
    int lineCount() const override;
    void scrollLineToTop(int line) override;
    int firstVisibleLine() const override;

    void setFont(const QFont& font) override;
    QFont font() const override;
    void setReadOnly(bool readOnly) override;
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts) override;

protected:
    // Calls nest; only the outermost begin and end form one undo step.
    void beginUndoGroup() override;
    void endUndoGroup() override;

private:
    // Guarded: the widget belongs to the parent given at construction and may be deleted before
    // this editor, after which the pointer reads null.
    QPointer<PlainTextWidget> m_widget;
    // Open undo groups; Qt's edit block stays open while this is above 0.
    int m_groupDepth = 0;
};

} // namespace kelvane
