#pragma once

#include "core/TextEditor.h"
#include "core/TextFile.h"

#include <QMainWindow>

namespace kelvane {

class Dialogs;

// frmTable, "Tabular Results": the tabulator's table, which the user can edit, save, print and move
// through the clipboard. Modeless; Close and the close box hide it, so the text and the name it was
// saved under last for the run.
class TableWindow : public QMainWindow
{
    Q_OBJECT

public:
    // makeEditor makes the table's text.
    TableWindow(Dialogs& dialogs, const TextEditorFactory& makeEditor, QWidget* parent = nullptr);

    // Replaces the whole text (file text, any line ends); the saved name is kept.
    void setTable(const TextFileContent& content);
    QString text() const;
    TextEditor& table() const { return *m_table; }
    QString tableFileName() const { return m_fileName; }

    void save();
    void saveAs();
    void printSetup();
    void print();
    void cut();
    void copy();
    void paste();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void write();
    void placeTable();
    // Runs a File menu command, reporting its failures.
    template <typename F> void fileCommand(F&& command);

    Dialogs& m_dialogs;
    TextEditor* m_table = nullptr;
    QString m_fileName;
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace kelvane
