// The plot beside the Tabular Results text: what a tabulation draws, the user's choices across tables,
// re-plot, showing and hiding, the mouse, and every export.
#include "core/Settings.h"
#include "core/SharedState.h"
#include "plot/PlotPane.h"
#include "plot/QCustomPlot.h"
#include "post/PostProcessors.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "robustness/FailingDisks.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/ScriptedDialogs.h"
#include "support/StubProblem.h"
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
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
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

namespace {
// Compares both ends within 1e-9 rather than exactly, because ranges widened by a margin come out
// of floating-point arithmetic. For example, 1 − 0.2 need not equal the literal 0.8 bit for bit.
bool sameRange(const QCPRange& a, const QCPRange& b)
{
    return qAbs(a.lower - b.lower) < 1e-9 && qAbs(a.upper - b.upper) < 1e-9;
}

// Sends a button-less mouse move straight to the plot widget, so the pane updates its readout
// while the event is handled. No real pointer or focused window is needed, and the text can be
// read right after.
QString readoutAt(kelvane::PlotPane& pane, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, pane.plot().mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&pane.plot(), &move);
    return pane.readout();
}

// Looks the item up by its exact text and fails, naming the text, unless exactly one matches.
// Changing the check state is what drives the pane's reaction, just as a click on the box would.
void check(QListWidget& list, const QString& text, bool checked)
{
    const QList<QListWidgetItem*> items = list.findItems(text, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(text));
    items.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
} // namespace

// Qt Test runs each private slot between init and cleanup. Every test therefore starts with a
// fresh temporary folder, settings, dialog script and post processors, and no choices carry over
// from the test before.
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
    void unitsAndASecondAxis();
    void gapsAndMissingValues();
    void curvesStayApart();
    void legendKeepsOffTheData();
    void legendMovesWithTheMouse();
    void followsTheColourScheme();
    void bigTablesDrawWhatShows();
    void compareWithAnotherTable();
    void imageExports_data();
    void imageExports();
    void imageExportDialogsAndFailures();
    void imageNamesAndFilters_data();
    void imageNamesAndFilters();
    void bigImageKeepsTheWindowAnswering();
    void cancelledOrFailedImageLeavesNoFile();
    void exportMenu();
    void copyImage();
    void csvExports();

private:
    // The table window belongs to the post processors, and so does the plot pane inside it, so
    // both are rebuilt whenever init runs.
    TableWindow& window() { return m_post->table(); }
    PlotPane& pane() { return window().plot(); }
    // Sets the text as a tabulation would and waits until the plot has read it.
    void showTable(const QString& text, const QStringList& symbols = {});
    void tabulate(const QStringList& choiceRows);
    void waitForPlot(QSignalSpy& spy);
    // Asks whether the pane is visible relative to its window, so the answer does not depend on
    // the window itself being mapped on screen.
    bool plotShown() { return pane().isVisibleTo(&window()); }
    // Save Image as the user gives it, until its end.
    void runImageExport();
    // A table of one curve with this many rows.
    static QString bigTable(int rows);

    // Owns the temporary folder that holds the settings, result file, fake program output and
    // every exported file; everything in it goes when the folder is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    // The fake programs work in the temporary folder, and the tessary setting points the post
    // processors at the fake in place of a real program.
    std::unique_ptr<FakePrograms> m_fakes;
    SharedState m_state;
    test::StubProblem m_problem;
    // Stands in for every file chooser and message box, answering from a script the tests fill in
    // before each action and recording what was shown.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TempNames> m_names;
    // Declared last, so it is destroyed first. The state, problem, settings, dialogs and names it
    // was built from are destroyed after it, so they outlive everything it holds.
    std::unique_ptr<PostProcessors> m_post;
};

// Builds the objects in dependency order: folder, then settings written into it, then fakes, names
// and a cleared dialog script. It then gives the shared state an existing result file, and only
// after all that makes the post processors from them.
void TablePlotTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
    m_settings->write(Settings::files, Settings::tmpDir, m_dir->path());
    m_fakes = std::make_unique<FakePrograms>(m_dir->path());
    m_names = std::make_unique<TempNames>();
    // The dialog script is a plain member that outlives single tests, so answers and messages left
    // over from the last test are dropped here.
    m_dialogs.clear();
    const QString result = m_dir->filePath(QStringLiteral("run.crs"));
    // Gives the shared state a result file that exists on disk before the post processors are
    // made.
    kelvane::test::writeBytes(result, "result\r\n");
    m_state.setResultFileName(result);
    m_post = std::make_unique<PostProcessors>(m_state, m_problem, *m_settings, m_dialogs, *m_names,
                                              test::editorFactory(), nullptr);
}

// Destroys the post processors first, while the objects they refer to still exist.
void TablePlotTest::cleanup()
{
    m_post.reset();
    // The environment is process-wide; without this, the eight-line output one test asks for would
    // leak into every later test.
    qunsetenv("FAKE_TESSARY_LINES");
    // Whatever the scripted dialogs recorded as problems fails the test here, with every problem
    // listed, one per line.
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

// Waits up to two minutes for exactly one plotted signal. It then requires that the pane has
// finished reading, so a second read still under way also fails the test.
void TablePlotTest::waitForPlot(QSignalSpy& spy)
{
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() == 1, 120000);
    QVERIFY(!pane().isReading());
}

void TablePlotTest::showTable(const QString& text, const QStringList& symbols)
{
    // The spy is made before the table is set, so a plotted signal emitted during setTable itself
    // is still counted.
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    window().setTable(text.toUtf8(), symbols);
    window().show();
    waitForPlot(plotted);
}

// If the export finished at once, or stopped at a dialog, isExporting is already false and nothing
// is awaited. Otherwise it waits for the single exportEnded signal.
void TablePlotTest::runImageExport()
{
    // Made before exportImage so an end signalled during that call is not missed.
    QSignalSpy ended(&pane(), &PlotPane::exportEnded);
    pane().exportImage();
    if (pane().isExporting())
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 120000);
}

// Builds column t as the row index and u as 100·sin(t/1000), so every value lies within ±100. With
// 300,000 rows, t/1000 reaches 300 radians, about 47 full periods, so both extremes occur many
// times.
QString TablePlotTest::bigTable(int rows)
{
    QString text = QStringLiteral("t  u\n");
    // About 24 characters a row is reserved up front, so appending hundreds of thousands of rows
    // does not reallocate again and again.
    text.reserve(rows * 24);
    for (int i = 0; i < rows; ++i)
        text += QString::number(i) + QLatin1Char(' ') + QString::number(std::sin(i * 0.001) * 100, 'g', 6) +
                QLatin1Char('\n');
    return text;
}

// Empties the dialog's selection list by repeatedly selecting its first row and pressing Remove,
// then adds each requested row of the choices list by index. It runs the tabulator and returns
// once the single resulting plot is drawn.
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
        // The strings are row positions in lstChoices; the callers' comments give the quantity
        // each one is.
        choices->setCurrentRow(row.toInt());
        dialog.addSelected();
    }
    // The spy exists before runTabulator, which can emit plotted before control returns.
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    m_post->runTabulator();
    waitForPlot(plotted);
}

void TablePlotTest::tabulationShowsItsPlot()
{
    // Two quantities give two curves, with the node column as x by default.
    tabulate({QStringLiteral("4"), QStringLiteral("5")}); // T, Sn
    QVERIFY(window().isVisible());
    QVERIFY(plotShown());
    QVERIFY(window().findChild<QAction*>(QStringLiteral("actPlot"))->isChecked());
    QCOMPARE(pane().curveNames(), (QStringList{QStringLiteral("T"), QStringLiteral("Sn")}));
    QCOMPARE(pane().pointCounts(), (QList<qsizetype>{5, 5}));
    QCOMPARE(pane().plot().xAxis->label(), QStringLiteral("node"));
    QCOMPARE(pane().plot().legend->visible(), true);
    // A margin of a twentieth on either side keeps the extremes off the frame.
    QVERIFY(sameRange(pane().plot().xAxis->range(), QCPRange(0.8, 5.2)));
    QVERIFY(sameRange(pane().plot().yAxis->range(), QCPRange(0.275, 5.225)));
}

namespace {
// Whether a screen reader walking the window's children reaches the object.
bool reachable(QAccessibleInterface* from, const QObject* object)
{
    if (!from)
        return false;
    if (from->object() == object)
        return true;
    // Walks the accessible tree depth first and stops at the first interface wrapping the object.
    // The object counts as reachable only through the chain of children a screen reader would
    // follow, not merely because it is a child QObject.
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
    // Both searches start from the window's own interface, the root a screen reader would start
    // from.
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
    // The description joins the curve names with commas, then names the x column after "against".
    QCOMPARE(plot->text(QAccessible::Description), QStringLiteral("T, Sn against node"));
    QVERIFY(reachable(root, &pane().plot()));
    QVERIFY(reachable(root, button));
}

void TablePlotTest::newTabulationKeepsMatchingChoices()
{
    // The comment's three names are the columns of the table; node is added as the x column beside
    // the two chosen quantities.
    tabulate({QStringLiteral("4"), QStringLiteral("5")}); // node, T, Sn
    // Items are in column order, so index 0 is node, 1 is T and 2 is Sn.
    auto* y = pane().findChild<QListWidget*>(QStringLiteral("lstPlotY"));
    y->item(1)->setCheckState(Qt::Unchecked); // T
    y->item(2)->setCheckState(Qt::Unchecked); // Sn
    y->item(0)->setCheckState(Qt::Checked);   // node
    // Index 1 of the x combo is T, making T the x column while node is plotted against it.
    pane().findChild<QComboBox*>(QStringLiteral("cmbPlotX"))->setCurrentIndex(1);
    // A choice holds the x column, the y columns and the blocks drawn; the single block of this
    // table is named "block 1".
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("T"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
    QCOMPARE(pane().curveNames(), QStringList{QStringLiteral("node")});

    // The fake program now writes eight lines, so eight points below show the new table really was
    // plotted under the kept choice.
    qputenv("FAKE_TESSARY_LINES", "8");
    tabulate({QStringLiteral("4"), QStringLiteral("12")}); // node, T, Mb: x and y still match
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("T"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
    // Only node is drawn, with the eight points of the new output.
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{8});

    tabulate({QStringLiteral("0"),
              QStringLiteral("12")}); // node, s, Mb: x no longer exists and falls back to the first column
    // The y choice node and the block survive the change; only x had to be replaced.
    QCOMPARE(pane().choice(),
             (PlotChoice{QStringLiteral("node"), {QStringLiteral("node")}, {QStringLiteral("block 1")}}));
}

void TablePlotTest::replotUsesTheEditedText()
{
    tabulate({QStringLiteral("4")});
    // The text is changed in the editor only; no new tabulation runs.
    window().table().setText(QStringLiteral("a b c\n1 2 0\n2 4 0\n3 8 0\n"));
    QSignalSpy plotted(&pane(), &PlotPane::plotted);
    // Replot reads the editor's current text rather than the bytes last tabulated. So a, the first
    // column, becomes x, and b and c become the two curves of three rows each.
    pane().findChild<QToolButton*>(QStringLiteral("cmdReplot"))->click();
    waitForPlot(plotted);
    QCOMPARE(pane().curveNames(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    QCOMPARE(pane().pointCounts(), (QList<qsizetype>{3, 3}));
}

void TablePlotTest::showingAndHiding()
{
    // A table without numbers leaves the plot closed; shown, it says so.
    showTable(QStringLiteral("no numbers\nat all\n"));
    // Without numbers the pane is not opened automatically.
    QVERIFY(!plotShown());
    QAction* toggle = window().findChild<QAction*>(QStringLiteral("actPlot"));
    QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F9));
    // Triggering the action checks it and shows the pane, the same as F9 or the toolbar button
    // would.
    toggle->trigger();
    QVERIFY(plotShown());
    // The pane switches between the plot page and a label page, depending on whether the table has
    // anything to plot.
    auto* pages = pane().findChild<QStackedWidget*>();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("lblNothingToPlot"));
    QCOMPARE(static_cast<QLabel*>(pages->currentWidget())->text(), QStringLiteral("nothing to plot"));

    // Hidden by the user, it stays hidden for the next table, numbers or not; the text then fills the window.
    toggle->trigger();
    // This table has numbers, yet the pane stays closed because the user closed it last.
    showTable(QStringLiteral("x y\n1 2\n"));
    QVERIFY(!plotShown());
    QVERIFY(!toggle->isChecked());
    const auto* splitter = window().findChild<QSplitter*>();
    // The splitter settles its sizes on later events, so the comparison is retried until the text
    // widget has taken the splitter's whole width.
    QTRY_COMPARE(window().table().widget().width(), splitter->width());
    // While hidden, the pane still switches to the plot page, so it shows the new table as soon as
    // it is opened again.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("plotTable"));

    // The described menus are as they were.
    QCOMPARE(window().menuBar()->actions().size(), 2);
}

// Each step starts from the same view, by a reset or the reset button, so every action is measured
// against the ranges saved first.
void TablePlotTest::zoomPanResetAndReadout()
{
    showTable(QStringLiteral("s T\n0 10\n1 20\n2 15\n3 30\n4 40\n"));
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    // Resizing lays out the plot only on later events. Waiting for a real axis width, then
    // replotting, makes the saved ranges and pixel mappings those of the final size.
    QTRY_VERIFY(plot.axisRect()->rect().width() > 100);
    plot.replot();
    const QCPRange x = plot.xAxis->range();
    const QCPRange y = plot.yAxis->range();

    // The wheel zooms in around the pointer.
    const QPointF centre = plot.axisRect()->rect().center();
    // An angle delta of 120 is one wheel notch forward, which zooms in, so the visible x range
    // must shrink around the centre.
    QWheelEvent wheel(centre, plot.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&plot, &wheel);
    QVERIFY(plot.xAxis->range().size() < x.size());

    // Shift and a drag pan: moving right shows smaller x.
    pane().resetZoom();
    const QPointF from = centre;
    const QPointF to = centre + QPointF(50, 0);
    // Shift turns the left-button drag into a pan. Dragging the data 50 pixels to the right brings
    // smaller x into view, while the range keeps its size.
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
    // The box's corners are the data points (1, 30) and (3, 15) converted to pixels. Truncating to
    // whole pixels is why the new x range is only required to be within 0.1 of 1 to 3.
    const QPoint a(int(plot.xAxis->coordToPixel(1)), int(plot.yAxis->coordToPixel(30)));
    const QPoint b(int(plot.xAxis->coordToPixel(3)), int(plot.yAxis->coordToPixel(15)));
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(&plot, b);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, b);
    QVERIFY(qAbs(plot.xAxis->range().lower - 1) < 0.1 && qAbs(plot.xAxis->range().upper - 3) < 0.1);

    // Reset shows everything again.
    pane().findChild<QToolButton*>(QStringLiteral("cmdPlotReset"))->click();
    // Reset restores exactly the ranges saved before any zooming, compared without tolerance.
    QCOMPARE(plot.xAxis->range(), x);
    QCOMPARE(plot.yAxis->range(), y);

    // Near a point the readout gives its values; elsewhere the coordinates under the pointer.
    const QPointF point(plot.xAxis->coordToPixel(3), plot.yAxis->coordToPixel(30));
    QMouseEvent over(QEvent::MouseMove, point + QPointF(2, 1), plot.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &over);
    // Near a point, the readout is the curve's name, then each column with its value.
    QCOMPARE(pane().readout(), QStringLiteral("T: s = 3, T = 30"));
    // (0.5, 39) lies above the curve between its first two points, so no point is near and the
    // readout gives coordinates starting with the x column.
    const QPointF empty(plot.xAxis->coordToPixel(0.5), plot.yAxis->coordToPixel(39));
    QMouseEvent away(QEvent::MouseMove, empty, plot.mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &away);
    QVERIFY2(pane().readout().startsWith(QStringLiteral("s = 0.5")), qPrintable(pane().readout()));
}

void TablePlotTest::unitsAndASecondAxis()
{
    // Tension in newtons beside a moment of a few units: the smaller goes on a second axis on the right.
    showTable(
        QStringLiteral("node s T Mb\n(-) (m) (N) (N.m)\n1 0 1000 2.5\n2 100 1100 3.1\n3 200 1050 2.8\n"));
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    QTRY_VERIFY(plot.axisRect()->rect().width() > 100);
    QCOMPARE(plot.xAxis->label(), QStringLiteral("node (-)"));
    // T is about a thousand and Mb about three, so Mb alone goes to the right axis, while s and T
    // share the left.
    QCOMPARE(pane().rightAxisColumns(), QStringList{QStringLiteral("Mb")});
    QCOMPARE(plot.yAxis->label(), QStringLiteral("s (m), T (N)"));
    QCOMPARE(plot.yAxis2->label(), QStringLiteral("Mb (N.m)"));
    QVERIFY(plot.yAxis2->visible());
    // The right axis fits Mb's own span of 2.5 to 3.1 with its margin, not the thousands on the
    // left.
    QVERIFY(plot.yAxis2->range().upper < 10 && plot.yAxis2->range().lower > 2);
    for (int i = 0; i < plot.plottableCount(); ++i) {
        // Each plottable carries its column name as a property, so the check does not depend on
        // curve order.
        const bool right = plot.plottable(i)->property("column").toString() == QLatin1String("Mb");
        QCOMPARE(plot.plottable(i)->valueAxis(), right ? plot.yAxis2 : plot.yAxis);
    }
    // Away from the curves the readout names the columns of each axis.
    const QString readout =
        readoutAt(pane(), QPointF(plot.xAxis->coordToPixel(1.1), plot.yAxis->coordToPixel(700)));
    // The readout gives x, then the columns of the left axis joined before a single value, then
    // the right axis column and its value.
    QVERIFY2(QRegularExpression(QStringLiteral("^node = 1\\.\\d+, s, T = [0-9.]+, Mb = [0-9.]+$"))
                 .match(readout)
                 .hasMatch(),
             qPrintable(readout));

    // The user puts Mb back on the left and T on the right; a new table with the same columns keeps it.
    auto* right = pane().findChild<QListWidget*>(QStringLiteral("lstPlotRight"));
    // Checking boxes in lstPlotRight moves columns between axes at once, without a replot button.
    check(*right, QStringLiteral("Mb"), false);
    check(*right, QStringLiteral("T"), true);
    QCOMPARE(pane().rightAxisColumns(), QStringList{QStringLiteral("T")});
    QCOMPARE(plot.yAxis->label(), QStringLiteral("s (m), Mb (N.m)"));
    // This table has the same column names but no unit line. It keeps the user's right axis
    // choice, and its labels carry no units.
    showTable(QStringLiteral("node s T Mb\n1 0 1000 2.5\n2 10 1100 3.1\n"));
    QCOMPARE(pane().rightAxisColumns(), QStringList{QStringLiteral("T")});
    check(*right, QStringLiteral("T"), false);
    // With nothing on the right, the second axis is hidden and every column goes to the left axis.
    QVERIFY(!plot.yAxis2->visible());
    QCOMPARE(plot.yAxis->label(), QStringLiteral("s, T, Mb"));
}

void TablePlotTest::gapsAndMissingValues()
{
    // Overflow stars, NaN and an empty field break the line instead of joining its neighbours.
    showTable(QStringLiteral("x,y\n1,1\n2,****\n3,3\n4,NaN\n5,5\n6,\n7,7\n"));
    // Rows 2, 4 and 6 hold stars, NaN and nothing, so only x = 1, 3, 5 and 7 count as points, four
    // in all.
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{4});
    auto* graph = qobject_cast<QCPGraph*>(pane().plot().plottable(0));
    QVERIFY(graph);
    QList<double> values;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        values << it->value;
    QCOMPARE(values.size(), 7);
    QVERIFY(std::isnan(values[1]) && std::isnan(values[3]) && std::isnan(values[5]));

    // The same where x goes back: a curve, with its gap.
    showTable(QStringLiteral("x y\n1 1\n3 ****\n2 2\n0 0\n"));
    // x runs 1, 3, 2, 0, not in order, so a curve is used. It keeps the rows in table order, which
    // a graph sorted by key would not.
    auto* curve = qobject_cast<QCPCurve*>(pane().plot().plottable(0));
    QVERIFY(curve);
    QCOMPARE(curve->data()->size(), 4);
    QVERIFY(std::isnan(curve->data()->at(1)->value));
    // Four rows are stored, but the NaN in the second is not counted, leaving three.
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{3});

    // A short row in the tabulation keeps the columns it has, under their own names.
    showTable(QStringLiteral("s T Sn\n0 1200 3\n10 1190\n20 1180 5\n"),
              {QStringLiteral("s"), QStringLiteral("T"), QStringLiteral("Sn")});
    QCOMPARE(pane().table().blocks.size(), size_t(1));
    QCOMPARE(pane().curveNames(), (QStringList{QStringLiteral("T"), QStringLiteral("Sn")}));
    QCOMPARE(pane().pointCounts(), (QList<qsizetype>{3, 2}));
}

void TablePlotTest::curvesStayApart()
{
    // Twelve blocks of two columns: no two curves look the same, and a block keeps its look when others
    // are switched off.
    QString text = QStringLiteral("t T Sn\n");
    for (int b = 1; b <= 12; ++b)
        text += QStringLiteral("node %1\n0 %2 1\n1 %3 2\n").arg(b).arg(b).arg(b + 1);
    showTable(text);
    PlotChoice all = pane().choice();
    // Both columns of every block are chosen, giving 12 blocks × 2 columns = 24 plottables.
    all.y = QStringList{QStringLiteral("T"), QStringLiteral("Sn")};
    all.blocks = pane().table().blockNames();
    pane().choose(all);
    QCustomPlot& plot = pane().plot();
    QCOMPARE(plot.plottableCount(), 24);
    QHash<QString, QPen> pens;
    QSet<QString> looks;
    for (int i = 0; i < plot.plottableCount(); ++i) {
        const QPen pen = plot.plottable(i)->pen();
        pens.insert(plot.plottable(i)->name(), pen);
        // A look is the colour name joined with the pen style number. 24 different looks means no
        // two curves share both colour and style.
        looks.insert(pen.color().name() + QString::number(int(pen.style())));
    }
    QCOMPARE(looks.size(), 24);
    // Columns of one block share a colour, so the columns must be told apart by line style.
    QVERIFY(pens[QStringLiteral("node 3: T")].color() == pens[QStringLiteral("node 3: Sn")].color());

    PlotChoice some = all;
    some.blocks = QStringList{QStringLiteral("node 3"), QStringLiteral("node 7")};
    // Drawing only two blocks must not reassign looks. Each curve's pen, found by name, equals its
    // pen when all twelve blocks were drawn.
    pane().choose(some);
    for (int i = 0; i < plot.plottableCount(); ++i)
        QCOMPARE(plot.plottable(i)->pen(), pens.value(plot.plottable(i)->name()));
}

void TablePlotTest::legendKeepsOffTheData()
{
    // Two rising lines fill the lower left and upper right corners: the legend goes upper left.
    QString text = QStringLiteral("x a b\n");
    for (int i = 0; i <= 100; ++i)
        text += QStringLiteral("%1 %2 %3\n").arg(i).arg(i).arg(i + 2);
    showTable(text);
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    QTRY_VERIFY(plot.axisRect()->rect().width() > 100);
    pane().resetZoom();
    // Inset 0 of the axis rectangle is the legend; its alignment is the corner chosen.
    QCOMPARE(plot.axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignLeft);
    QVERIFY(plot.legend->brush().color().alpha() < 255); // what it covers still shows through

    // Falling lines: upper right.
    text = QStringLiteral("x a b\n");
    for (int i = 0; i <= 100; ++i)
        text += QStringLiteral("%1 %2 %3\n").arg(i).arg(100 - i).arg(102 - i);
    showTable(text);
    QCOMPARE(plot.axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
}

void TablePlotTest::legendMovesWithTheMouse()
{
    // Builds the two parallel lines, rising or falling, of 101 rows each.
    auto lines = [](bool rising) {
        QString text = QStringLiteral("x a b\n");
        for (int i = 0; i <= 100; ++i)
            text +=
                QStringLiteral("%1 %2 %3\n").arg(i).arg(rising ? i : 100 - i).arg(rising ? i + 2 : 102 - i);
        return text;
    };
    showTable(lines(true));
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    QTRY_VERIFY(plot.axisRect()->rect().width() > 300);
    // Unlike resetZoom, resetView also puts the legend back in its automatic corner, so the drag
    // below starts from a known place.
    pane().resetView();
    const QRect area = plot.axisRect()->rect();
    auto inner = [&plot] { return plot.axisRect()->insetLayout()->rect(); }; // the axes less a margin
    // Saved before any drag, to measure the move against.
    const QRect before = plot.legend->outerRect();
    QCOMPARE(before.topLeft(), inner().topLeft()); // the emptiest corner, upper left
    const QCPRange x = plot.xAxis->range();

    // Over the legend the pointer is an open hand; a drag with the left button moves the legend, not the
    // view.
    const QPoint grip = before.center();
    QTest::mouseMove(&plot, grip);
    // The cursor shape over the legend shows it can be grabbed, before any button is pressed.
    QCOMPARE(plot.cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, grip);
    // Two moves, so the drag is followed step by step and not only from its end.
    QTest::mouseMove(&plot, grip + QPoint(150, 100));
    QTest::mouseMove(&plot, grip + QPoint(300, 200));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, grip + QPoint(300, 200));
    plot.replot();
    QVERIFY(pane().legendMoved());
    // An unchanged x range shows the drag moved the legend and did not pan the plot.
    QCOMPARE(plot.xAxis->range(), x);
    // The legend's corner must have moved by the mouse's (300, 200) to within 2 pixels of
    // rounding.
    QVERIFY2((plot.legend->outerRect().topLeft() - (before.topLeft() + QPoint(300, 200))).manhattanLength() <=
                 2,
             qPrintable(QStringLiteral("legend at %1,%2")
                            .arg(plot.legend->outerRect().x())
                            .arg(plot.legend->outerRect().y())));
    const QRect moved = plot.legend->outerRect();

    // It stays where it was put when the table changes, though another corner is emptier now.
    showTable(lines(false));
    plot.replot();
    QCOMPARE(plot.legend->outerRect(), moved);

    // Dragged past the axes it stays inside them, also when the window shrinks.
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, moved.center());
    // A drag of 2000 pixels each way goes far past the axes. The legend is clamped so its bottom
    // right corner meets that of the inner area.
    QTest::mouseMove(&plot, moved.center() + QPoint(2000, 2000));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, moved.center() + QPoint(2000, 2000));
    plot.replot();
    QCOMPARE(plot.legend->outerRect().bottomRight(), inner().bottomRight());
    window().resize(700, 450);
    // The smaller size only takes effect after layout events, so the narrower axis rectangle is
    // awaited first.
    QTRY_VERIFY(plot.axisRect()->rect().width() < area.width());
    plot.replot();
    // After the shrink, the legend is moved back inside the smaller inner area.
    QVERIFY(inner().contains(plot.legend->outerRect()));

    // Reset puts it back in the emptiest corner, now upper right.
    pane().findChild<QToolButton*>(QStringLiteral("cmdPlotReset"))->click();
    // The reset button clears the moved flag and chooses the corner again from the current data,
    // upper right for the falling lines.
    QVERIFY(!pane().legendMoved());
    QCOMPARE(plot.axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
    QVERIFY((plot.legend->outerRect().topRight() - inner().topRight()).manhattanLength() <= 1);
}

void TablePlotTest::followsTheColourScheme()
{
    showTable(QStringLiteral("x y\n1 2\n2 3\n"));
    // Starts from the pane's palette and changes only the base, text and window colours, so other
    // roles stay as they were.
    QPalette dark = pane().palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    // Set on the window; the plot takes it up through palette propagation to its children.
    window().setPalette(dark);
    QCustomPlot& plot = pane().plot();
    // Pixel (1, 1) lies in the plot's background, which must take the base colour, not the window
    // colour.
    QCOMPARE(plot.grab().toImage().pixelColor(1, 1), QColor(0x20, 0x20, 0x20));
    QCOMPARE(plot.xAxis->labelColor(), QColor(0xee, 0xee, 0xee));
    QCOMPARE(plot.yAxis->tickLabelColor(), QColor(0xee, 0xee, 0xee));
    QCOMPARE(plot.legend->textColor(), QColor(0xee, 0xee, 0xee));
    // Exported images look as the screen does.
    const QString file = m_dir->filePath(QStringLiteral("dark.png"));
    // saveImage writes without dialogs, so the exported background can be checked directly.
    pane().saveImage(file, QSize(200, 100));
    QCOMPARE(QImage(file).pixelColor(1, 1), QColor(0x20, 0x20, 0x20));
}

void TablePlotTest::bigTablesDrawWhatShows()
{
    // 300,000 rows: the plot is given about four points a pixel column, with every extreme.
    showTable(bigTable(300000));
    window().resize(900, 600);
    QCustomPlot& plot = pane().plot();
    QTRY_VERIFY(plot.axisRect()->rect().width() > 100);
    pane().resetZoom();
    // The axis rectangle's width in pixels is the reference for how many points may be drawn.
    const int width = plot.axisRect()->width();
    QCOMPARE(pane().pointCounts(), QList<qsizetype>{300000});
    // About four points per pixel column are allowed, with 8 more for the points at the ends.
    QVERIFY(pane().drawnPointCounts().first() <= 4 * width + 8);
    // The data fill ±100, and a twentieth of the 200 span is 10 on each side, giving −110 to 110.
    QVERIFY(sameRange(plot.yAxis->range(), QCPRange(-110, 110)));
    // Zoomed in far, every point in view is drawn.
    plot.xAxis->setRange(1000, 1100);
    plot.replot();
    QCOMPARE(pane().drawnPointCounts().first(), qsizetype(103));

    // x back and forth (a hysteresis loop, gone round many times): drawn as a curve, a few points a pixel.
    QString loop = QStringLiteral("u v\n");
    // u and v go round the unit circle every 2π/0.002, about 3142 rows. 200,000 rows make some 64
    // turns, with u moving back and forth the whole time.
    for (int i = 0; i < 200000; ++i)
        loop +=
            QStringLiteral("%1 %2\n").arg(std::cos(i * 0.002), 0, 'f', 6).arg(std::sin(i * 0.002), 0, 'f', 6);
    showTable(loop);
    QVERIFY(qobject_cast<QCPCurve*>(plot.plottable(0)));
    QVERIFY2(pane().drawnPointCounts().first() < 20000,
             qPrintable(QString::number(pane().drawnPointCounts().first())));
    // An image bigger than the screen gets more of them.
    const qsizetype onScreen = pane().drawnPointCounts().first();
    QSignalSpy ended(&pane(), &PlotPane::exportEnded);
    const QString file = m_dir->filePath(QStringLiteral("loop.png"));
    m_dialogs.chooseFile(file);
    // Replaces the size dialog, so the export goes on without a window asking.
    pane().askImageSize = [](QSize) { return QSize(4000, 3000); };
    pane().exportImage();
    // Checked right after exportImage returns: the denser drawing for the larger image is already
    // in place while the export runs.
    QVERIFY(pane().drawnPointCounts().first() > onScreen);
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 120000);
    // Once the export has ended, the on-screen density returns.
    QTRY_COMPARE(pane().drawnPointCounts().first(), onScreen);
}

void TablePlotTest::compareWithAnotherTable()
{
    showTable(QStringLiteral("node T Sn\n1 10 1\n2 20 2\n3 30 3\n"));
    const QString saved = m_dir->filePath(QStringLiteral("before change.txt"));
    // A saved table with its own newlines, a space in the file name and values different from
    // those on screen.
    kelvane::test::writeBytes(saved, "node T Sn\r\n1 11 1.5\r\n2 21 2.5\r\n");
    QSignalSpy compared(&pane(), &PlotPane::compared);
    m_dialogs.chooseFile(saved);
    window().findChild<QToolButton*>(QStringLiteral("cmdCompare"))->click();
    // The first dialog shown is the chooser for the table to compare with.
    QCOMPARE(m_dialogs.shown().first().file.title, QStringLiteral("Compare with"));
    QTRY_COMPARE(compared.count(), 1);
    QCOMPARE(pane().curveNames(),
             (QStringList{QStringLiteral("T"), QStringLiteral("Sn"), QStringLiteral("before change.txt: T"),
                          QStringLiteral("before change.txt: Sn")}));
    QCustomPlot& plot = pane().plot();
    // A comparison curve takes the colour of its own column, here T, and differs only in line
    // style.
    QCOMPARE(plot.plottable(2)->pen().color(), plot.plottable(0)->pen().color());
    QVERIFY(plot.plottable(2)->pen().style() != plot.plottable(0)->pen().style());
    // The on-screen table's largest T is 30, so an upper bound above it shows the view was widened
    // for the added curves.
    QVERIFY(plot.yAxis->range().upper > 30); // the view takes in both

    // A CSV that Export wrote, with a column of its own that is not chosen here.
    const QString csv = m_dir->filePath(QStringLiteral("run2.csv"));
    // The rows of block "block 1" match the shown block. Block "node 9" and column Mb are not in
    // the current choice, so only run2.csv: T is added, making five curves.
    kelvane::test::writeBytes(csv, "block,node,T,Mb\r\nblock 1,1,12,\r\nblock 1,2,22,\r\nnode 9,1,,4\r\n");
    m_dialogs.chooseFile(csv);
    window().compareWith();
    QTRY_COMPARE(compared.count(), 2);
    QCOMPARE(pane().comparisons(),
             (QStringList{QStringLiteral("before change.txt"), QStringLiteral("run2.csv")}));
    QVERIFY(pane().curveNames().contains(QStringLiteral("run2.csv: T")));
    QCOMPARE(pane().curveNames().size(), 5);

    // Removable again, from the button's menu.
    auto* menu = window().findChild<QMenu*>(QStringLiteral("mnuCompared"));
    // The menu fills its entries just before it opens, so emitting this signal gives it the
    // actions the user would see.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> actions = menu->actions();
    const auto remove = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
        return action->text() == QLatin1String("Remove before change.txt");
    });
    QVERIFY(remove != actions.end());
    (*remove)->trigger();
    QCOMPARE(pane().comparisons(), QStringList{QStringLiteral("run2.csv")});
    // Removing all comparisons leaves only the table's own curves.
    menu->findChild<QAction*>(QStringLiteral("actRemoveComparisons"))->trigger();
    QCOMPARE(pane().curveNames(), (QStringList{QStringLiteral("T"), QStringLiteral("Sn")}));

    // A file that cannot be read says so and changes nothing.
    m_dialogs.clear();
    // The script also states the start of the error expected, so this message is not recorded as a
    // problem at cleanup.
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("missing.txt")))
        .expectErrorStart(QStringLiteral("could not read the table to compare with\nreport code "));
    window().compareWith();
    // Exactly one message, the error; nothing was added to the comparisons.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(
        m_dialogs.messages().first().startsWith(QStringLiteral("could not read the table to compare with")),
        qPrintable(m_dialogs.messages().first()));
    m_dialogs.clear();
    QVERIFY(!pane().isComparing());
}

void TablePlotTest::imageExports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Each row gives a file name and a pixel size; the type is decided by the ending.
    QTest::newRow("PNG") << "plot.png" << QSize(640, 480);
    // The ending is matched without regard to letter case.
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
        // For SVG, the drawing's size is the requested size; the curves become polylines, and the
        // axis label and legend entries appear as text.
        QSvgRenderer svg(file);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), size);
        QVERIFY(fileBytes(file).contains("polyline"));
        // The labels and the legend of the screen.
        QVERIFY(fileBytes(file).contains(">node<"));
        QVERIFY(fileBytes(file).contains(">T<"));
        QVERIFY(fileBytes(file).contains(">Sn<"));
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        const QByteArray pdf = fileBytes(file);
        QVERIFY(pdf.startsWith("%PDF-"));
        // The PDF page size is read from the MediaBox and rounded, so it must equal the requested
        // size.
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
        QVERIFY(match.hasMatch());
        QCOMPARE(qRound(match.captured(1).toDouble()), size.width());
        QCOMPARE(qRound(match.captured(2).toDouble()), size.height());
    } else {
        const QImage image(file);
        QCOMPARE(image.size(), size);
        // A blank image would have the same colour in the corner and the centre, or be black at
        // (1, 1).
        QVERIFY(image.pixelColor(0, 0) != image.pixelColor(size.width() / 2, size.height() / 2) ||
                image.pixelColor(1, 1) != QColor(Qt::black)); // drawn, not blank
    }
}

void TablePlotTest::imageExportDialogsAndFailures()
{
    tabulate({QStringLiteral("4")});
    QList<QSize> asked;
    // An empty optional from the size question stands for the user cancelling it.
    std::optional<QSize> answer = QSize(200, 100);
    // Records each size the question proposes and answers from the variable above, so later steps
    // can change the answer.
    pane().askImageSize = [&](QSize initial) {
        asked << initial;
        return answer;
    };
    const QString chosen = m_dir->filePath(QStringLiteral("shape"));
    m_dialogs.chooseFile(chosen);
    runImageExport();
    QCOMPARE(m_dialogs.shown().size(), 1);
    const ShownDialog& save = m_dialogs.shown().first();
    QCOMPARE(save.kind, ShownDialog::Kind::SaveFile);
    QCOMPARE(save.file.title, QStringLiteral("Save Image"));
    // Pairs of description and pattern separated by bars; their order is what filter indices 1, 2
    // and 3 refer to.
    QCOMPARE(save.file.filter,
             QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf"));
    QVERIFY(save.file.overwritePrompt);
    QCOMPARE(QImage(chosen + QStringLiteral(".png")).size(), QSize(200, 100)); // no known ending: PNG

    // The next export proposes the last name and size; a cancelled size writes nothing.
    m_dialogs.clear();
    answer.reset();
    const QString second = m_dir->filePath(QStringLiteral("second.svg"));
    m_dialogs.chooseFile(second);
    runImageExport();
    // The name written last, with its added ending, is proposed as the next name.
    QCOMPARE(m_dialogs.shown().first().presetName, chosen + QStringLiteral(".png"));
    QCOMPARE(asked.last(), QSize(200, 100));
    // With the size question cancelled, the chosen SVG is never created.
    QVERIFY(!QFile::exists(second));

    // A folder that does not exist: reported, nothing left behind.
    m_dialogs.clear();
    answer = QSize(50, 50);
    // The folder does not exist, so the write fails after the size is answered, and the error is
    // expected.
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("no/such/folder/plot.png")))
        .expectErrorStart(QStringLiteral("error occurred in plot procedures\nreport code "));
    runImageExport();
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages().first().startsWith(
                 QStringLiteral("error occurred in plot procedures\nreport code ")),
             qPrintable(m_dialogs.messages().first()));
    QCOMPARE(m_dialogs.shown().last().message.title, QStringLiteral("Error"));
    // Both the save dialog and the error box are parented to the table window.
    QCOMPARE(m_dialogs.windows(), (QList<QWidget*>{&window(), &window()})); // over the table window
}

void TablePlotTest::imageNamesAndFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("existing"); // a file there before
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start"); // of the written file

    // The start of each type's file, used to tell which type was actually written.
    const QByteArray png("\x89PNG"), svg("<?xml"), pdf("%PDF-");
    // The filter index counts from 1 in the order PNG, SVG, PDF. A name with no ending takes the
    // filter's ending, and that file exists already.
    QTest::newRow("no ending, PNG chosen, the PNG there") << "fig" << 1 << "fig.png"
                                                          << "fig.png" << png;
    QTest::newRow("no ending, SVG chosen") << "fig" << 2 << ""
                                           << "fig.svg" << svg;
    // A known ending in the typed name wins over the chosen filter.
    QTest::newRow("SVG ending, PNG chosen") << "fig.svg" << 1 << ""
                                            << "fig.svg" << svg;
    QTest::newRow("ending in capitals") << "fig.PDF" << 1 << "fig.PDF"
                                        << "fig.PDF" << pdf;
    // An ending that is not an image type stays and gets the filter's ending after it.
    QTest::newRow("another ending") << "fig.v2" << 3 << ""
                                    << "fig.v2.pdf" << pdf;
    // Only the file that will be written matters for the replace question; a file with the typed
    // name is left alone.
    QTest::newRow("the typed name there, another written") << "fig" << 1 << "fig"
                                                           << "fig.png" << png;
}

// The file asked about is the file written, in the type that its name says.
void TablePlotTest::imageNamesAndFilters()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, existing);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    showTable(QStringLiteral("x y\n1 2\n2 3\n"));
    pane().askImageSize = [](QSize) { return QSize(64, 48); };
    const QDir folder(m_dir->filePath(QStringLiteral("images")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    if (!existing.isEmpty())
        kelvane::test::writeBytes(folder.filePath(existing), "old");

    m_dialogs.chooseFile(folder.filePath(typed), filter);
    // A replace question is expected only when the file to be written exists already.
    const bool asked = existing == written;
    if (asked)
        m_dialogs.answer(Button::Yes);
    runImageExport();
    if (asked) {
        const MessageSpec& question = m_dialogs.shown().last().message;
        QCOMPARE(question.title, QStringLiteral("Save Image"));
        QCOMPARE(question.text, written + QStringLiteral(" already exists.\nDo you want to replace it?"));
        QCOMPARE(question.icon, MessageIcon::Exclamation);
        QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
        QCOMPARE(question.defaultButton, Button::No);
    }
    // The question is the only message; a fresh name asks nothing.
    QCOMPARE(m_dialogs.messages().size(), asked ? 1 : 0);
    QVERIFY2(fileBytes(folder.filePath(written)).startsWith(start),
             fileBytes(folder.filePath(written)).left(8).toHex().constData());
    QStringList files{written};
    // A different file that was there before must be untouched.
    if (!existing.isEmpty() && existing != written) {
        files << existing;
        QCOMPARE(fileBytes(folder.filePath(existing)), QByteArray("old"));
    }
    files.sort();
    // The folder holds exactly the written file and any file already there, so no temporary file
    // is left behind.
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), files);

    // The next export offers the settled name and the filter last chosen.
    m_dialogs.clear();
    // The next chooser is cancelled, so only what it was offered is checked.
    m_dialogs.cancelFile();
    pane().exportImage();
    QCOMPARE(m_dialogs.shown().first().presetName, folder.filePath(written));
    QCOMPARE(m_dialogs.shown().first().file.filterIndex, filter);
}

void TablePlotTest::bigImageKeepsTheWindowAnswering()
{
    showTable(bigTable(500000));
    // Tall enough that the image is drawn band by band, not in one pass.
    const QSize size(3000, 4000); // several bands of rows
    pane().askImageSize = [size](QSize) { return size; };
    const QString file = m_dir->filePath(QStringLiteral("big.png"));
    m_dialogs.chooseFile(file);

    // A timer of the window's event loop goes on firing while the image is drawn.
    int answeredWhileExporting = 0;
    bool controlsLocked = true;
    QTimer tick;
    // An interval of zero fires on every pass of the event loop, so each tick shows the window
    // answered between two bands.
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, this, [&] {
        if (!pane().isExporting())
            return;
        ++answeredWhileExporting;
        // Stays true only if every tick during the export saw the export button and x combo
        // disabled and the progress frame shown.
        controlsLocked =
            controlsLocked && !pane().findChild<QToolButton*>(QStringLiteral("cmdPlotExport"))->isEnabled() &&
            !pane().findChild<QComboBox*>(QStringLiteral("cmbPlotX"))->isEnabled() &&
            pane().findChild<QWidget*>(QStringLiteral("fraExportProgress"))->isVisibleTo(&pane());
    });
    tick.start();
    QSignalSpy ended(&pane(), &PlotPane::exportEnded);
    pane().exportImage();
    // exportImage returns with the work still running, and nothing is written until it ends.
    QVERIFY(pane().isExporting());
    QVERIFY(!QFile::exists(file));
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 120000);
    // At least two ticks means the loop ran more than once during the export.
    QVERIFY2(answeredWhileExporting >= 2, qPrintable(QString::number(answeredWhileExporting)));
    QVERIFY(controlsLocked);
    // After the end, the controls are enabled again and the progress frame is hidden.
    QVERIFY(pane().findChild<QToolButton*>(QStringLiteral("cmdPlotExport"))->isEnabled());
    QVERIFY(!pane().findChild<QWidget*>(QStringLiteral("fraExportProgress"))->isVisibleTo(&pane()));
    QCOMPARE(m_dialogs.messages(), QStringList());

    // Drawn a band at a time, the image is the one drawn whole, but for the antialiasing of lines that
    // the bands' offsets round a little differently.
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), size);
    // The reference is the same size drawn in one piece, compared pixel by pixel in one format.
    const QImage whole = pane().toPixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    qsizetype differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto* drawn = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* expected = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (drawn[x] == expected[x])
                continue;
            ++differing;
            largest = std::max({largest, std::abs(qRed(drawn[x]) - qRed(expected[x])),
                                std::abs(qGreen(drawn[x]) - qGreen(expected[x])),
                                std::abs(qBlue(drawn[x]) - qBlue(expected[x]))});
        }
    }
    // Differing pixels may change a channel by up to 96 and must be fewer than a thousandth of the
    // image, 3000 × 4000 / 1000 = 12,000.
    QVERIFY2(largest <= 96 && differing < qsizetype(size.width()) * size.height() / 1000,
             qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest)));
}

void TablePlotTest::cancelledOrFailedImageLeavesNoFile()
{
    showTable(bigTable(20000));
    pane().askImageSize = [](QSize) { return QSize(2500, 6000); };
    const QDir folder(m_dir->filePath(QStringLiteral("images")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("plot.png"));
    // An old file with the target name, which must survive the cancel.
    kelvane::test::writeBytes(file, "old");

    // Cancelled after its first band: the old file stays, nothing else is left. A table that comes
    // meanwhile is drawn only once the export has ended.
    auto* progress = pane().findChild<QProgressBar*>(QStringLiteral("prgExport"));
    // The first progress value above zero means one band is done. The handler disconnects itself
    // before clicking, so Cancel is pressed only once.
    QMetaObject::Connection once = connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
        if (value <= 0)
            return;
        disconnect(once);
        pane().findChild<QPushButton*>(QStringLiteral("cmdCancelExport"))->click();
    });
    QList<bool> plottedWhileExporting;
    // Records, for each plot, whether an export was running at that moment.
    connect(&pane(), &PlotPane::plotted, this, [&] { plottedWhileExporting << pane().isExporting(); });
    // The new table is set without waiting, so its plot is pending when the export starts.
    window().setTable(QByteArray("a b\n1 2\n2 4\n"), {});
    // The replace question is answered Yes, so the export proceeds until the cancel stops it.
    m_dialogs.chooseFile(file).answer(Button::Yes);
    runImageExport();
    QCOMPARE(fileBytes(file), QByteArray("old"));
    // Listing hidden files too shows that no partial or temporary file was left.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plot.png")});
    QCOMPARE(m_dialogs.messages().size(), 1); // the replace question only
    // One plot only, made after the export ended.
    QTRY_COMPARE_WITH_TIMEOUT(plottedWhileExporting, QList<bool>{false}, 120000);
    QCOMPARE(pane().curveNames(), QStringList{QStringLiteral("b")});

    // A disk too small for the image: reported, and the old file as it was.
    kelvane::test::SmallDisk disk("16k");
    if (!disk.mounted())
        QSKIP("a small disk needs root");
    showTable(bigTable(20000));
    const QString onDisk = disk.filePath(QStringLiteral("plot.png"));
    kelvane::test::writeBytes(onDisk, "old");
    m_dialogs.clear();
    m_dialogs.chooseFile(onDisk)
        .answer(Button::Yes)
        .expectErrorStart(QStringLiteral("error occurred in plot procedures\n"));
    runImageExport();
    // The replace question and then the error.
    QCOMPARE(m_dialogs.messages().size(), 2);
    QVERIFY2(m_dialogs.messages().last().startsWith(QStringLiteral("error occurred in plot procedures\n")),
             qPrintable(m_dialogs.messages().last()));
    QCOMPARE(fileBytes(onDisk), QByteArray("old"));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("plot.png")});
    // The failed export still re-enables the export button.
    QVERIFY(pane().findChild<QToolButton*>(QStringLiteral("cmdPlotExport"))->isEnabled());
}

void TablePlotTest::exportMenu()
{
    showTable(QStringLiteral("no numbers here\n"));
    auto* button = pane().findChild<QToolButton*>(QStringLiteral("cmdPlotExport"));
    // Without numbers there is nothing to export, so the button is disabled.
    QVERIFY(!button->isEnabled());
    showTable(QStringLiteral("x y\n1 2\n"));
    QVERIFY(button->isEnabled());

    // Each command has an access key of its own.
    QStringList keys;
    for (const QAction* action : button->menu()->actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        // The access key is the letter after the first ampersand, compared in lower case.
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
        keys << text.mid(amp + 1, 1).toLower();
    }
    QCOMPARE(keys.size(), 4);
    // As many distinct keys as commands means no two commands share a key.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void TablePlotTest::copyImage()
{
    tabulate({QStringLiteral("4")});
    // Cleared first, so an image already on the clipboard cannot pass the check.
    QGuiApplication::clipboard()->clear();
    pane().findChild<QAction*>(QStringLiteral("actPlotCopyImage"))->trigger();
    const QImage image = QGuiApplication::clipboard()->image();
    // The copy has the widget's size in device pixels, that is, its logical size times the pixel
    // ratio.
    QCOMPARE(image.size(), pane().plot().size() * pane().plot().devicePixelRatioF());
}

void TablePlotTest::csvExports()
{
    // Two blocks named by lines of their own; the second name contains a slash.
    showTable(QStringLiteral("t  T\nnode 1\n0  5\n1  6\nnode/2\n0  7\n"));
    QVERIFY(pane().findChild<QAction*>(QStringLiteral("actPlotCsvPerBlock"))->isEnabled());

    // One file: a block column.
    const QString one = m_dir->filePath(QStringLiteral("all.csv"));
    m_dialogs.chooseFile(one);
    pane().findChild<QAction*>(QStringLiteral("actPlotCsv"))->trigger();
    QCOMPARE(m_dialogs.shown().first().file.title, QStringLiteral("Export CSV"));
    // The single file starts each row with its block's name, uses commas, and ends lines with
    // CRLF.
    QCOMPARE(fileBytes(one), QByteArray("block,t,T\r\nnode 1,0,5\r\nnode 1,1,6\r\nnode/2,0,7\r\n"));

    // A file per block, beside the chosen name; existing files are replaced only when the user agrees.
    m_dialogs.clear();
    const QString base = m_dir->filePath(QStringLiteral("each.csv"));
    m_dialogs.chooseFile(base);
    pane().exportCsvPerBlock();
    // Files are named after the chosen base, with a running number and the block name. The space
    // is kept and the slash becomes an underscore.
    const QString first = m_dir->filePath(QStringLiteral("each-1-node 1.csv"));
    const QString second = m_dir->filePath(QStringLiteral("each-2-node_2.csv"));
    QCOMPARE(fileBytes(first), QByteArray("t,T\r\n0,5\r\n1,6\r\n"));
    QCOMPARE(fileBytes(second), QByteArray("t,T\r\n0,7\r\n"));

    // The second file now exists and the first is gone. After a No, neither is written, so a
    // refusal writes none of the files.
    kelvane::test::writeBytes(second, "keep");
    QFile::remove(first);
    m_dialogs.clear();
    m_dialogs.chooseFile(base).answer(Button::No);
    pane().exportCsvPerBlock();
    QCOMPARE(
        m_dialogs.messages(),
        QStringList{QStringLiteral("Some of these files exist already: each-2-node_2.csv. Replace them?")});
    QCOMPARE(m_dialogs.shown().last().message.defaultButton, Button::No);
    QCOMPARE(fileBytes(second), QByteArray("keep"));
    // The missing file is not created either.
    QVERIFY(!QFile::exists(first));

    // A bare name gets the filter's ending, and every file to be replaced is named.
    m_dialogs.clear();
    showTable(QStringLiteral("t T\na\n0 1\nb\n0 2\nc\n0 3\nd\n0 4\ne\n0 5\n"));
    const QStringList blocks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                             QStringLiteral("d"), QStringLiteral("e")};
    QStringList names;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Every one of the five files exists already; the question must list them all, in block
        // order, separated by commas.
        names << QStringLiteral("five-%1-%2.csv").arg(i + 1).arg(blocks[i]);
        kelvane::test::writeBytes(m_dir->filePath(names.back()), "old");
    }
    // The bare name "five" gets the filter's .csv ending in each name.
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("five"))).answer(Button::Yes);
    pane().exportCsvPerBlock();
    QCOMPARE(m_dialogs.messages(),
             QStringList{QStringLiteral("Some of these files exist already: %1. Replace them?")
                             .arg(names.join(QStringLiteral(", ")))});
    QCOMPARE(fileBytes(m_dir->filePath(names.last())), QByteArray("t,T\r\n0,5\r\n"));

    // One block: no block column, and no file per block.
    m_dialogs.clear();
    showTable(QStringLiteral("x y\n1 2\n"));
    // With a single block, the per-block command is disabled.
    QVERIFY(!pane().findChild<QAction*>(QStringLiteral("actPlotCsvPerBlock"))->isEnabled());
    m_dialogs.chooseFile(one).answer(Button::Yes);
    pane().exportCsv();
    QCOMPARE(m_dialogs.messages(),
             QStringList{QStringLiteral("all.csv already exists.\nDo you want to replace it?")});
    // The file from before is replaced after the user agrees, and the single block writes no block
    // column.
    QCOMPARE(fileBytes(one), QByteArray("x,y\r\n1,2\r\n"));

    // The typed name, settled by the filter, is the file written: "All Files" adds nothing.
    m_dialogs.clear();
    // Filter 1 is CSV and adds .csv; filter 2 is All Files and writes the name as typed.
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("data")), 1);
    pane().exportCsv();
    QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("data.csv"))), QByteArray("x,y\r\n1,2\r\n"));
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("data")), 2);
    pane().exportCsv();
    QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral("data"))), QByteArray("x,y\r\n1,2\r\n"));
    // Neither data.csv nor data existed before, so no question was asked.
    QCOMPARE(m_dialogs.messages(), QStringList());
}

QTEST_MAIN(TablePlotTest)
#include "tst_table_plot.moc"
