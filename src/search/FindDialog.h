#pragma once

#include "core/WindowDialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kelvane {

class Dialogs;
class TextEditor;

// frmFind: finds text in the editor, ignoring letter case and word boundaries. It shows and edits the find
// text that Find Next owns (a dialog made without one keeps its own). Cancel hides it with its text kept;
// the close box discards it.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(TextEditor& editor, Dialogs& dialogs, QWidget* parent = nullptr);
    FindDialog(TextEditor& editor, Dialogs& dialogs, QString& findText, QWidget* parent = nullptr);

    QLineEdit& findField() const { return *m_find; }

    // cmdFindNext; also Edit > Find Next, whether the dialog is shown or not.
    void findNext();

    void reject() override;

Q_SIGNALS:
    // The close box closed the dialog; it deletes itself.
    void discarded();

private:
    TextEditor& m_editor;
    WindowDialogs m_dialogs;
    QString m_ownText;
    QString& m_findText;
    QLineEdit* m_find = nullptr;
    QPushButton* m_findNext = nullptr;
};

} // namespace kelvane
