/*
 * Parses table text on a worker thread, draws chosen columns as curves on a QCustomPlot, and
 * exports images and CSV. Text passes through read and tableRead into m_table. m_choice then fills
 * the controls, draw builds one Series and plottable per curve, and resetZoom fits the ranges.
 * After each layout, refreshPoints gives the plot only the points needed for the current ranges
 * and pixel size, choosing them in parallel, with m_pointsKey skipping unchanged views. While
 * m_render exists an image is saved in timer steps; tables and comparisons arriving meanwhile wait
 * until endExport.
 */
#include "plot/PlotPane.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/TextFile.h"
#include "plot/CsvExport.h"
#include "plot/Decimation.h"
#include "plot/ImageExport.h"
#include "plot/ImageSizeDialog.h"
#include "plot/PlotInteraction.h"

#include "plot/QCustomPlot.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kelvane {

namespace {

// Colours that stay apart on white and in print.
const QList<QColor>& curveColours()
{
    // Built once, on the first call. A curve's colour is its key modulo the count of colours.
    static const QList<QColor> colours{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                       QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                       QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                       QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                       QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    return colours;
}

// Line styles that tell apart curves of one colour: the columns of a block, or past ten curves.
const QList<Qt::PenStyle>& curveStyles()
{
    static const QList<Qt::PenStyle> styles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    return styles;
}

// The smallest and largest finite values, with a margin of a twentieth on either side so that the
// extremes stay off the frame; a single value gets a range around it.
QCPRange withMargin(double lowest, double highest)
{
    // The negated test also catches NaN bounds and the untouched infinities left when there are no
    // points, which give 0 to 1. For example, 10 and 30 give a margin of 1 and so 9 to 31; 5 and 5
    // give 4 to 6.
    if (!(lowest <= highest))
        return QCPRange(0, 1);
    if (lowest == highest)
        return QCPRange(lowest - 1, highest + 1);
    const double margin = (highest - lowest) * 0.05;
    return QCPRange(lowest - margin, highest + margin);
}

// Gives freed memory back to the system: after a big table, the heap of a long session would keep it.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    // Only with glibc. On other C libraries this function does nothing.
    malloc_trim(0);
#endif
}

size_t valueCount(const ParsedTable& table)
{
    size_t count = 0;
    // Counts the stored values over all blocks. tableRead uses this count to weigh how much memory
    // a table held.
    for (const TableBlock& block : table.blocks)
        count += block.values.size();
    return count;
}

QStringList checkedTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->checkState() == Qt::Checked)
            texts << list.item(i)->text();
    }
    return texts;
}

void fillCheckList(QListWidget& list, const QStringList& texts, const QStringList& checked)
{
    // Signals are blocked, so clearing and refilling the list sends no itemChanged and does not
    // reach choiceEdited once per item.
    const QSignalBlocker blocker(&list);
    list.clear();
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, &list);
        // Items can be ticked but not selected, so a click only toggles the check box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
}

// A button that opens a list of check boxes, which stays open while the user ticks several.
QListWidget* addCheckListButton(QToolButton* button, const char* listName)
{
    // The list lives inside a QWidgetAction in the button's menu. Clicks on an embedded widget
    // trigger no action, so the menu does not close on each tick.
    auto* menu = new QMenu(button);
    auto* list = new QListWidget(menu);
    list->setObjectName(QLatin1String(listName));
    list->setMinimumWidth(180);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(list);
    menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return list;
}

// A screen reader is told the plot is a chart, by its name and description.
QAccessibleInterface* plotAccessible(const QString&, QObject* object)
{
    auto* plot = qobject_cast<QCustomPlot*>(object);
    // Any other object gets nullptr, which leaves it to Qt's other factories.
    return plot ? new QAccessibleWidget(plot, QAccessible::Chart) : nullptr;
}

void installPlotAccessible()
{
    // The static initializer runs once per process, so the factory is installed once however many
    // panes are made.
    static const bool installed = [] {
        QAccessible::installFactory(plotAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

PlotPane::PlotPane(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_table(std::make_unique<ParsedTable>())
{
    setObjectName(QStringLiteral("plotPane"));
    // A function member called by exportImage. By default it shows the size dialog over this pane.
    askImageSize = [this](QSize initial) { return kelvane::askImageSize(this, initial); };
    createControls();
    // Drawn at construction with an empty table, so the pane opens on the "nothing to plot" page.
    draw();
}

// An image still being drawn is dropped unwritten.
PlotPane::~PlotPane() = default;

void PlotPane::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    layout->addLayout(bar);
    auto* xLabel = new QLabel(QStringLiteral("&x:"), this);
    m_x = new QComboBox(this);
    m_x->setObjectName(QStringLiteral("cmbPlotX"));
    m_x->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    xLabel->setBuddy(m_x);
    bar->addWidget(xLabel);
    bar->addWidget(m_x);
    // m_controls are the widgets updateEnabled disables while an image is being saved. The blocks
    // and export buttons are not among them because they have further conditions.
    m_controls << xLabel << m_x;

    auto* yButton = new QToolButton(this);
    yButton->setObjectName(QStringLiteral("cmdPlotY"));
    yButton->setText(QStringLiteral("&y"));
    yButton->setToolTip(QStringLiteral("The columns drawn against x"));
    m_y = addCheckListButton(yButton, "lstPlotY");
    bar->addWidget(yButton);
    m_controls << yButton;

    auto* rightButton = new QToolButton(this);
    rightButton->setObjectName(QStringLiteral("cmdPlotRight"));
    rightButton->setText(QStringLiteral("Ri&ght y"));
    rightButton->setToolTip(QStringLiteral("The columns drawn against a second y axis on the right"));
    m_rightList = addCheckListButton(rightButton, "lstPlotRight");
    bar->addWidget(rightButton);
    m_controls << rightButton;

    m_blocksButton = new QToolButton(this);
    m_blocksButton->setObjectName(QStringLiteral("cmdPlotBlocks"));
    m_blocksButton->setText(QStringLiteral("&Blocks"));
    m_blocksButton->setToolTip(QStringLiteral("The parts of the table drawn, one curve each"));
    m_blocks = addCheckListButton(m_blocksButton, "lstPlotBlocks");
    bar->addWidget(m_blocksButton);
    bar->addStretch(1);

    auto* reset = new QToolButton(this);
    reset->setObjectName(QStringLiteral("cmdPlotReset"));
    reset->setText(QStringLiteral("Rese&t"));
    reset->setToolTip(QStringLiteral(
        "Show every point again and put the legend back in a corner (or double-click the plot)"));
    connect(reset, &QToolButton::clicked, this, &PlotPane::resetView);
    bar->addWidget(reset);
    m_controls << reset;

    auto* replot = new QToolButton(this);
    replot->setObjectName(QStringLiteral("cmdReplot"));
    replot->setText(QStringLiteral("&Re-plot"));
    replot->setToolTip(QStringLiteral("Plot the table's text as it now stands"));
    connect(replot, &QToolButton::clicked, this, &PlotPane::replotRequested);
    bar->addWidget(replot);
    m_controls << replot;

    m_exportButton = new QToolButton(this);
    m_exportButton->setObjectName(QStringLiteral("cmdPlotExport"));
    m_exportButton->setText(QStringLiteral("Ex&port"));
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_exportButton);
    auto addCommand = [&](const char* name, const QString& caption, void (PlotPane::*slot)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addCommand("actPlotSaveImage", QStringLiteral("Save &Image..."), &PlotPane::exportImage);
    addCommand("actPlotCopyImage", QStringLiteral("&Copy Image"), &PlotPane::copyImage);
    menu->addSeparator();
    addCommand("actPlotCsv", QStringLiteral("Export CS&V..."), &PlotPane::exportCsv);
    m_perBlock = addCommand("actPlotCsvPerBlock", QStringLiteral("Export CSV, One File per &Block..."),
                            &PlotPane::exportCsvPerBlock);
    m_exportButton->setMenu(menu);
    bar->addWidget(m_exportButton);

    m_pages = new QStackedWidget(this);
    m_plot = new QCustomPlot(m_pages);
    m_plot->setObjectName(QStringLiteral("plotTable"));
    installPlotAccessible();
    m_plot->setAccessibleName(QStringLiteral("Plot"));
    // Only range zoom is given to QCustomPlot. Panning by drag comes from PlotInteraction instead.
    m_plot->setInteractions(QCP::iRangeZoom);
    m_plot->setSelectionRectMode(QCP::srmZoom);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_plot->legend->setFont(font());
    // Inset 0 is the legend. Top right holds only until placeLegend picks a corner.
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    // Both y axes are listed, so zooming and dragging move them together with the x axis.
    m_plot->axisRect()->setRangeZoomAxes({m_plot->xAxis}, {m_plot->yAxis, m_plot->yAxis2});
    m_plot->axisRect()->setRangeDragAxes({m_plot->xAxis}, {m_plot->yAxis, m_plot->yAxis2});
    // After the layout, so that the points are chosen for the size the plot is drawn at.
    connect(m_plot, &QCustomPlot::afterLayout, this, &PlotPane::refreshPoints);
    followPalette();
    m_nothing = new QLabel(QStringLiteral("nothing to plot"), m_pages);
    m_nothing->setObjectName(QStringLiteral("lblNothingToPlot"));
    m_nothing->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_plot);
    m_pages->addWidget(m_nothing);
    layout->addWidget(m_pages, 1);
    m_controls << m_pages;

    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("fraExportProgress"));
    auto* progressLayout = new QHBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progressLabel = new QLabel(m_progress);
    m_progressLabel->setObjectName(QStringLiteral("lblExportProgress"));
    m_progressBar = new QProgressBar(m_progress);
    m_progressBar->setObjectName(QStringLiteral("prgExport"));
    m_progressBar->setRange(0, 100);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_progress);
    cancel->setObjectName(QStringLiteral("cmdCancelExport"));
    connect(cancel, &QPushButton::clicked, this, &PlotPane::cancelExport);
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar, 1);
    progressLayout->addWidget(cancel);
    m_progress->hide();
    layout->addWidget(m_progress);
    // One part of the image on each turn of the event loop.
    m_exportTimer = new QTimer(this);
    m_exportTimer->setInterval(0);
    connect(m_exportTimer, &QTimer::timeout, this, &PlotPane::exportStep);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("lblReadout"));
    m_readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_readout);

    // PlotInteraction parents itself to the plot, so it is freed with the plot.
    m_interaction = new PlotInteraction(*m_plot);
    connect(m_interaction, &PlotInteraction::readoutChanged, m_readout, &QLabel::setText);
    connect(m_interaction, &PlotInteraction::resetRequested, this, &PlotPane::resetView);

    connect(m_x, &QComboBox::currentTextChanged, this, &PlotPane::choiceEdited);
    connect(m_y, &QListWidget::itemChanged, this, &PlotPane::choiceEdited);
    connect(m_blocks, &QListWidget::itemChanged, this, &PlotPane::choiceEdited);
    // A tick in the Right y list makes the right axis the user's choice. From then on
    // defaultRightAxis is no longer consulted for it.
    connect(m_rightList, &QListWidget::itemChanged, this, [this] {
        m_choice.right = checkedTexts(*m_rightList);
        m_choice.rightChosen = true;
        m_userChose = true;
        draw();
        resetZoom();
    });
}

void PlotPane::setTableText(const QString& text, const QStringList& symbols)
{
    // The text and symbols are captured by value, so the worker thread uses its own copies.
    read([text, symbols] { return parseTable(text, symbols); });
}

void PlotPane::setTableText(const QByteArray& fileBytes, TextEncoding encoding, const QStringList& symbols)
{
    read([fileBytes, encoding, symbols] {
        return parseTable(QString::fromUtf8(toEditorBytes(fileBytes, encoding)), symbols);
    });
}

void PlotPane::read(std::function<ParsedTable()> parse)
{
    // Replacing m_reading destroys the watcher of an earlier parse still running, so its finished
    // signal never reaches tableRead and only the latest text is drawn.
    m_reading = std::make_unique<QFutureWatcher<ParsedTable>>();
    connect(m_reading.get(), &QFutureWatcherBase::finished, this, &PlotPane::tableRead);
    m_reading->setFuture(QtConcurrent::run(std::move(parse)));
}

void PlotPane::tableRead()
{
    // The plot stays as it is until the image being drawn is complete; the table is taken then.
    if (m_render)
        return;
    // Taken into a local, so m_reading is null afterwards and the watcher is freed when this
    // returns.
    const std::unique_ptr<QFutureWatcher<ParsedTable>> reading = std::move(m_reading);
    // The plottables and series point into the old table's values, so they go before the table is
    // replaced.
    m_plot->clearPlottables();
    m_series.clear();
    m_series.shrink_to_fit();
    const size_t before = valueCount(*m_table);
    *m_table = ParsedTable();
    *m_table = reading->future().takeResult();
    // The cached default right axis belongs to the old table.
    m_defaultRight.reset();
    // Only when much more was let go than is taken: memory given back costs page faults when the next
    // table is read, and a small table leaving gives back little.
    if (before > valueCount(*m_table) + (size_t(1) << 20))
        returnFreedMemory();
    // Once the user has chosen anything, the choice follows to new tables by name. Until then each
    // table gets its own default.
    m_choice = m_userChose ? carriedChoice(m_choice, *m_table) : defaultChoice(*m_table);
    fillControls();
    draw();
    resetZoom();
    Q_EMIT plotted();
}

QStringList PlotPane::rightColumns()
{
    if (m_choice.rightChosen)
        return rightAxis(*m_table, m_choice);
    // The default looks at every value drawn: once for a table and a choice of columns and blocks.
    if (!m_defaultRight || m_defaultRight->y != m_choice.y || m_defaultRight->blocks != m_choice.blocks)
        m_defaultRight = DefaultRight{m_choice.y, m_choice.blocks, rightAxis(*m_table, m_choice)};
    return m_defaultRight->right;
}

void PlotPane::fillControls()
{
    const QStringList columns = m_table->columnNames();
    {
        const QSignalBlocker blocker(m_x);
        m_x->clear();
        m_x->addItems(columns);
        // A choice of x that the table lacks gives index -1, which leaves the box without a
        // current item. The blocker keeps choiceEdited from firing.
        m_x->setCurrentIndex(int(columns.indexOf(m_choice.x)));
    }
    fillCheckList(*m_y, columns, m_choice.y);
    fillCheckList(*m_blocks, m_table->blockNames(), m_choice.blocks);
    // The Right y list offers only the chosen y columns, ticked where they are now on the right.
    fillCheckList(*m_rightList, m_choice.y, rightColumns());
    // Exporting one CSV file per block only makes sense with more than one block.
    m_perBlock->setEnabled(m_table->blocks.size() > 1);
    updateEnabled();
}

void PlotPane::updateEnabled()
{
    for (QWidget* control : std::as_const(m_controls))
        control->setEnabled(!m_render);
    m_blocksButton->setEnabled(!m_render && m_table->blocks.size() > 1);
    m_exportButton->setEnabled(!m_render && !m_table->isEmpty());
}

void PlotPane::choose(const PlotChoice& choice)
{
    m_choice = choice;
    m_userChose = true;
    fillControls();
    draw();
    resetZoom();
}

void PlotPane::choiceEdited()
{
    m_choice.x = m_x->currentText();
    m_choice.y = checkedTexts(*m_y);
    m_choice.blocks = checkedTexts(*m_blocks);
    m_userChose = true;
    // The Right y list is rebuilt because y may have changed. fillCheckList blocks its signals, so
    // this does not loop back.
    fillCheckList(*m_rightList, m_choice.y, rightColumns());
    draw();
    resetZoom();
}

void PlotPane::draw()
{
    m_plot->clearPlottables();
    m_series.clear();
    // Clearing m_pointsKey makes the next layout choose points for the new series even when ranges
    // and size are unchanged.
    m_pointsKey.reset();
    m_right.clear();
    m_readout->clear();
    updateEnabled();
    if (m_table->isEmpty()) {
        m_pages->setCurrentWidget(m_nothing);
        return;
    }
    m_pages->setCurrentWidget(m_plot);
    const QStringList right = rightColumns();
    QHash<QString, QPen> penByName;
    // The main table goes first, with no prefix and comparison 0, so penByName holds its pens
    // before the compared tables look them up by name.
    addCurves(*m_table, right, QString(), 0, penByName);
    for (size_t c = 0; c < m_compared.size(); ++c)
        addCurves(m_compared[c].second, right, m_compared[c].first + QStringLiteral(": "), int(c) + 1,
                  penByName);
    QStringList left;
    for (const QString& column : m_choice.y) {
        // Left holds each chosen column not put on the right by a drawn curve, including chosen
        // columns no block has.
        if (!m_right.contains(column))
            left << column;
    }
    auto labels = [this](const QStringList& columns) {
        QStringList texts;
        for (const QString& column : columns)
            texts << m_table->label(column);
        return texts.join(QStringLiteral(", "));
    };
    m_plot->xAxis->setLabel(m_table->label(m_choice.x));
    m_plot->yAxis->setLabel(labels(left));
    m_plot->yAxis2->setLabel(labels(m_right));
    m_plot->yAxis2->setVisible(!m_right.isEmpty());
    // The readout names the columns, without their units.
    m_plot->setProperty("xColumn", m_choice.x);
    m_plot->setProperty("yColumns", left.join(QStringLiteral(", ")));
    m_plot->setProperty("y2Columns", m_right.join(QStringLiteral(", ")));
    // What a screen reader says of the picture: the curves and what they are drawn against.
    m_plot->setAccessibleDescription(
        QStringLiteral("%1 against %2").arg(curveNames().join(QStringLiteral(", ")), m_choice.x));
    // The legend is shown only with more than one curve, compared tables' curves included.
    m_plot->legend->setVisible(m_plot->plottableCount() > 1);
}

void PlotPane::addCurves(const ParsedTable& table, const QStringList& right, const QString& prefix,
                         int comparison, QHash<QString, QPen>& penByName)
{
    const QList<CurveSpec> curves = curvesFor(table, m_choice);
    QSet<int> blocksDrawn;
    QSet<int> columnsDrawn;
    for (const CurveSpec& spec : curves) {
        blocksDrawn.insert(spec.block);
        // Columns are counted by their place in the choice, as in curvesFor.
        columnsDrawn.insert(int(m_choice.y.indexOf(table.blocks[size_t(spec.block)].columns[spec.yColumn])));
    }
    // Several blocks: each keeps the colour of its place in the table whatever else is drawn, and the
    // columns of a block differ in line style. Past ten colours, the line style changes too. A compared
    // table's curve takes the colour of the curve of the same name, in a line style of its own.
    const bool colourByBlock = blocksDrawn.size() > 1;
    // Line styles mark columns only when several blocks and several columns are drawn. With one
    // block, colours go by column place instead.
    const bool styleByColumn = colourByBlock && columnsDrawn.size() > 1;
    const QList<QColor>& colours = curveColours();
    const QList<Qt::PenStyle>& styles = curveStyles();
    for (const CurveSpec& spec : curves) {
        const TableBlock& block = table.blocks[size_t(spec.block)];
        const QString& column = block.columns[spec.yColumn];
        const bool onRight = right.contains(column);
        if (onRight && !m_right.contains(column))
            m_right << column;
        // The points stay in the table; only a graph with rows that lack x gets a copy.
        Series series;
        const qsizetype rows = block.rowCount();
        const qsizetype stride = block.columnCount();
        // Column views read every stride-th value starting at the column's offset, so the series
        // borrows the block's storage rather than copying it. This is why tableRead clears the
        // series before replacing the table.
        series.x = Column(block.values.data() + spec.xColumn, stride, rows);
        series.y = Column(block.values.data() + spec.yColumn, stride, rows);
        // ordered turns false at the first x smaller than the one before. Equal x values and rows
        // without x do not break it.
        double previous = -std::numeric_limits<double>::infinity();
        bool missingX = false;
        for (qsizetype row = 0; row < rows; ++row) {
            const double x = series.x[row];
            if (std::isnan(x)) {
                missingX = true;
                continue;
            }
            series.ordered = series.ordered && x >= previous;
            previous = x;
            const double y = series.y[row];
            // A row with x but no y counts toward the order, but not toward the points or the
            // ranges.
            if (std::isnan(y))
                continue;
            ++series.points;
            series.lowestX = std::min(series.lowestX, x);
            series.highestX = std::max(series.highestX, x);
            series.lowestY = std::min(series.lowestY, y);
            series.highestY = std::max(series.highestY, y);
        }
        QCPAxis* valueAxis = onRight ? m_plot->yAxis2 : m_plot->yAxis;
        // A QCPGraph needs keys in order. Otherwise a QCPCurve draws the rows in table order.
        if (series.ordered) {
            if (missingX) {
                // A graph needs x in order: a row without x is a gap at the x before it; rows without x
                // before the first x have no place.
                double last = std::numeric_limits<double>::quiet_NaN();
                for (qsizetype row = 0; row < rows; ++row) {
                    const double x = series.x[row];
                    if (!std::isnan(x))
                        last = x;
                    if (std::isnan(last))
                        continue;
                    // For example, x {NaN, 1, NaN, 3} with y {5, 6, 7, 8} gives x {1, 1, 3} and y
                    // {6, NaN, 8}. The first row is dropped, and the third becomes a gap at x 1.
                    series.ownX.push_back(last);
                    series.ownY.push_back(std::isnan(x) ? std::numeric_limits<double>::quiet_NaN()
                                                        : series.y[row]);
                }
                series.x = Column(series.ownX);
                series.y = Column(series.ownY);
            }
            series.plottable = m_plot->addGraph(m_plot->xAxis, valueAxis);
        } else {
            // A QCPCurve built on plot axes registers itself with that plot, which then owns it.
            series.plottable = new QCPCurve(m_plot->xAxis, valueAxis);
        }
        QPen pen;
        const auto same = penByName.constFind(spec.name);
        // A compared curve with a main curve of the same name takes its colour and moves its style
        // on by the comparison's number. For example, solid becomes dashed for the first compared
        // table and dotted for the second.
        if (comparison > 0 && same != penByName.constEnd()) {
            pen = *same;
            pen.setStyle(styles[(styles.indexOf(same->style()) + comparison) % styles.size()]);
        } else {
            const int place = int(m_choice.y.indexOf(column));
            const int colourKey =
                (colourByBlock ? spec.block : place) + (comparison > 0 ? int(penByName.size()) : 0);
            const int tens = colourKey / int(colours.size());
            const int styleKey =
                styleByColumn ? place + tens * int(m_choice.y.size()) + comparison : tens + comparison;
            pen = QPen(colours[colourKey % colours.size()], 1.5, styles[styleKey % styles.size()]);
        }
        if (comparison == 0)
            penByName.insert(spec.name, pen);
        series.plottable->setName(prefix + spec.name);
        // The "column" property names the y column in PlotInteraction's readout.
        series.plottable->setProperty("column", column);
        series.plottable->setPen(pen);
        m_series.push_back(std::move(series));
    }
}

void PlotPane::addComparison(const QString& label, const QByteArray& fileBytes, TextEncoding encoding,
                             const QStringList& symbols)
{
    // One comparison is read at a time. A second call before the first finishes replaces the
    // watcher and the label, and the first result is never taken.
    m_comparingLabel = label;
    m_comparing = std::make_unique<QFutureWatcher<ParsedTable>>();
    connect(m_comparing.get(), &QFutureWatcherBase::finished, this, &PlotPane::comparisonRead);
    m_comparing->setFuture(QtConcurrent::run([fileBytes, encoding, symbols] {
        return parseTable(QString::fromUtf8(toEditorBytes(fileBytes, encoding)), symbols);
    }));
}

void PlotPane::comparisonRead()
{
    if (m_render)
        return; // taken when the image is complete
    const std::unique_ptr<QFutureWatcher<ParsedTable>> reading = std::move(m_comparing);
    ParsedTable table = reading->future().takeResult();
    const auto same = std::find_if(m_compared.begin(), m_compared.end(), [this](const auto& compared) {
        return compared.first == m_comparingLabel;
    });
    // A label already compared is replaced in place, keeping its position and so its place in the
    // drawing order.
    if (same != m_compared.end())
        same->second = std::move(table);
    else
        m_compared.emplace_back(m_comparingLabel, std::move(table));
    draw();
    resetZoom();
    Q_EMIT compared();
}

void PlotPane::removeComparison(const QString& label)
{
    const auto same = std::find_if(m_compared.begin(), m_compared.end(),
                                   [&](const auto& compared) { return compared.first == label; });
    if (same == m_compared.end())
        return;
    m_compared.erase(same);
    draw();
    resetZoom();
    returnFreedMemory();
}

QStringList PlotPane::comparisons() const
{
    QStringList labels;
    for (const auto& compared : m_compared)
        labels << compared.first;
    return labels;
}

void PlotPane::resetZoom()
{
    // From the points in full: the plot holds only those of the last view.
    double lowest[3];
    double highest[3];
    std::fill(std::begin(lowest), std::end(lowest), std::numeric_limits<double>::infinity());
    std::fill(std::begin(highest), std::end(highest), -std::numeric_limits<double>::infinity());
    for (const Series& series : m_series) {
        const int valueAxis = series.plottable->valueAxis() == m_plot->yAxis2 ? 2 : 1;
        lowest[0] = std::min(lowest[0], series.lowestX);
        highest[0] = std::max(highest[0], series.highestX);
        lowest[valueAxis] = std::min(lowest[valueAxis], series.lowestY);
        highest[valueAxis] = std::max(highest[valueAxis], series.highestY);
    }
    m_plot->xAxis->setRange(withMargin(lowest[0], highest[0]));
    m_plot->yAxis->setRange(withMargin(lowest[1], highest[1]));
    m_plot->yAxis2->setRange(withMargin(lowest[2], highest[2]));
    // A full replot, not a queued one, so the layout and refreshPoints run before this returns.
    m_plot->replot();
}

bool PlotPane::legendMoved() const
{
    // The placement becomes free only through PlotInteraction's moveLegend, and resetView sets it
    // back.
    return m_plot->axisRect()->insetLayout()->insetPlacement(0) == QCPLayoutInset::ipFree;
}

void PlotPane::resetView()
{
    m_plot->axisRect()->insetLayout()->setInsetPlacement(0, QCPLayoutInset::ipBorderAligned);
    m_pointsKey.reset(); // the legend's corner is chosen with the points
    resetZoom();
}

void PlotPane::refreshPoints()
{
    const QRect area = m_plot->axisRect()->rect();
    PointsKey key{m_plot->xAxis->range().lower,
                  m_plot->xAxis->range().upper,
                  m_plot->yAxis->range().lower,
                  m_plot->yAxis->range().upper,
                  m_plot->yAxis2->range().lower,
                  m_plot->yAxis2->range().upper,
                  area.width(),
                  area.height()};
    // An image is drawn at its own size: its points are chosen for as many pixels.
    if (m_exportSize.isValid() && m_plot->width() > 0 && m_plot->height() > 0) {
        // For example, axes 700 pixels wide in a plot 800 wide, saved at 1600, give a key width of
        // 1400.
        key.width = std::max(key.width, key.width * m_exportSize.width() / m_plot->width());
        key.height = std::max(key.height, key.height * m_exportSize.height() / m_plot->height());
    }
    // At least one pixel, so the divisions below never divide by zero.
    key.width = std::max(key.width, 1);
    key.height = std::max(key.height, 1);
    if (m_pointsKey == key)
        return;
    m_pointsKey = key;
    // The points of each curve are chosen side by side: the choice only reads the table, and writes to
    // its own curve's list.
    const QCPRange x = m_plot->xAxis->range();
    std::vector<PathView> views(m_series.size());
    for (size_t s = 0; s < m_series.size(); ++s) {
        const QCPRange y = m_series[s].plottable->valueAxis()->range();
        // The last two fields are the data size of one pixel on each axis of that series.
        views[s] = PathView{x.lower, x.upper, y.lower, y.upper, x.size() / key.width, y.size() / key.height};
    }
    std::vector<QVector<QCPGraphData>> graphPoints(m_series.size());
    std::vector<QVector<QCPCurveData>> curvePoints(m_series.size());
    auto choosePoints = [&](size_t s) {
        Series& series = m_series[s];
        if (series.ordered) {
            // A series' first choice runs without the extremes index. From the second on, an index
            // matching y's size is built once and reused; until it matches, nullptr is passed.
            if (series.chosenOnce && series.extremes.size() != series.y.size)
                series.extremes = ExtremesIndex(series.y);
            series.chosenOnce = true;
            const std::vector<qsizetype> kept =
                decimateOrdered(series.x, series.y, x.lower, x.upper, key.width,
                                series.extremes.size() == series.y.size ? &series.extremes : nullptr);
            QVector<QCPGraphData>& points = graphPoints[s];
            points.reserve(qsizetype(kept.size()));
            for (qsizetype i : kept)
                points.append(QCPGraphData(series.x[i], series.y[i]));
        } else {
            const std::vector<qsizetype> kept = decimatePath(series.x, series.y, views[s]);
            QVector<QCPCurveData>& points = curvePoints[s];
            points.reserve(qsizetype(kept.size()));
            constexpr double none = std::numeric_limits<double>::quiet_NaN();
            for (qsizetype i = 0; i < qsizetype(kept.size()); ++i) {
                const qsizetype at = kept[size_t(i)];
                // A gapIndex entry becomes a NaN point, which breaks the line. The running key i
                // keeps the curve in path order.
                points.append(at == gapIndex ? QCPCurveData(double(i), none, none)
                                             : QCPCurveData(double(i), series.x[at], series.y[at]));
            }
        }
    };
    std::vector<size_t> order(m_series.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // blockingMap runs the choices on the thread pool and waits. Each task writes only its own
    // series and its own slot of vectors sized beforehand, and the plot is touched only back on
    // this thread.
    QtConcurrent::blockingMap(order, [&](size_t s) { choosePoints(s); });
    for (size_t s = 0; s < m_series.size(); ++s) {
        if (m_series[s].ordered)
            static_cast<QCPGraph*>(m_series[s].plottable)->data()->set(graphPoints[s], true);
        else
            static_cast<QCPCurve*>(m_series[s].plottable)->data()->set(curvePoints[s], true);
    }
    // The legend is placed after the new points are set, so the corner counts see them.
    placeLegend();
}

void PlotPane::placeLegend()
{
    // The legend goes in the corner of the plot where the fewest points are drawn, over a see-through
    // background, unless the user has put it somewhere.
    if (!m_plot->legend->visible())
        return;
    const QRect area = m_plot->axisRect()->rect();
    const QSize size = m_plot->legend->minimumOuterSizeHint();
    QCPLayoutInset* inset = m_plot->axisRect()->insetLayout();
    if (legendMoved()) {
        // Kept inside the axes when they shrink or the legend grows.
        const QRect inner = inset->rect();
        const QRectF at = inset->insetRect(0);
        // The largest fraction at which the legend still fits. For example, an inner width of 400
        // and a legend 100 wide give 0.75.
        const double right = inner.width() > size.width() ? 1 - double(size.width()) / inner.width() : 0;
        const double bottom = inner.height() > size.height() ? 1 - double(size.height()) / inner.height() : 0;
        const QRectF kept(std::min(at.x(), right), std::min(at.y(), bottom), 0, 0);
        if (kept != at) {
            inset->setInsetRect(0, kept);
            inset->update(QCPLayoutElement::upLayout);
        }
        return;
    }
    const Qt::Alignment corners[] = {Qt::AlignTop | Qt::AlignRight, Qt::AlignTop | Qt::AlignLeft,
                                     Qt::AlignBottom | Qt::AlignRight, Qt::AlignBottom | Qt::AlignLeft};
    qsizetype counts[4] = {};
    QRectF boxes[4];
    for (int c = 0; c < 4; ++c) {
        const double left = (corners[c] & Qt::AlignLeft) ? area.left() : area.right() - size.width();
        const double top = (corners[c] & Qt::AlignTop) ? area.top() : area.bottom() - size.height();
        boxes[c] = QRectF(left, top, size.width(), size.height());
    }
    for (int i = 0; i < m_plot->plottableCount(); ++i) {
        QCPAbstractPlottable* plottable = m_plot->plottable(i);
        QCPPlottableInterface1D* data = plottable->interface1D();
        if (!data)
            continue;
        // Counts the points now drawn, after thinning, so the cost grows with the drawing, not the
        // table.
        for (int p = 0; p < data->dataCount(); ++p) {
            const QPointF at(plottable->keyAxis()->coordToPixel(data->dataMainKey(p)),
                             plottable->valueAxis()->coordToPixel(data->dataMainValue(p)));
            for (int c = 0; c < 4; ++c) {
                if (boxes[c].contains(at))
                    ++counts[c];
            }
        }
    }
    // min_element takes the first of equal counts, so top right wins a tie, for example when no
    // points are drawn.
    const int best = int(std::min_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    if (inset->insetAlignment(0) != corners[best]) {
        inset->setInsetAlignment(0, corners[best]);
        inset->update(QCPLayoutElement::upLayout); // in this drawing already
    }
}

void PlotPane::followPalette()
{
    // The plot takes the window's colours, so that it reads in a dark theme as in a light one.
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    QColor grid = text;
    // An alpha of 50 out of 255 keeps the grid faint against either background.
    grid.setAlpha(50);
    m_plot->setBackground(base);
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis, m_plot->yAxis2}) {
        axis->setBasePen(QPen(text));
        axis->setTickPen(QPen(text));
        axis->setSubTickPen(QPen(text));
        axis->setLabelColor(text);
        axis->setTickLabelColor(text);
        axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    QColor legendBackground = base;
    // An alpha of 200 lets curves behind the legend show through faintly.
    legendBackground.setAlpha(200);
    m_plot->legend->setBrush(legendBackground);
    m_plot->legend->setBorderPen(QPen(grid));
    m_plot->legend->setTextColor(text);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void PlotPane::changeEvent(QEvent* event)
{
    // Style changes are followed too, since a new style can bring a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followPalette();
    QWidget::changeEvent(event);
}

void PlotPane::setExportSize(QSize size)
{
    m_exportSize = size;
    if (size.isValid()) {
        // With a valid size, the points are chosen for the image's pixels now, before it is drawn.
        refreshPoints();
        return;
    }
    // Drawn at another size, the plot's layout is the image's until it is laid out again for the screen.
    m_pointsKey.reset();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

QStringList PlotPane::curveNames() const
{
    QStringList names;
    for (int i = 0; i < m_plot->plottableCount(); ++i)
        names << m_plot->plottable(i)->name();
    return names;
}

QList<qsizetype> PlotPane::pointCounts() const
{
    QList<qsizetype> counts;
    for (const Series& series : m_series)
        counts << series.points;
    return counts;
}

QList<qsizetype> PlotPane::drawnPointCounts() const
{
    QList<qsizetype> counts;
    for (int i = 0; i < m_plot->plottableCount(); ++i)
        counts << m_plot->plottable(i)->interface1D()->dataCount();
    return counts;
}

QString PlotPane::readout() const
{
    return m_readout->text();
}

QSize PlotPane::screenSize() const
{
    const QSize size = m_plot->size();
    // A plot not laid out yet, or 16 pixels or less on a side, offers 800×600 instead.
    return size.width() > 16 && size.height() > 16 ? size : QSize(800, 600);
}

QPixmap PlotPane::toPixmap(QSize size)
{
    // The plot is drawn at the image's size for this call and set back to the screen afterwards.
    setExportSize(size);
    const QPixmap pixmap = m_plot->toPixmap(size.width(), size.height());
    setExportSize({});
    return pixmap;
}

void PlotPane::saveImage(const QString& fileName, QSize size)
{
    setExportSize(size);
    // The screen size is restored even when saving throws, and the exception is then passed on.
    try {
        kelvane::saveImage(*m_plot, fileName, size);
    } catch (...) {
        setExportSize({});
        throw;
    }
    setExportSize({});
}

template <typename F> void PlotPane::command(F&& body)
{
    try {
        body();
    } catch (const FailureError& error) {
        reportFailure(error.failure());
    }
}

void PlotPane::reportFailure(const Failure& failure)
{
    showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in plot procedures"), failure));
}

void PlotPane::exportImage()
{
    // One image at a time, and none of an empty table.
    if (m_render || m_table->isEmpty())
        return;
    command([this] {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Save Image");
        spec.filter =
            QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf");
        spec.filterIndex = m_imageFilter;
        spec.fileName = m_imageFile;
        spec.overwritePrompt = true;
        spec.addFilterSuffix = true;
        const auto chosen = m_dialogs.chooseSaveFile(spec);
        if (!chosen)
            return;
        m_imageFile = chosen->name;
        m_imageFilter = chosen->filterIndex;
        // The size last saved is offered again. The first time it is the plot's size on screen.
        const auto size = askImageSize(m_imageSize.isValid() ? m_imageSize : screenSize());
        if (!size)
            return;
        m_imageSize = *size;
        // While m_render exists, controls are disabled and tables read meanwhile wait (tableRead,
        // comparisonRead).
        m_render = std::make_unique<ImageRender>(*m_plot, chosen->name, *size);
        setExportSize(*size);
        m_progressLabel->setText(QStringLiteral("Saving %1").arg(QFileInfo(chosen->name).fileName()));
        m_progressBar->setValue(0);
        m_progress->show();
        updateEnabled();
        // The zero-interval timer calls exportStep on each turn of the event loop, so the window
        // keeps answering between parts.
        m_exportTimer->start();
    });
}

void PlotPane::exportStep()
{
    if (!m_render)
        return;
    std::optional<Failure> failure;
    try {
        // step returns false while parts remain, and true once the image is complete.
        if (!m_render->step()) {
            m_progressBar->setValue(m_render->percent());
            return;
        }
    } catch (const FailureError& error) {
        failure = error.failure();
    } catch (const std::bad_alloc&) {
        failure = Failure{7, QStringLiteral("Out of memory")};
    }
    // The render is dropped on success and failure alike, before any error is shown.
    m_render.reset();
    if (failure)
        reportFailure(*failure);
    endExport();
}

void PlotPane::cancelExport()
{
    if (!m_render)
        return;
    // Dropping the render discards the image unwritten, as the destructor's comment says.
    m_render.reset();
    endExport();
}

void PlotPane::endExport()
{
    setExportSize({});
    m_exportTimer->stop();
    m_progress->hide();
    updateEnabled();
    Q_EMIT exportEnded();
    // A table that came meanwhile is drawn now.
    if (m_reading && m_reading->isFinished())
        tableRead();
    if (m_comparing && m_comparing->isFinished())
        comparisonRead();
}

void PlotPane::copyImage()
{
    // Copied at the size on screen, with the points already chosen for it.
    QGuiApplication::clipboard()->setPixmap(m_plot->toPixmap(m_plot->width(), m_plot->height()));
}

void PlotPane::exportCsv()
{
    command([this] {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Export CSV");
        spec.filter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
        spec.filterIndex = m_csvFilter;
        spec.fileName = m_csvFile;
        spec.overwritePrompt = true;
        spec.addFilterSuffix = true;
        const auto chosen = m_dialogs.chooseSaveFile(spec);
        if (!chosen)
            return;
        m_csvFile = chosen->name;
        m_csvFilter = chosen->filterIndex;
        writeFileSafely(chosen->name,
                        m_table->blocks.size() == 1 ? blockCsv(m_table->blocks.front()) : tableCsv(*m_table));
    });
}

void PlotPane::exportCsvPerBlock()
{
    command([this] {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Export CSV, One File per Block");
        spec.filter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
        spec.filterIndex = m_csvFilter;
        spec.fileName = m_csvFile;
        spec.addFilterSuffix = true; // the chosen name itself is not written: the question comes below
        const auto chosen = m_dialogs.chooseSaveFile(spec);
        if (!chosen)
            return;
        m_csvFile = chosen->name;
        m_csvFilter = chosen->filterIndex;
        QStringList names;
        QStringList existing;
        for (size_t i = 0; i < m_table->blocks.size(); ++i) {
            // One name per block, derived from the chosen name, the block's index and its name.
            names << blockCsvFileName(chosen->name, int(i), m_table->blocks[i].name);
            if (QFileInfo::exists(names.back()))
                existing << QFileInfo(names.back()).fileName();
        }
        // Every file that would be replaced is named, and nothing is replaced unless the user says so.
        if (!existing.isEmpty()) {
            const QString question = QStringLiteral("Some of these files exist already: %1. Replace them?")
                                         .arg(existing.join(QStringLiteral(", ")));
            // No is the default button, so a hasty Enter replaces nothing.
            if (m_dialogs.message({applicationTitle(),
                                   MessageIcon::Question,
                                   question,
                                   {Button::Yes, Button::No},
                                   Button::No}) != Button::Yes)
                return;
        }
        // Writing begins only after every name is known and the user has agreed to any
        // replacement.
        for (size_t i = 0; i < m_table->blocks.size(); ++i)
            writeFileSafely(names[qsizetype(i)], blockCsv(m_table->blocks[i]));
    });
}

} // namespace kelvane
