#include "post/TableWindow.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ProblemEditor.h"
#include "core/TextPrinter.h"
#include "core/Twips.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace kelvane {

namespace {
constexpr int margin = 24; // twips between the text area and the window's right and lower edges
constexpr int clientWidth = 9600;
constexpr int clientHeight = 5400;

// CR LF to LF in one pass; a table can be tens of megabytes.
QString withoutCarriageReturns(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] == QLatin1Char('\r') && i + 1 < size && in[i + 1] == QLatin1Char('\n'))
            continue;
        out[length++] = in[i];
    }
    result.truncate(length);
    return result;
}

QString plainSelection(const ProblemEditor& editor)
{
    QString text = editor.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
} // namespace

TableWindow::TableWindow(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmTable"));
    setWindowTitle(QStringLiteral("Tabular Results"));
    setWindowFlag(Qt::Window);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    m_table = new ProblemEditor(client);
    m_table->setObjectName(QStringLiteral("txtTable"));
    client->installEventFilter(this);

    createMenus();
    resize(twipsToPixels(clientWidth, this),
           twipsToPixels(clientHeight, this) + menuBar()->sizeHint().height());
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
    QList<QKeySequence> reserved;
    for (QAction* action : findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            reserved << action->shortcut();
    }
    m_table->setReservedShortcuts(reserved);
}

void TableWindow::setTable(const TextFileContent& content)
{
    m_encoding = content.encoding;
    m_table->setPlainText(withoutCarriageReturns(content.text));
}

QString TableWindow::text() const
{
    return editorText(*m_table->document());
}

template <typename F> void TableWindow::fileCommand(F&& command)
{
    try {
        command();
    } catch (const FailureError& error) {
        showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in table menu procedures"),
                                                error.failure()));
    }
}

void TableWindow::save()
{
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
        spec.fileName = m_fileName;
        spec.overwritePrompt = true;
        const auto chosen = m_dialogs.saveFile(spec);
        if (!chosen)
            return;
        m_fileName = *chosen;
        write();
    });
}

void TableWindow::write()
{
    writeFileSafely(m_fileName, encodeText(toFileText(text()) + QLatin1String("\r\n"), m_encoding));
}

void TableWindow::printSetup()
{
    fileCommand([this] { m_dialogs.printSetup(); });
}

void TableWindow::print()
{
    fileCommand([this] {
        const bool hasSelection = m_table->textCursor().hasSelection();
        const auto choice = m_dialogs.print(hasSelection);
        if (!choice)
            return;
        printPlainText(m_dialogs.printer(),
                       choice->selectionOnly && hasSelection ? plainSelection(*m_table) : text());
    });
}

void TableWindow::cut()
{
    QGuiApplication::clipboard()->setText(plainSelection(*m_table));
    m_table->textCursor().removeSelectedText();
}

void TableWindow::copy()
{
    QGuiApplication::clipboard()->setText(plainSelection(*m_table));
}

void TableWindow::paste()
{
    m_table->replaceSelection(QGuiApplication::clipboard()->text());
}

void TableWindow::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}

bool TableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeTable();
    return QMainWindow::eventFilter(watched, event);
}

void TableWindow::placeTable()
{
    const QWidget* client = centralWidget();
    if (client->width() == 0 || client->height() == 0)
        return;
    const int gap = twipsToPixels(margin, this);
    const QPoint at = m_table->pos();
    m_table->setGeometry(at.x(), at.y(), client->width() - gap, client->height() - at.y() - gap);
}

} // namespace kelvane
