// The plot beside the Tabular Results text: what a tabulation draws, the user's choices across tables,
// re-plot, showing and hiding, the mouse, and every export.
#include "core/Settings.h"
#include "core/SharedState.h"
#include "plot/PlotPane.h"
#include "plot/QCustomPlot.h"
#include "post/PostProcessors.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::fileBytes;
using kelvane::test::ScriptedDialogs;
using kelvane::test::ShownDialog;

class TablePlotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabulationShowsItsPlot();
    void screenReaderNames();
    void newTabulationKeepsMatchingChoices();
    void replotUsesTheEditedText();
    void showingAndHiding();
    void zoomPanResetAndReadout();
    void imageExports_data();
    void imageExports();
    void imageExportDialogsAndFailures();
    void copyImage();
    void csvExports();

private:
    TableWindow& window() { return m_post->table(); }
    PlotPane& pane() { return window().plot(); }
    // Sets the text as a tabulation would and waits until the plot has read it.
    void showTable(const QString& text, const QStringList& symbols = {});
    void tabulate(const QStringList& choiceRows);
    void waitForPlot(QSignalSpy& spy);
    bool plotShown() { return pane().isVisibleTo(&window()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FakePrograms> m_fakes;
    SharedState m_state;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TempNames> m_names;
    std::unique_ptr<PostProcessors> m_post;
};

void TablePlotTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
    m_settings->write(Settings::files, Settings::tmpDir, m_dir->path());
    m_fakes = std::make_unique<FakePrograms>(m_dir->path());
    m_names = std::make_unique<TempNames>();
    m_dialogs.clear();
    const QString result = m_dir->filePath(QStringLiteral("run.crs"));
    kelvane::test::writeBytes(result, "result\r\n");
    m_state.setResultFileName(result);
    m_post = std::make_unique<PostProcessors>(m_state, *m_settings, m_dialogs, *m_names,
                                              test::editorFactory(), nullptr);
}

void TablePlotTest::cleanup()
{
    m_post.reset();
    qunsetenv("FAKE_TESSARY_LINES");
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

void TablePlotTest::waitForPlot(QSignalSpy& spy)
{
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() == 1, 120000);
    QVERIFY(!pane().isReading());
}

void TablePlotTest::showTable(const QString& text, const QStringList& symbols)
{
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    window().setTable(text.toUtf8(), symbols);
    window().show();
    waitForPlot(plotted);
}

void TablePlotTest::tabulate(const QStringList& choiceRows)
{
    TabulateDialog& dialog = m_post->tabulate();
    auto* selections = dialog.findChild<QListWidget*>(QStringLiteral("lstSelections"));
    while (selections->count() > 0) {
        selections->setCurrentRow(0);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdRemove"))->click();
    }
    auto* choices = dialog.findChild<QListWidget*>(QStringLiteral("lstChoices"));
    for (const QString& row : choiceRows) {
        choices->setCurrentRow(row.toInt());
        dialog.addSelected();
    }
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    m_post->runTabulator();
    waitForPlot(plotted);
}

void TablePlotTest::tabulationShowsItsPlot()
{
    tabulate({QStringLiteral("4"), QStringLiteral("5")}); // T, Sn
    QVERIFY(window().isVisible());
    QVERIFY(plotShown());
    QVERIFY(window().findChild<QAction*>(QStringLiteral("actPlot"))->isChecked());
    QCOMPARE(pane().curveNames(), (QStringList{QStringLiteral("T"), QStringLiteral("Sn")}));
    QCOMPARE(pane().pointCounts(), (QList<qsizetype>{5, 5}));
    QCOMPARE(pane().plot().xAxis->label(), QStringLiteral("node"));
    QCOMPARE(pane().plot().legend->visible(), true);
    QCOMPARE(pane().plot().xAxis->range(), QCPRange(1, 5));
    QCOMPARE(pane().plot().yAxis->range(), QCPRange(0.5, 5));
}

namespace {
// Whether a screen reader walking the window's children reaches the object.
bool reachable(QAccessibleInterface* from, const QObject* object)
{
    if (!from)
        return false;
    if (from->object() == object)
        return true;
    for (int i = 0; i < from->childCount(); ++i) {
        if (reachable(from->child(i), object))
            return true;
    }
    return false;
}
} // namespace

// A screen reader reads what the Plot button and the plot are, and reaches the plot.
void TablePlotTest::screenReaderNames()
{
    tabulate({QStringLiteral("4"), QStringLiteral("5")}); // T, Sn
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window());
    auto* button = window().findChild<QToolButton*>(QStringLiteral("cmdPlot"));
    QAccessibleInterface* buttonReader = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(buttonReader->text(QAccessible::Name), QStringLiteral("Plot"));
    QCOMPARE(buttonReader->role(), QAccessible::CheckBox); // Qt's role for a button that stays down
    QVERIFY(buttonReader->state().checkable);
    QVERIFY(buttonReader->state().checked);

    QAccessibleInterface* plot = QAccessible::queryAccessibleInterface(&pane().plot());
    QCOMPARE(plot->role(), QAccessible::Chart);
    QCOMPARE(plot->text(QAccessible::Name), QStringLiteral("Plot"));
    QCOMPARE(plot->text(QAccessible::Description), QStringLiteral("T, Sn against node"));
    QVERIFY(reachable(root, &pane().plot()));
}

void TablePlotTest::newTabulationKeepsMatchingChoices()
{
    tabulate({QStringLiteral("4"), QStringLiteral("5")}); // node, T, Sn
    auto* y = pane().findChild<QListWidget*>(QStringLiteral("lstPlotY"));
    y->item(1)->setCheckState(Qt::Unchecked); // T
    y->item(2)->setCheckState(Qt::Unchecked); // Sn
    y->item(0)->setCheckState(Qt::Checked);   // node
    pane().findChild<QComboBox*>(QStringLiteral("cmbPlotX"))->setCurrentIndex(1);
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("T"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
    QCOMPARE(pane().curveNames(), QStringList{QStringLiteral("node")});

    qputenv("FAKE_TESSARY_LINES", "8");
    tabulate({QStringLiteral("4"), QStringLiteral("12")}); // node, T, Mb: x and y still match
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("T"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{8});

    tabulate({QStringLiteral("0"),
              QStringLiteral("12")}); // node, s, Mb: x no longer exists and falls back to the first column
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("node"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
}

void TablePlotTest::replotUsesTheEditedText()
{
    tabulate({QStringLiteral("4")});
    window().table().setText(QStringLiteral("a b\n1 2\n2 4\n3 8\n"));
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    pane().findChild<QToolButton*>(QStringLiteral("cmdReplot"))->click();
    waitForPlot(plotted);
    QCOMPARE(pane().curveNames(), QStringList{QStringLiteral("b")});
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{3});
}

void TablePlotTest::showingAndHiding()
{
    // A table without numbers leaves the plot closed; shown, it says so.
    showTable(QStringLiteral("no numbers\nat all\n"));
    QVERIFY(!plotShown());
    QAction* toggle = window().findChild<QAction*>(QStringLiteral("actPlot"));
    QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(window().menuBar()->cornerWidget()->objectName(), QStringLiteral("cmdPlot"));
    toggle->trigger();
    QVERIFY(plotShown());
    auto* pages = pane().findChild<QStackedWidget*>();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("lblNothingToPlot"));
    QCOMPARE(static_cast<QLabel*>(pages->currentWidget())->text(), QStringLiteral("nothing to plot"));

    // Hidden by the user, it stays hidden for the next table, numbers or not; the text then fills the window.
    toggle->trigger();
    showTable(QStringLiteral("x y\n1 2\n"));
    QVERIFY(!plotShown());
    QVERIFY(!toggle->isChecked());
    const auto* splitter = window().findChild<QSplitter*>();
    QTRY_COMPARE(window().table().widget().width(), splitter->width());
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("plotTable"));

    // The described menus are as they were.
    QCOMPARE(window().menuBar()->actions().size(), 2);
}

void TablePlotTest::zoomPanResetAndReadout()
{
    showTable(QStringLiteral("s T\n0 10\n1 20\n2 15\n3 30\n4 40\n"));
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    QTRY_VERIFY(plot.axisRect()->rect().width() > 100);
    plot.replot();
    const QCPRange x = plot.xAxis->range();
    const QCPRange y = plot.yAxis->range();

    // The wheel zooms in around the pointer.
    const QPointF centre = plot.axisRect()->rect().center();
    QWheelEvent wheel(centre, plot.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&plot, &wheel);
    QVERIFY(plot.xAxis->range().size() < x.size());

    // Shift and a drag pan: moving right shows smaller x.
    pane().resetZoom();
    const QPointF from = centre;
    const QPointF to = centre + QPointF(50, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, plot.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QMouseEvent move(QEvent::MouseMove, to, plot.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, plot.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    QCoreApplication::sendEvent(&plot, &press);
    QCoreApplication::sendEvent(&plot, &move);
    QCoreApplication::sendEvent(&plot, &release);
    QVERIFY(plot.xAxis->range().lower < x.lower);
    QCOMPARE(plot.xAxis->range().size(), x.size());

    // The rubber band zooms into the box.
    pane().resetZoom();
    const QPoint a(int(plot.xAxis->coordToPixel(1)), int(plot.yAxis->coordToPixel(30)));
    const QPoint b(int(plot.xAxis->coordToPixel(3)), int(plot.yAxis->coordToPixel(15)));
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(&plot, b);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, b);
    QVERIFY(qAbs(plot.xAxis->range().lower - 1) < 0.1 && qAbs(plot.xAxis->range().upper - 3) < 0.1);

    // Reset shows everything again.
    pane().findChild<QToolButton*>(QStringLiteral("cmdPlotReset"))->click();
    QCOMPARE(plot.xAxis->range(), x);
    QCOMPARE(plot.yAxis->range(), y);

    // Near a point the readout gives its values; elsewhere the coordinates under the pointer.
    const QPointF point(plot.xAxis->coordToPixel(3), plot.yAxis->coordToPixel(30));
    QMouseEvent over(QEvent::MouseMove, point + QPointF(2, 1), plot.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &over);
    QCOMPARE(pane().readout(), QStringLiteral("T: s = 3, T = 30"));
    const QPointF empty(plot.xAxis->coordToPixel(0.5), plot.yAxis->coordToPixel(39));
    QMouseEvent away(QEvent::MouseMove, empty, plot.mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &away);
    QVERIFY2(pane().readout().startsWith(QStringLiteral("s = 0.5")), qPrintable(pane().readout()));
}

void TablePlotTest::imageExports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("PNG") << "plot.png" << QSize(640, 480);
    QTest::newRow("PNG, any letter case") << "plot.PNG" << QSize(300, 900);
    QTest::newRow("SVG") << "plot.svg" << QSize(1000, 500);
    QTest::newRow("PDF") << "plot.pdf" << QSize(400, 300);
}

void TablePlotTest::imageExports()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    tabulate({QStringLiteral("4"), QStringLiteral("5")});
    const QString file = m_dir->filePath(name);
    pane().saveImage(file, size);
    if (name.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), size);
        QVERIFY(fileBytes(file).contains("polyline"));
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        const QByteArray pdf = fileBytes(file);
        QVERIFY(pdf.startsWith("%PDF-"));
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
        QVERIFY(match.hasMatch());
        QCOMPARE(qRound(match.captured(1).toDouble()), size.width());
        QCOMPARE(qRound(match.captured(2).toDouble()), size.height());
    } else {
        const QImage image(file);
        QCOMPARE(image.size(), size);
        QVERIFY(image.pixelColor(0, 0) != image.pixelColor(size.width() / 2, size.height() / 2) ||
                image.pixelColor(1, 1) != QColor(Qt::black)); // drawn, not blank
    }
}

void TablePlotTest::imageExportDialogsAndFailures()
{
    tabulate({QStringLiteral("4")});
    QList<QSize> asked;
    std::optional<QSize> answer = QSize(200, 100);
    pane().askImageSize = [&](QSize initial) {
        asked << initial;
        return answer;
    };
    const QString chosen = m_dir->filePath(QStringLiteral("shape"));
    m_dialogs.chooseFile(chosen);
    pane().exportImage();
    QCOMPARE(m_dialogs.shown().size(), 1);
    const ShownDialog& save = m_dialogs.shown().first();
    QCOMPARE(save.kind, ShownDialog::Kind::SaveFile);
    QCOMPARE(save.file.title, QStringLiteral("Save Image"));
    QCOMPARE(save.file.filter,
             QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf"));
    QVERIFY(save.file.overwritePrompt);
    QCOMPARE(QImage(chosen + QStringLiteral(".png")).size(), QSize(200, 100)); // no known ending: PNG

    // The next export proposes the last name and size; a cancelled size writes nothing.
    m_dialogs.clear();
    answer.reset();
    const QString second = m_dir->filePath(QStringLiteral("second.svg"));
    m_dialogs.chooseFile(second);
    pane().exportImage();
    QCOMPARE(m_dialogs.shown().first().presetName, chosen + QStringLiteral(".png"));
    QCOMPARE(asked.last(), QSize(200, 100));
    QVERIFY(!QFile::exists(second));

    // A folder that does not exist: reported, nothing left behind.
    m_dialogs.clear();
    answer = QSize(50, 50);
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("no/such/folder/plot.png")));
    pane().exportImage();
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages().first().startsWith(
                 QStringLiteral("error occurred in plot procedures\nreport code ")),
             qPrintable(m_dialogs.messages().first()));
    QCOMPARE(m_dialogs.shown().last().message.title, QStringLiteral("Error"));
    QCOMPARE(m_dialogs.windows(), (QList<QWidget*>{&window(), &window()})); // over the table window
}

void TablePlotTest::copyImage()
{
    tabulate({QStringLiteral("4")});
    QGuiApplication::clipboard()->clear();
    pane().findChild<QAction*>(QStringLiteral("actPlotCopyImage"))->trigger();
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), pane().plot().size() * pane().plot().devicePixelRatioF());
}

void TablePlotTest::csvExports()
{
    showTable(QStringLiteral("t  T\nnode 1\n0  5\n1  6\nnode/2\n0  7\n"));
    QVERIFY(pane().findChild<QAction*>(QStringLiteral("actPlotCsvPerBlock"))->isEnabled());

    // One file: a block column.
    const QString one = m_dir->filePath(QStringLiteral("all.csv"));
    m_dialogs.chooseFile(one);
    pane().findChild<QAction*>(QStringLiteral("actPlotCsv"))->trigger();
    QCOMPARE(m_dialogs.shown().first().file.title, QStringLiteral("Export CSV"));
    QCOMPARE(fileBytes(one), QByteArray("block,t,T\r\nnode 1,0,5\r\nnode 1,1,6\r\nnode/2,0,7\r\n"));

    // A file per block, beside the chosen name; existing files are replaced only when the user agrees.
    m_dialogs.clear();
    const QString base = m_dir->filePath(QStringLiteral("each.csv"));
    m_dialogs.chooseFile(base);
    pane().exportCsvPerBlock();
    const QString first = m_dir->filePath(QStringLiteral("each-1-node 1.csv"));
    const QString second = m_dir->filePath(QStringLiteral("each-2-node_2.csv"));
    QCOMPARE(fileBytes(first), QByteArray("t,T\r\n0,5\r\n1,6\r\n"));
    QCOMPARE(fileBytes(second), QByteArray("t,T\r\n0,7\r\n"));

    kelvane::test::writeBytes(second, "keep");
    QFile::remove(first);
    m_dialogs.clear();
    m_dialogs.chooseFile(base).answer(Button::No);
    pane().exportCsvPerBlock();
    QCOMPARE(
        m_dialogs.messages(),
        QStringList{QStringLiteral("Some of these files exist already: each-2-node_2.csv. Replace them?")});
    QCOMPARE(fileBytes(second), QByteArray("keep"));
    QVERIFY(!QFile::exists(first));

    // One block: no block column, and no file per block.
    m_dialogs.clear();
    showTable(QStringLiteral("x y\n1 2\n"));
    QVERIFY(!pane().findChild<QAction*>(QStringLiteral("actPlotCsvPerBlock"))->isEnabled());
    m_dialogs.chooseFile(one);
    pane().exportCsv();
    QCOMPARE(fileBytes(one), QByteArray("x,y\r\n1,2\r\n"));
}

QTEST_MAIN(TablePlotTest)
#include "tst_table_plot.moc"
