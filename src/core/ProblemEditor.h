#pragma once

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

namespace kelvane {

// The plain-text problem editor: no wrapping, a fixed-pitch font, and the replace-the-selection operation
// through which templates, objects and replacements enter the problem.
class ProblemEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ProblemEditor(QWidget* parent = nullptr);

    // Replaces the selection (or inserts at the caret) with text; the caret ends after it. One undo step.
    void replaceSelection(const QString& text);

    // The selection with ordinary line feeds and every character it holds, no-break spaces included.
    QString selectedPlainText() const;

    // Key sequences that belong to the window's commands, even where the editor has a binding of its own
    // (Ctrl+A saves as, it does not select all).
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts) { m_reserved = shortcuts; }

    // Courier New 9 point, or the system's fixed-pitch font where it is missing.
    static QFont defaultFont();

Q_SIGNALS:
    // A click, double click, key, focus or drop event reached the editor.
    void interacted();

protected:
    bool event(QEvent* e) override;
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QList<QKeySequence> m_reserved;
};

} // namespace kelvane
