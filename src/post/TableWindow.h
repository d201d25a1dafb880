#pragma once

#include "core/TextEditor.h"
#include "core/TextFile.h"
#include "core/WindowDialogs.h"

#include <QMainWindow>
#include <QStringList>
#include <optional>

class QAction;
class QMenu;
class QSplitter;

namespace kelvane {

class Dialogs;
class PlotPane;

// frmTable, "Tabular Results": the tabulator's table, which the user can edit, save, print and move
// through the clipboard. Modeless; Close and the close box hide it, so the text and the name it was
// saved under last for the run.
class TableWindow : public QMainWindow
{
    Q_OBJECT

public:
    // makeEditor makes the table's text.
    TableWindow(Dialogs& dialogs, const TextEditorFactory& makeEditor, QWidget* parent = nullptr);

    // Replaces the whole text with a file's bytes (decoded as a text file is, any line ends); the saved
    // name is kept. The plot beside it follows; the symbols tabulated name its columns when the table does
    // not.
    void setTable(const QByteArray& fileBytes, const QStringList& symbols = {});
    QString text() const;
    TextEditor& table() const { return *m_table; }
    QString tableFileName() const { return m_fileName; }
    PlotPane& plot() const { return *m_plot; }
    // Shows or hides the plot beside the text; the user's choice holds for later tables.
    void showPlot(bool shown);
    // Compare with...: adds the curves of another table file (a saved table, or a CSV the plot exported)
    // to the plot, named by the file.
    void compareWith();

    void save();
    void saveAs();
    void printSetup();
    void print();
    void cut();
    void copy();
    void paste();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void write();
    void placeTable();
    void plotRead();
    void fillCompareMenu();
    // Runs a File menu command, reporting its failures.
    template <typename F> void fileCommand(F&& command);

    WindowDialogs m_dialogs;
    TextEditor* m_table = nullptr;
    QSplitter* m_splitter = nullptr;
    PlotPane* m_plot = nullptr;
    QAction* m_plotShown = nullptr;
    QMenu* m_compareMenu = nullptr;
    std::optional<bool> m_userShowsPlot;
    QStringList m_symbols;
    QString m_fileName;
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace kelvane
