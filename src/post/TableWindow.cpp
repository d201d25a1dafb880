/*
 * Shows the tabulator's table as editable text, with a plot of its numbers beside it in a
 * horizontal splitter, plus File and Edit menus and a tool bar for comparing tables and toggling
 * the plot. setTable detects the encoding from the bytes and hands them to both the editor and the
 * plot. When the plot has read them, plotRead decides whether the plot is shown. Save writes the
 * edited text back in that same encoding. Every File command runs through fileCommand, so a
 * FailureError becomes an error dialog instead of escaping the slot. The splitter is not in a
 * layout; the event filter places it whenever the central widget is resized.
 */
#include "post/TableWindow.h"

#include "core/CloseBox.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/TextPrinter.h"
#include "core/Twips.h"
#include "plot/PlotPane.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace kelvane {

namespace {
constexpr int margin = 24; // twips between the text area and the window's right and lower edges
// Size of the text area in twips; the constructor adds the menu bar and tool bar heights to get
// the window height.
constexpr int clientWidth = 9600;
constexpr int clientHeight = 5400;

} // namespace

TableWindow::TableWindow(Dialogs& dialogs, const TextEditorFactory& makeEditor, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmTable"));
    // Closing must only hide the window, because the text and m_fileName have to survive for the
    // next table.
    keepOnClose(*this);
    setWindowTitle(QStringLiteral("Tabular Results"));
    setWindowFlag(Qt::Window);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    // The text and, beside it, the plot of its numbers.
    m_splitter = new QSplitter(Qt::Horizontal, client);
    // Neither pane can be dragged down to nothing, so the text can never disappear behind the
    // plot.
    m_splitter->setChildrenCollapsible(false);
    m_table = makeEditor(m_splitter);
    m_table->widget().setObjectName(QStringLiteral("txtTable"));
    m_plot = new PlotPane(m_dialogs, m_splitter); // its boxes go over this window
    // The plot stays hidden until plotRead has seen whether the table has numbers.
    m_plot->hide();
    m_splitter->addWidget(&m_table->widget());
    m_splitter->addWidget(m_plot);
    // The splitter has no layout around it, so placeTable resizes it each time the client area is
    // resized.
    client->installEventFilter(this);
    connect(m_plot, &PlotPane::plotted, this, &TableWindow::plotRead);
    // A replot reads the text as it is now, user edits included, with the stored symbols as
    // fallback column names.
    connect(m_plot, &PlotPane::replotRequested, this, [this] { m_plot->setTableText(text(), m_symbols); });

    createMenus();

    // Shown and hidden by a button at the right end of the window's tool bar or F9, outside the window's
    // menus. A tool bar, unlike a corner of the menu bar, is walked by screen readers.
    m_plotShown = new QAction(QStringLiteral("Plot"), this);
    m_plotShown->setObjectName(QStringLiteral("actPlot"));
    m_plotShown->setCheckable(true);
    m_plotShown->setShortcut(QKeySequence(Qt::Key_F9));
    m_plotShown->setToolTip(QStringLiteral("Show or hide the plot of the table (F9)"));
    connect(m_plotShown, &QAction::triggered, this, [this](bool shown) {
        // Once set, the user's choice overrides plotRead's guess for every later table.
        m_userShowsPlot = shown;
        showPlot(shown);
    });
    // The action is added to the window so that F9 works wherever the focus is in the window.
    addAction(m_plotShown);
    auto* tools = new QToolBar(QStringLiteral("Plot"), this);
    tools->setObjectName(QStringLiteral("tbrPlot"));
    tools->setMovable(false);
    tools->setFloatable(false);
    // Hiding the tool bar is blocked here and its context menu below, so the plot button stays
    // reachable.
    tools->toggleViewAction()->setEnabled(false);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* compare = new QToolButton(tools);
    compare->setObjectName(QStringLiteral("cmdCompare"));
    compare->setText(QStringLiteral("Compare with..."));
    compare->setToolTip(QStringLiteral("Draw the curves of another table file beside these"));
    // Clicking the button itself runs compareWith; its arrow opens m_compareMenu, which is rebuilt
    // each time it is about to show.
    compare->setPopupMode(QToolButton::MenuButtonPopup);
    compare->setAutoRaise(true);
    m_compareMenu = new QMenu(compare);
    m_compareMenu->setObjectName(QStringLiteral("mnuCompared"));
    compare->setMenu(m_compareMenu);
    connect(compare, &QToolButton::clicked, this, &TableWindow::compareWith);
    connect(m_compareMenu, &QMenu::aboutToShow, this, &TableWindow::fillCompareMenu);
    tools->addWidget(compare);
    // Adding a comparison shows the plot but leaves m_userShowsPlot alone.
    connect(m_plot, &PlotPane::compared, this, [this] { showPlot(true); });
    // The expanding spacer pushes the plot button to the right end of the tool bar.
    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto* plotButton = new QToolButton(tools);
    plotButton->setObjectName(QStringLiteral("cmdPlot"));
    plotButton->setDefaultAction(m_plotShown);
    plotButton->setAccessibleName(m_plotShown->text());
    plotButton->setAutoRaise(true);
    tools->addWidget(plotButton);
    addToolBar(Qt::TopToolBarArea, tools);
    resize(twipsToPixels(clientWidth, this),
           twipsToPixels(clientHeight, this) + menuBar()->sizeHint().height() + tools->sizeHint().height());
}

void TableWindow::createMenus()
{
    auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut,
                      void (TableWindow::*slot)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "mnuFileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &TableWindow::save);
    add(file, "mnuFileSaveAs", QStringLiteral("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_A),
        &TableWindow::saveAs);
    file->addSeparator();
    add(file, "mnuFilePrintSetup", QStringLiteral("Print Set&up..."), QKeySequence(),
        &TableWindow::printSetup);
    add(file, "mnuFilePrint", QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P),
        &TableWindow::print);
    file->addSeparator();
    add(file, "mnuFileClose", QStringLiteral("&Close"), QKeySequence(), &QWidget::hide);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    add(edit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), &TableWindow::cut);
    add(edit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &TableWindow::copy);
    add(edit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
        &TableWindow::paste);

    // The menu's shortcuts win over the text area's own bindings (Ctrl+A saves as).
    m_table->setReservedShortcuts(windowShortcuts(*this));
}

void TableWindow::setTable(const QByteArray& fileBytes, const QStringList& symbols)
{
    // The encoding is kept so that write saves the text in the encoding it was read in.
    m_encoding = encodingOf(fileBytes);
    m_table->setFileText(fileBytes, m_encoding);
    m_symbols = symbols;
    m_plot->setTableText(fileBytes, m_encoding, symbols);
}

void TableWindow::plotRead()
{
    // Until the user toggles the plot, it is shown only for a table with numbers. Once the user
    // hides it with F9, it stays hidden for every later table.
    showPlot(m_userShowsPlot.value_or(m_plot->hasNumbers()));
}

void TableWindow::showPlot(bool shown)
{
    // The check state is set even when the visibility is unchanged, so the button matches calls
    // made from code.
    m_plotShown->setChecked(shown);
    // isVisibleTo rather than isVisible, so the comparison also works while the window itself is
    // hidden.
    if (shown == m_plot->isVisibleTo(this))
        return;
    m_plot->setVisible(shown);
    if (shown)
        m_splitter->setSizes({m_splitter->width() / 2, m_splitter->width() - m_splitter->width() / 2});
}

void TableWindow::compareWith()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Compare with");
    spec.filter = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv");
    spec.filterIndex = 1;
    const auto chosen = m_dialogs.openFile(spec);
    // An empty result means the user cancelled, and nothing changes.
    if (!chosen)
        return;
    try {
        const TextFileContent content = readTextFile(*chosen);
        // The file name alone labels the curves. The table's symbols name the columns when the
        // file does not.
        m_plot->addComparison(QFileInfo(*chosen).fileName(), content.bytes, content.encoding, m_symbols);
    } catch (const FailureError& error) {
        // A file that cannot be read leaves the plot as it was.
        showError(m_dialogs, report::dialogForm(QStringLiteral("could not read the table to compare with"),
                                                error.failure()));
    }
}

void TableWindow::fillCompareMenu()
{
    // The compared tables, each removable again.
    m_compareMenu->clear();
    const QStringList compared = m_plot->comparisons();
    QAction* add = m_compareMenu->addAction(QStringLiteral("Compare with..."));
    add->setObjectName(QStringLiteral("actCompare"));
    connect(add, &QAction::triggered, this, &TableWindow::compareWith);
    if (compared.isEmpty())
        return;
    m_compareMenu->addSeparator();
    for (const QString& label : compared) {
        QAction* remove = m_compareMenu->addAction(QStringLiteral("Remove %1").arg(label));
        // The label is captured by value, so each entry removes the comparison it was built for
        // even after the menu is cleared.
        connect(remove, &QAction::triggered, this, [this, label] { m_plot->removeComparison(label); });
    }
    QAction* all = m_compareMenu->addAction(QStringLiteral("Remove All"));
    all->setObjectName(QStringLiteral("actRemoveComparisons"));
    connect(all, &QAction::triggered, this, [this] {
        for (const QString& label : m_plot->comparisons())
            m_plot->removeComparison(label);
    });
}

QString TableWindow::text() const
{
    return m_table->text();
}

template <typename F> void TableWindow::fileCommand(F&& command)
{
    try {
        // Only FailureError is caught and reported; any other exception passes through.
        command();
    } catch (const FailureError& error) {
        showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in table menu procedures"),
                                                error.failure()));
    }
}

void TableWindow::save()
{
    // With no name yet, Save behaves as Save As.
    if (m_fileName.isEmpty()) {
        saveAs();
        return;
    }
    fileCommand([this] { write(); });
}

void TableWindow::saveAs()
{
    fileCommand([this] {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Save As");
        spec.filter = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt");
        spec.filterIndex = 1;
        // The dialog starts from the last name saved under, if any.
        spec.fileName = m_fileName;
        spec.overwritePrompt = true;
        const auto chosen = m_dialogs.saveFile(spec);
        if (!chosen)
            return;
        // The name is stored before writing, so even after a failed write, the next Save targets
        // the chosen file.
        m_fileName = *chosen;
        write();
    });
}

void TableWindow::write()
{
    // m_encoding is Utf8 unless setTable has read a file.
    writeFileSafely(m_fileName, toFileBytes(text(), m_encoding));
}

void TableWindow::printSetup()
{
    fileCommand([this] { m_dialogs.printSetup(); });
}

void TableWindow::print()
{
    fileCommand([this] {
        const bool hasSelection = m_table->hasSelection();
        const auto choice = m_dialogs.print(hasSelection);
        if (!choice)
            return;
        // Selection-only printing is honoured only if a selection existed when the dialog was
        // opened.
        printPlainText(m_dialogs.printer(),
                       choice->selectionOnly && hasSelection ? m_table->selectedText() : text());
    });
}

void TableWindow::cut()
{
    m_table->cut();
}

void TableWindow::copy()
{
    m_table->copy();
}

void TableWindow::paste()
{
    m_table->paste();
}

bool TableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeTable();
    // The event is still passed on, so the central widget handles its own resize as usual.
    return QMainWindow::eventFilter(watched, event);
}

void TableWindow::placeTable()
{
    const QWidget* client = centralWidget();
    // Skipped while the client area is empty, where subtracting the gap would give negative sizes.
    if (client->width() == 0 || client->height() == 0)
        return;
    const int gap = twipsToPixels(margin, this);
    const QPoint at = m_splitter->pos();
    // Keeps the splitter's position and stops it one gap short of the right and bottom edges. With
    // a 800×500 client, the splitter at (0,0) and a gap of 2, it becomes 798×498.
    m_splitter->setGeometry(at.x(), at.y(), client->width() - gap, client->height() - at.y() - gap);
}

} // namespace kelvane
