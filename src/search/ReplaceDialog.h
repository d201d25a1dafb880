#pragma once

#include "core/WindowDialogs.h"
#include "search/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelvane {

class Dialogs;
class TextEditor;

// frmReplace: finds and replaces text in the editor with the match-case and whole-word options. Close
// hides it with its texts and options kept; the close box discards it.
class ReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    ReplaceDialog(TextEditor& editor, Dialogs& dialogs, QWidget* parent = nullptr);

    FindOptions options() const;

    void findNext();   // cmdNext
    void replace();    // cmdReplace
    void replaceAll(); // cmdAll

    void reject() override;

Q_SIGNALS:
    // The close box closed the dialog; it deletes itself.
    void discarded();

private:
    void updateButtons();

    TextEditor& m_editor;
    WindowDialogs m_dialogs;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_whole = nullptr;
    QCheckBox* m_case = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_replaceOne = nullptr;
    QPushButton* m_all = nullptr;
};

} // namespace kelvane
