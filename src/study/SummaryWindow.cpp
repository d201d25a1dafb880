/*
 * Shows a StudySummary as a table with a row per case and as a plot of one figure against one
 * parameter, with a curve per value of another. The summary's cleared signal rebuilds the whole
 * table and the three plot choices through refill, and rowChanged fills one row's figure cells
 * through updateRow. Both restart a short single-shot timer instead of drawing at once, so a burst
 * of rows leads to one replot; a user choice, choosePlot and the plot pane's own request draw at
 * once. Export CSV writes the summary's csv() to a file the user picks.
 */
#include "study/SummaryWindow.h"

#include "core/Dialogs.h"
#include "core/Messages.h"
#include "core/Named.h"
#include "core/SafeFile.h"
#include "plot/PlotPane.h"
#include "study/Study.h"
#include "study/StudySummary.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace kelvane {

SummaryWindow::SummaryWindow(StudySummary& summary, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_summary(summary), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmStudySummary"));
    setWindowTitle(QStringLiteral("Study Summary"));
    auto* layout = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    m_x = named(new QComboBox(this), "cmbX");
    m_curves = named(new QComboBox(this), "cmbCurves");
    m_figure = named(new QComboBox(this), "cmbFigure");
    controls->addWidget(new QLabel(QStringLiteral("Plot"), this));
    controls->addWidget(m_figure);
    controls->addWidget(new QLabel(QStringLiteral("against"), this));
    controls->addWidget(m_x);
    controls->addWidget(new QLabel(QStringLiteral("a curve per"), this));
    controls->addWidget(m_curves);
    controls->addStretch(1);
    auto* exportButton = named(new QPushButton(QStringLiteral("&Export CSV..."), this), "cmdExportCsv");
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &SummaryWindow::exportCsv);
    controls->addWidget(exportButton);
    layout->addLayout(controls);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_table = named(new QTableWidget(splitter), "tblSummary");
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_plot = named(new PlotPane(m_dialogs, splitter), "plotSummary");
    splitter->addWidget(m_table);
    splitter->addWidget(m_plot);
    layout->addWidget(splitter, 1);

    // Rows come in one by one; the plot is drawn again once they pause.
    m_replot = new QTimer(this);
    // start() on a running timer restarts it, so ten rows arriving 50 ms apart give a single
    // replot, 150 ms after the tenth.
    m_replot->setSingleShot(true);
    m_replot->setInterval(150);
    connect(m_replot, &QTimer::timeout, this, &SummaryWindow::replot);
    for (QComboBox* combo : {m_x, m_curves, m_figure})
        connect(combo, &QComboBox::activated, this, &SummaryWindow::replot);
    connect(&m_summary, &StudySummary::rowChanged, this, &SummaryWindow::updateRow);
    connect(&m_summary, &StudySummary::cleared, this, &SummaryWindow::refill);
    connect(m_plot, &PlotPane::replotRequested, this, &SummaryWindow::replot);
    refill();
    resize(1000, 600);
}

void SummaryWindow::refill()
{
    const QStringList& parameters = m_summary.parameters();
    QStringList header{QStringLiteral("Case")};
    header << parameters;
    for (const FigureChoice& figure : m_summary.figures())
        header << figure.caption();
    m_table->clear();
    m_table->setColumnCount(int(header.size()));
    m_table->setHorizontalHeaderLabels(header);
    // The row and column counts are set before updateRow runs, so its shape check passes and it
    // does not call refill again.
    m_table->setRowCount(m_summary.caseCount());
    for (int c = 0; c < m_summary.caseCount(); ++c) {
        // Cases are numbered from 1 here.
        m_table->setItem(c, 0, new QTableWidgetItem(QString::number(c + 1)));
        const QStringList& values = m_summary.valuesOf(c);
        for (int p = 0; p < values.size(); ++p)
            m_table->setItem(c, p + 1, new QTableWidgetItem(values[p]));
        updateRow(c);
    }
    // Keeps each combo's previous position when it still exists. Otherwise x and the figure take
    // the first entry, and curves, with two or more parameters, takes the second parameter: index
    // 2, after "(one curve)" and the first parameter. Item data is the index into the list, or -1
    // for one curve.
    const auto fill = [](QComboBox* combo, const QStringList& items, bool withNone) {
        const int current = combo->currentIndex();
        combo->clear();
        if (withNone)
            combo->addItem(QStringLiteral("(one curve)"), -1);
        for (int i = 0; i < items.size(); ++i)
            combo->addItem(items[i], i);
        combo->setCurrentIndex(
            current >= 0 && current < combo->count() ? current : (withNone && items.size() > 1 ? 2 : 0));
    };
    QStringList figures;
    for (const FigureChoice& figure : m_summary.figures())
        figures << figure.caption();
    fill(m_x, parameters, false);
    fill(m_curves, parameters, true);
    fill(m_figure, figures, false);
    m_replot->start();
}

void SummaryWindow::updateRow(int caseIndex)
{
    // If the summary's shape no longer matches the table, the whole table is refilled instead,
    // which also covers this row.
    if (m_table->rowCount() != m_summary.caseCount() ||
        m_table->columnCount() != 1 + m_summary.parameters().size() + m_summary.figures().size()) {
        refill();
        return;
    }
    const QList<double> figures = m_summary.figuresOf(caseIndex);
    const QString problem = m_summary.problemOf(caseIndex);
    const int first = 1 + int(m_summary.parameters().size());
    for (int f = 0; f < m_summary.figures().size(); ++f) {
        QString text;
        // A known figure shows with 8 significant digits (2/3 as 0.66666667) and NaN as "-"; a
        // case with no figures shows its problem in every figure cell; otherwise the cell stays
        // empty.
        if (f < figures.size())
            text = std::isnan(figures[f]) ? QStringLiteral("-") : QString::number(figures[f], 'g', 8);
        else if (!problem.isEmpty())
            text = problem;
        m_table->setItem(caseIndex, first + f, new QTableWidgetItem(text));
    }
    m_replot->start();
}

void SummaryWindow::choosePlot(int xParameter, int curveParameter, int figure)
{
    // findData gives -1 for an index that is not offered, which clears that combo; replot then
    // reads no data and uses -1.
    m_x->setCurrentIndex(m_x->findData(xParameter));
    m_curves->setCurrentIndex(m_curves->findData(curveParameter));
    m_figure->setCurrentIndex(m_figure->findData(figure));
    replot();
}

void SummaryWindow::replot()
{
    // Stopping the timer drops a pending redraw that this one makes unneeded.
    m_replot->stop();
    const int x = m_x->currentData().isValid() ? m_x->currentData().toInt() : -1;
    const int curves = m_curves->currentData().isValid() ? m_curves->currentData().toInt() : -1;
    const int figure = m_figure->currentData().isValid() ? m_figure->currentData().toInt() : -1;
    // Choosing the same parameter for x and for curves gives one curve, since a curve index below
    // zero means one block.
    m_plot->setTableText(m_summary.plotText(x, curves == x ? -1 : curves, figure), {});
}

void SummaryWindow::exportCsv()
{
    // The last file written is offered as the starting file.
    const auto file = m_dialogs.saveFile({QStringLiteral("Export CSV"),
                                          QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"), 1,
                                          m_csvFile, true, true});
    if (!file)
        return;
    try {
        writeFileSafely(*file, m_summary.csv());
        // Remembered only after a successful write.
        m_csvFile = *file;
    } catch (const FailureError& error) {
        showError(m_dialogs, QStringLiteral("could not write %1\n%2")
                                 .arg(QDir::toNativeSeparators(*file), error.failure().description));
    }
}

} // namespace kelvane
