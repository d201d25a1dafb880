/*
 * Builds and drives the parameter study window. It shows a table of the problem's parameters with
 * the values to try, the combination rule, the summary's tabulation and figure choices, the list
 * of cases with their states, and the Run, Stop and Summary buttons. Changes in the controls go
 * through edited(), which turns the whole form into a StudyDefinition via editedDefinition() and
 * hands it to the Study; the Study's casesChanged and caseChanged signals come back into fillCases
 * and updateCase. fillFromStudy writes a loaded definition into the controls, and the m_filling
 * flag keeps those programmatic changes from being sent back as edits. While the batch is active,
 * edits are not passed on, and Run first pushes the current form so the run uses what the controls
 * show.
 */
#include "study/StudyWindow.h"

#include "core/BringToFront.h"
#include "core/Dialogs.h"
#include "core/Messages.h"
#include "core/Named.h"
#include "post/Tabulation.h"
#include "study/StudySummary.h"
#include "study/SummaryWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Every button in the window is made here with auto-default off, so a button does not become the
// default button when it takes focus.
QPushButton* button(const char* objectName, const QString& caption, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), objectName);
    b->setAutoDefault(false);
    return b;
}

// Column indexes of the parameters table; editedDefinition and fillFromStudy both rely on this
// order, and KindColumn holds a combo box cell widget instead of an item.
enum ParameterColumn { NameColumn, OwnColumn, KindColumn, ValuesColumn };

} // namespace

// m_dialogs is declared before m_study, so it is already built when the Study is given it;
// updateButtons at the end sets the buttons and the runs-on line before any signal arrives.
StudyWindow::StudyWindow(Settings& settings, Dialogs& dialogs, TempNames& names,
                         std::function<BatchRequest()> request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs, this), m_request(std::move(request)),
      m_study(new Study(settings, m_dialogs, names, this))
{
    setObjectName(QStringLiteral("frmStudy"));
    setWindowTitle(studyTitle());
    buildControls();
    connect(m_study, &Study::casesChanged, this, &StudyWindow::fillCases);
    connect(m_study, &Study::caseChanged, this, &StudyWindow::updateCase);
    connect(&m_study->batch(), &BatchRun::activeChanged, this, &StudyWindow::updateButtons);
    updateButtons();
}

StudyWindow::~StudyWindow() = default;

void StudyWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_problem = named(new QLabel(this), "lblProblem");
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(m_problem, 1);
    auto* open = button("cmdOpenStudy", QStringLiteral("&Open Study..."), this);
    connect(open, &QPushButton::clicked, this, &StudyWindow::openStudy);
    top->addWidget(open);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* upper = new QWidget(splitter);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(buildParameters(), 3);
    upperLayout->addWidget(buildSummaryChoices(), 2);
    splitter->addWidget(upper);

    m_cases = named(new QTableWidget(splitter), "tblCases");
    m_cases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cases->verticalHeader()->hide();
    m_cases->setSelectionBehavior(QAbstractItemView::SelectRows);
    splitter->addWidget(m_cases);
    layout->addWidget(splitter, 1);

    m_runsOn = named(new QLabel(this), "lblRunsOn");
    layout->addWidget(m_runsOn);
    auto* buttons = new QHBoxLayout;
    m_run = button("cmdRun", QStringLiteral("&Run"), this);
    m_stop = button("cmdStop", QStringLiteral("S&top"), this);
    auto* summary = button("cmdSummary", QStringLiteral("Su&mmary"), this);
    auto* close = button("cmdClose", QStringLiteral("&Close"), this);
    connect(m_run, &QPushButton::clicked, this, &StudyWindow::run);
    // Stop ends both the batch runs and any tabulations and table readings the summary still has
    // going.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_study->batch().stopAll();
        m_study->summary().stop();
    });
    connect(summary, &QPushButton::clicked, this, &StudyWindow::showSummary);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_run);
    buttons->addWidget(m_stop);
    buttons->addWidget(summary);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(900, 640);
}

QWidget* StudyWindow::buildParameters()
{
    auto* box = named(new QGroupBox(QStringLiteral("&Parameters"), this), "fraParameters");
    auto* layout = new QVBoxLayout(box);
    m_parameters = named(new QTableWidget(0, 4, box), "tblParameters");
    m_parameters->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Own value"),
                                             QStringLiteral("Values as"), QStringLiteral("Values")});
    m_parameters->horizontalHeader()->setStretchLastSection(true);
    m_parameters->verticalHeader()->hide();
    // Every cell change, including the setItem calls made by fillFromStudy, emits cellChanged;
    // edited() drops the programmatic ones through m_filling.
    connect(m_parameters, &QTableWidget::cellChanged, this, [this] { edited(); });
    layout->addWidget(m_parameters, 1);
    auto* form = new QFormLayout;
    m_combination = named(new QComboBox(box), "cmbCombination");
    // The item data, not the position, carries the Combination value, so fillFromStudy can find
    // the entry with findData.
    m_combination->addItem(QStringLiteral("Every combination"), int(Combination::Grid));
    m_combination->addItem(QStringLiteral("One at a time"), int(Combination::OneAtATime));
    m_combination->addItem(QStringLiteral("Paired lists"), int(Combination::Paired));
    connect(m_combination, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    form->addRow(QStringLiteral("Com&bination:"), m_combination);
    m_count = named(new QLabel(box), "lblCases");
    form->addRow(QStringLiteral("Cases:"), m_count);
    layout->addLayout(form);
    return box;
}

QWidget* StudyWindow::buildSummaryChoices()
{
    auto* box = named(new QGroupBox(QStringLiteral("Summary"), this), "fraSummary");
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    m_table = named(new QComboBox(box), "cmbTable");
    m_table->addItem(QStringLiteral("Static"), int(TabulationOptions::Table::Static));
    m_table->addItem(QStringLiteral("Time Series"), int(TabulationOptions::Table::TimeSeries));
    m_table->addItem(QStringLiteral("Snapshot"), int(TabulationOptions::Table::Snapshot));
    m_local = named(new QRadioButton(QStringLiteral("local"), box), "optLocal");
    m_global = named(new QRadioButton(QStringLiteral("global"), box), "optGlobal");
    m_local->setChecked(true);
    m_totals = named(new QCheckBox(QStringLiteral("totals"), box), "chkTotals");
    row->addWidget(m_table);
    row->addWidget(m_local);
    row->addWidget(m_global);
    row->addWidget(m_totals);
    layout->addLayout(row);
    connect(m_table, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    connect(m_totals, &QCheckBox::toggled, this, [this] { edited(); });
    // Only local's toggled signal is connected: the two radio buttons share a parent and are
    // auto-exclusive, so switching to global toggles local too. The symbol list is rebuilt for the
    // new scope, which unchecks every symbol and empties the column choices.
    connect(m_local, &QRadioButton::toggled, this, [this] {
        fillSymbols();
        edited();
    });

    m_symbols = named(new QListWidget(box), "lstVariables");
    auto* symbolsLabel = new QLabel(QStringLiteral("Tab&ulate:"), box);
    symbolsLabel->setBuddy(m_symbols);
    layout->addWidget(symbolsLabel);
    // Keeps the column combo in step with the checked symbols, as choiceSymbol gives them, and
    // restores the text the user had, which may have been typed rather than picked. It also runs
    // while fillSymbols and fillFromStudy set check states; m_filling then stops edited() from
    // sending anything.
    connect(m_symbols, &QListWidget::itemChanged, this, [this] {
        const QString column = m_column->currentText();
        m_column->clear();
        for (int i = 0; i < m_symbols->count(); ++i) {
            if (m_symbols->item(i)->checkState() == Qt::Checked)
                m_column->addItem(choiceSymbol(m_symbols->item(i)->text()));
        }
        m_column->setCurrentText(column);
        edited();
    });
    layout->addWidget(m_symbols, 1);

    auto* figureRow = new QHBoxLayout;
    m_statistic = named(new QComboBox(box), "cmbStatistic");
    // Each statistic's enum value is stored as the item's data, which addFigure reads back.
    for (const auto& [statistic, caption] :
         {std::pair{Statistic::Max, "maximum"}, std::pair{Statistic::Min, "minimum"},
          std::pair{Statistic::MaxAbs, "maximum absolute"}, std::pair{Statistic::Mean, "mean"},
          std::pair{Statistic::Last, "last value"}})
        m_statistic->addItem(QString::fromLatin1(caption), int(statistic));
    m_column = named(new QComboBox(box), "cmbColumn");
    m_column->setEditable(true);
    m_block = named(new QSpinBox(box), "spnBlock");
    // Zero shows as "all blocks" through the special value text; 1 to 9999 show as "block N"
    // through the prefix.
    m_block->setRange(0, 9999);
    m_block->setSpecialValueText(QStringLiteral("all blocks"));
    m_block->setPrefix(QStringLiteral("block "));
    auto* add = button("cmdAddFigure", QStringLiteral("&Add"), box);
    connect(add, &QPushButton::clicked, this, &StudyWindow::addFigure);
    auto* figureLabel = new QLabel(QStringLiteral("&Figure:"), box);
    figureLabel->setBuddy(m_statistic);
    figureRow->addWidget(figureLabel);
    figureRow->addWidget(m_statistic);
    figureRow->addWidget(m_column, 1);
    figureRow->addWidget(m_block);
    figureRow->addWidget(add);
    layout->addLayout(figureRow);
    m_figures = named(new QListWidget(box), "lstFigures");
    layout->addWidget(m_figures);
    auto* remove = button("cmdRemoveFigure", QStringLiteral("Remo&ve"), box);
    connect(remove, &QPushButton::clicked, this, [this] {
        // With no current item this deletes null and removes nothing, but edited() still runs.
        delete m_figures->currentItem();
        edited();
    });
    layout->addWidget(remove, 0, Qt::AlignLeft);
    fillSymbols();
    return box;
}

void StudyWindow::fillSymbols()
{
    // The earlier flag is saved and restored, not cleared, because fillFromStudy calls this while
    // it is already filling and must stay guarded afterwards.
    const bool filling = m_filling;
    m_filling = true;
    m_symbols->clear();
    for (const QString& choice : tabulationChoices(m_local->isChecked())) {
        auto* item = new QListWidgetItem(choice, m_symbols);
        // Setting the check state fires itemChanged, whose handler rebuilds the column combo; the
        // combo is cleared again below so no column is offered until a symbol is checked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_column->clear();
    m_filling = filling;
}

void StudyWindow::addFigure()
{
    const QString column = m_column->currentText().trimmed();
    // Empty text is refused, and so is any text containing a space.
    if (column.isEmpty() || column.contains(u' ')) {
        showInformation(m_dialogs, QStringLiteral("choose a column of the table for the figure"));
        return;
    }
    const FigureChoice figure{Statistic(m_statistic->currentData().toInt()), column, m_block->value()};
    // The three user roles hold the figure's statistic, column and block; editedDefinition and
    // fillFromStudy use the same roles, so all three places must stay matched.
    auto* item = new QListWidgetItem(figure.caption(), m_figures);
    item->setData(Qt::UserRole + 1, int(figure.statistic));
    item->setData(Qt::UserRole + 2, figure.column);
    item->setData(Qt::UserRole + 3, figure.block);
    edited();
}

bool StudyWindow::openProblem(const QString& problem)
{
    // The controls are refilled only when the Study accepted the problem; on failure they keep
    // showing the previous study.
    if (!m_study->openProblem(problem))
        return false;
    fillFromStudy();
    return true;
}

bool StudyWindow::openStudyFile(const QString& file)
{
    if (!m_study->openStudyFile(file))
        return false;
    fillFromStudy();
    return true;
}

void StudyWindow::openStudy()
{
    // Opening another study is ignored while the batch runs.
    if (m_study->batch().isActive())
        return;
    const auto file =
        m_dialogs.openFile({QStringLiteral("Open Study"), studyFilter(), 1, std::nullopt, false});
    if (file)
        openStudyFile(*file);
}

// Starts from the Study's current definition, so fields without controls here, such as the
// problem, carry over; the combination, choices, tabulation and figures are rebuilt from the
// controls.
StudyDefinition StudyWindow::editedDefinition() const
{
    StudyDefinition definition = m_study->definition();
    definition.combination = Combination(m_combination->currentData().toInt());
    definition.choices.clear();
    for (int row = 0; row < m_parameters->rowCount(); ++row) {
        const auto* kind = qobject_cast<QComboBox*>(m_parameters->cellWidget(row, KindColumn));
        const QTableWidgetItem* values = m_parameters->item(row, ValuesColumn);
        const QString text = values ? values->text().trimmed() : QString();
        // A parameter whose values cell is empty after trimming is left out of the choices; a row
        // without a kind widget counts as a list.
        if (!text.isEmpty())
            definition.choices.append({m_parameters->item(row, NameColumn)->text(),
                                       kind ? ValueKind(kind->currentData().toInt()) : ValueKind::List,
                                       text});
    }
    TabulationOptions& t = definition.tabulation;
    t.table = TabulationOptions::Table(m_table->currentData().toInt());
    t.global = m_global->isChecked();
    t.totals = m_totals->isChecked();
    t.symbols.clear();
    // Only checked symbols are tabulated, in list order.
    for (int i = 0; i < m_symbols->count(); ++i) {
        if (m_symbols->item(i)->checkState() == Qt::Checked)
            t.symbols.append(choiceSymbol(m_symbols->item(i)->text()));
    }
    definition.figures.clear();
    for (int i = 0; i < m_figures->count(); ++i) {
        const QListWidgetItem* item = m_figures->item(i);
        definition.figures.append({Statistic(item->data(Qt::UserRole + 1).toInt()),
                                   item->data(Qt::UserRole + 2).toString(),
                                   item->data(Qt::UserRole + 3).toInt()});
    }
    return definition;
}

void StudyWindow::edited()
{
    // Ignored while filling, so loading a study does not echo back as edits, and while the batch
    // is active, so a running study's definition is not replaced; run() pushes the form again
    // before the next run.
    if (m_filling || m_study->batch().isActive())
        return;
    m_study->setDefinition(editedDefinition());
}

void StudyWindow::fillFromStudy()
{
    m_filling = true;
    const StudyDefinition& definition = m_study->definition();
    m_problem->setText(
        QStringLiteral("Problem: %1\nStudy folder: %2")
            .arg(QDir::toNativeSeparators(definition.problem), QDir::toNativeSeparators(m_study->folder())));
    const QList<ProblemParameter>& parameters = m_study->parameters();
    m_parameters->setRowCount(int(parameters.size()));
    for (int row = 0; row < parameters.size(); ++row) {
        const ProblemParameter& parameter = parameters[row];
        // A parameter without a saved choice shows as a list with no values. If several choices
        // share a name, the last one wins, since the loop does not stop at the first match.
        ParameterChoice choice{parameter.name, ValueKind::List, QString()};
        for (const ParameterChoice& given : definition.choices) {
            if (given.name == parameter.name)
                choice = given;
        }
        auto* name = new QTableWidgetItem(parameter.name);
        // Name and own value are read-only; only the kind and the values text are edited.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto* own = new QTableWidgetItem(parameter.value);
        own->setFlags(own->flags() & ~Qt::ItemIsEditable);
        m_parameters->setItem(row, NameColumn, name);
        m_parameters->setItem(row, OwnColumn, own);
        // Each row gets a fresh combo box owned by the table; setCellWidget deletes whatever
        // widget the cell held before.
        auto* kind = new QComboBox(m_parameters);
        kind->addItem(QStringLiteral("list"), int(ValueKind::List));
        kind->addItem(QStringLiteral("range first:step:last"), int(ValueKind::Range));
        kind->addItem(QStringLiteral("points first, last, n"), int(ValueKind::Points));
        // findData gives -1 for a kind not in the list, which leaves the combo with no selection.
        kind->setCurrentIndex(kind->findData(int(choice.kind)));
        connect(kind, &QComboBox::currentIndexChanged, this, [this] { edited(); });
        m_parameters->setCellWidget(row, KindColumn, kind);
        m_parameters->setItem(row, ValuesColumn, new QTableWidgetItem(choice.text));
    }
    m_parameters->resizeColumnsToContents();
    m_combination->setCurrentIndex(m_combination->findData(int(definition.combination)));
    const TabulationOptions& t = definition.tabulation;
    m_table->setCurrentIndex(m_table->findData(int(t.table)));
    m_global->setChecked(t.global);
    m_local->setChecked(!t.global);
    m_totals->setChecked(t.totals);
    // fillSymbols rebuilds the list for the scope just set, all unchecked, and then the saved
    // symbols are checked again by their symbol text.
    fillSymbols();
    for (int i = 0; i < m_symbols->count(); ++i) {
        const QString symbol = choiceSymbol(m_symbols->item(i)->text());
        if (t.symbols.contains(symbol))
            m_symbols->item(i)->setCheckState(Qt::Checked);
    }
    m_figures->clear();
    for (const FigureChoice& figure : definition.figures) {
        auto* item = new QListWidgetItem(figure.caption(), m_figures);
        item->setData(Qt::UserRole + 1, int(figure.statistic));
        item->setData(Qt::UserRole + 2, figure.column);
        item->setData(Qt::UserRole + 3, figure.block);
    }
    // m_filling is cleared before fillCases, which only fills the cases table and the buttons and
    // sends no edits.
    m_filling = false;
    fillCases();
}

void StudyWindow::fillCases()
{
    const StudyCases& cases = m_study->cases();
    // When the cases could not be made, the label shows the error instead of the count; otherwise
    // 1 gives "1 case" and 3 gives "3 cases".
    if (!cases.error.isEmpty())
        m_count->setText(cases.error);
    else
        m_count->setText(cases.cases.size() == 1 ? QStringLiteral("1 case")
                                                 : QStringLiteral("%1 cases").arg(cases.cases.size()));
    m_cases->clear();
    // Columns: the case file's name, one per parameter in cases.names, and the state last, which
    // is where updateCase writes.
    QStringList header{QStringLiteral("Case")};
    header << cases.names << QStringLiteral("State");
    m_cases->setColumnCount(int(header.size()));
    m_cases->setHorizontalHeaderLabels(header);
    m_cases->setRowCount(int(cases.cases.size()));
    for (int row = 0; row < cases.cases.size(); ++row) {
        m_cases->setItem(row, 0, new QTableWidgetItem(QFileInfo(m_study->caseFile(row)).fileName()));
        for (int p = 0; p < cases.cases[row].size(); ++p)
            m_cases->setItem(row, p + 1, new QTableWidgetItem(cases.cases[row][p]));
        updateCase(row);
    }
    // Run depends on the case count, so the buttons are updated after every refill.
    updateButtons();
}

void StudyWindow::updateCase(int index)
{
    // A signal may name a case the table no longer has after the cases change; such indexes are
    // ignored.
    if (index < 0 || index >= m_cases->rowCount())
        return;
    m_cases->setItem(index, m_cases->columnCount() - 1,
                     new QTableWidgetItem(caseStateText(m_study->state(index))));
}

void StudyWindow::updateButtons()
{
    const bool active = m_study->batch().isActive();
    // Only the parameter table and the combination are locked during a run; the summary controls
    // stay usable, but edited() discards their changes until the batch ends.
    m_run->setEnabled(!active && m_study->caseCount() > 0);
    m_stop->setEnabled(active);
    m_parameters->setEnabled(!active);
    m_combination->setEnabled(!active);
    // The Batch Solve choices are read afresh on each call. With a partition named p, the text
    // reads "Runs on Slurm (partition p), as Batch Solve is set."; with no partition, the
    // parenthesis is left out.
    const BatchRequest request = m_request ? m_request() : BatchRequest();
    m_runsOn->setText(request.onCluster
                          ? QStringLiteral("Runs on Slurm%1, as Batch Solve is set.")
                                .arg(request.slurm.partition.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" (partition %1)").arg(request.slurm.partition))
                          : QStringLiteral("Runs on this computer, as Batch Solve is set."));
}

void StudyWindow::run()
{
    if (m_study->batch().isActive())
        return;
    // The form is pushed again here because edited() may have discarded changes made while an
    // earlier batch ran.
    m_study->setDefinition(editedDefinition());
    // Without a request function, a default BatchRequest is used.
    m_study->run(m_request ? m_request() : BatchRequest());
    updateButtons();
}

SummaryWindow& StudyWindow::summaryWindow()
{
    // Built on first use and then kept as a child window of this one, so the same window and its
    // plot choices come back each time.
    if (!m_summary)
        m_summary = new SummaryWindow(m_study->summary(), m_dialogs, this);
    return *m_summary;
}

void StudyWindow::showSummary()
{
    bringToFront(summaryWindow());
}

void StudyWindow::closeEvent(QCloseEvent* event)
{
    // The batch goes on while the window is hidden; the program asks before it ends.
    event->accept();
}

} // namespace kelvane
