#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kelvane {

class Dialogs;

// frmHelp: the keyword help file with the current entry selected. Dismiss hides it with its text and
// selection kept; the close box discards it.
class KeywordHelpWindow : public QWidget
{
    Q_OBJECT

public:
    // editor: where Next takes the keyword from at the moment of the click.
    KeywordHelpWindow(QPlainTextEdit& editor, Dialogs& dialogs, QWidget* parent = nullptr);

    QPlainTextEdit& helpText() const { return *m_help; }

    void next(); // cmdNext
    void copy(); // cmdCopy

Q_SIGNALS:
    // The close box closed the window; it deletes itself.
    void discarded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit& m_editor;
    Dialogs& m_dialogs;
    QPlainTextEdit* m_help = nullptr;
};

} // namespace kelvane
