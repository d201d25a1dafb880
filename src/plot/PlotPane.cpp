#include "plot/PlotPane.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/TextFile.h"
#include "plot/CsvExport.h"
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
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace kelvane {

namespace {

// Colours that stay apart on white and in print.
const QList<QColor>& curveColours()
{
    static const QList<QColor> colours{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                       QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                       QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                       QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                       QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    return colours;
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
    const QSignalBlocker blocker(&list);
    list.clear();
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, &list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
}

// A button that opens a list of check boxes, which stays open while the user ticks several.
QListWidget* addCheckListButton(QToolButton* button, const char* listName)
{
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
    return plot ? new QAccessibleWidget(plot, QAccessible::Chart) : nullptr;
}

void installPlotAccessible()
{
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
    askImageSize = [this](QSize initial) { return kelvane::askImageSize(this, initial); };
    createControls();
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
    m_controls << xLabel << m_x;

    auto* yButton = new QToolButton(this);
    yButton->setObjectName(QStringLiteral("cmdPlotY"));
    yButton->setText(QStringLiteral("&y"));
    yButton->setToolTip(QStringLiteral("The columns drawn against x"));
    m_y = addCheckListButton(yButton, "lstPlotY");
    bar->addWidget(yButton);
    m_controls << yButton;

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
    reset->setToolTip(QStringLiteral("Show every point again (or double-click the plot)"));
    connect(reset, &QToolButton::clicked, this, &PlotPane::resetZoom);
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
    m_plot->setInteractions(QCP::iRangeZoom);
    m_plot->setSelectionRectMode(QCP::srmZoom);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    m_plot->setNoAntialiasingOnDrag(true);
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_plot->legend->setFont(font());
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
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

    m_interaction = new PlotInteraction(*m_plot);
    connect(m_interaction, &PlotInteraction::readoutChanged, m_readout, &QLabel::setText);
    connect(m_interaction, &PlotInteraction::resetRequested, this, &PlotPane::resetZoom);

    connect(m_x, &QComboBox::currentTextChanged, this, &PlotPane::choiceEdited);
    connect(m_y, &QListWidget::itemChanged, this, &PlotPane::choiceEdited);
    connect(m_blocks, &QListWidget::itemChanged, this, &PlotPane::choiceEdited);
}

void PlotPane::setTableText(const QString& text, const QStringList& symbols)
{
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
    m_reading = std::make_unique<QFutureWatcher<ParsedTable>>();
    connect(m_reading.get(), &QFutureWatcherBase::finished, this, &PlotPane::tableRead);
    m_reading->setFuture(QtConcurrent::run(std::move(parse)));
}

void PlotPane::tableRead()
{
    // The plot stays as it is until the image being drawn is complete; the table is taken then.
    if (m_render)
        return;
    const std::unique_ptr<QFutureWatcher<ParsedTable>> reading = std::move(m_reading);
    *m_table = reading->future().takeResult();
    m_choice = m_userChose ? carriedChoice(m_choice, *m_table) : defaultChoice(*m_table);
    fillControls();
    draw();
    resetZoom();
    Q_EMIT plotted();
}

void PlotPane::fillControls()
{
    const QStringList columns = m_table->columnNames();
    {
        const QSignalBlocker blocker(m_x);
        m_x->clear();
        m_x->addItems(columns);
        m_x->setCurrentIndex(int(columns.indexOf(m_choice.x)));
    }
    fillCheckList(*m_y, columns, m_choice.y);
    fillCheckList(*m_blocks, m_table->blockNames(), m_choice.blocks);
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
    draw();
    resetZoom();
}

void PlotPane::draw()
{
    m_plot->clearPlottables();
    m_readout->clear();
    updateEnabled();
    if (m_table->isEmpty()) {
        m_pages->setCurrentWidget(m_nothing);
        return;
    }
    m_pages->setCurrentWidget(m_plot);
    const QList<CurveSpec> curves = curvesFor(*m_table, m_choice);
    const QList<QColor>& colours = curveColours();
    for (qsizetype i = 0; i < curves.size(); ++i) {
        const CurveSpec& spec = curves[i];
        const TableBlock& block = m_table->blocks[size_t(spec.block)];
        QCPAbstractPlottable* plottable = nullptr;
        // A graph draws fast at any size but needs x in order; a curve keeps the table's order.
        QVector<QCPGraphData> points;
        points.reserve(block.rowCount());
        bool ordered = true;
        for (qsizetype row = 0; row < block.rowCount(); ++row) {
            const double x = block.value(row, spec.xColumn);
            const double y = block.value(row, spec.yColumn);
            if (std::isnan(x) || std::isnan(y))
                continue;
            if (!points.isEmpty() && x < points.back().key)
                ordered = false;
            points.append(QCPGraphData(x, y));
        }
        if (ordered) {
            auto* graph = m_plot->addGraph();
            graph->data()->set(points, true);
            plottable = graph;
        } else {
            QVector<QCPCurveData> curvePoints;
            curvePoints.reserve(points.size());
            for (qsizetype p = 0; p < points.size(); ++p)
                curvePoints.append(QCPCurveData(double(p), points[p].key, points[p].value));
            auto* curve = new QCPCurve(m_plot->xAxis, m_plot->yAxis);
            curve->data()->set(curvePoints, true);
            plottable = curve;
        }
        plottable->setName(spec.name);
        plottable->setProperty("column", block.columns[spec.yColumn]);
        plottable->setPen(QPen(colours[i % colours.size()], 1.5));
    }
    m_plot->xAxis->setLabel(m_choice.x);
    m_plot->yAxis->setLabel(m_choice.y.size() == 1 ? m_choice.y.first() : QString());
    // What a screen reader says of the picture: the curves and what they are drawn against.
    QStringList names;
    for (const CurveSpec& spec : curves)
        names << spec.name;
    m_plot->setAccessibleDescription(
        QStringLiteral("%1 against %2").arg(names.join(QStringLiteral(", ")), m_choice.x));
    m_plot->legend->setVisible(curves.size() > 1);
}

void PlotPane::resetZoom()
{
    m_plot->rescaleAxes();
    // A flat curve still gets a range to show it in.
    for (QCPAxis* axis : {m_plot->xAxis, m_plot->yAxis}) {
        const QCPRange range = axis->range();
        if (range.size() == 0)
            axis->setRange(range.lower - 1, range.upper + 1);
    }
    m_plot->replot();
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
    return size.width() > 16 && size.height() > 16 ? size : QSize(800, 600);
}

void PlotPane::saveImage(const QString& fileName, QSize size)
{
    kelvane::saveImage(*m_plot, fileName, size);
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
        const auto size = askImageSize(m_imageSize.isValid() ? m_imageSize : screenSize());
        if (!size)
            return;
        m_imageSize = *size;
        m_render = std::make_unique<ImageRender>(*m_plot, chosen->name, *size);
        m_progressLabel->setText(QStringLiteral("Saving %1").arg(QFileInfo(chosen->name).fileName()));
        m_progressBar->setValue(0);
        m_progress->show();
        updateEnabled();
        m_exportTimer->start();
    });
}

void PlotPane::exportStep()
{
    if (!m_render)
        return;
    std::optional<Failure> failure;
    try {
        if (!m_render->step()) {
            m_progressBar->setValue(m_render->percent());
            return;
        }
    } catch (const FailureError& error) {
        failure = error.failure();
    } catch (const std::bad_alloc&) {
        failure = Failure{7, QStringLiteral("Out of memory")};
    }
    m_render.reset();
    if (failure)
        reportFailure(*failure);
    endExport();
}

void PlotPane::cancelExport()
{
    if (!m_render)
        return;
    m_render.reset();
    endExport();
}

void PlotPane::endExport()
{
    m_exportTimer->stop();
    m_progress->hide();
    updateEnabled();
    Q_EMIT exportEnded();
    // A table that came meanwhile is drawn now.
    if (m_reading && m_reading->isFinished())
        tableRead();
}

void PlotPane::copyImage()
{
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
            names << blockCsvFileName(chosen->name, int(i), m_table->blocks[i].name);
            if (QFileInfo::exists(names.back()))
                existing << QFileInfo(names.back()).fileName();
        }
        // Every file that would be replaced is named, and nothing is replaced unless the user says so.
        if (!existing.isEmpty()) {
            const QString question = QStringLiteral("Some of these files exist already: %1. Replace them?")
                                         .arg(existing.join(QStringLiteral(", ")));
            if (m_dialogs.message({applicationTitle(),
                                   MessageIcon::Question,
                                   question,
                                   {Button::Yes, Button::No},
                                   Button::No}) != Button::Yes)
                return;
        }
        for (size_t i = 0; i < m_table->blocks.size(); ++i)
            writeFileSafely(names[qsizetype(i)], blockCsv(m_table->blocks[i]));
    });
}

} // namespace kelvane
