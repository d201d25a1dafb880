/*
 * The Batch Solve window gathers the problem files, where results go and where jobs run into a
 * BatchRequest, and hands it to its BatchRun, whose job list a JobTableModel shows. The Slurm
 * fields and the choice of where to run are read from the settings when the window is built and
 * written back on each Start. The sbatch preview follows every field and the file count. Buttons
 * follow the batch's activity, the table's selection and its failed jobs. Closing asks about a
 * running batch, and showing the window offers a batch left queued on the cluster.
 */
#include "batch/BatchWindow.h"

#include "batch/BatchManifest.h"
#include "batch/BatchSettings.h"
#include "batch/JobLogWindow.h"
#include "batch/JobTableModel.h"
#include "batch/LocalQueue.h"
#include "batch/SlurmQueue.h"
#include "core/Dialogs.h"
#include "core/Messages.h"
#include "core/Named.h"
#include "core/SafeFile.h"
#include "solve/SolveOptions.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Auto-default is off, so a focused button does not become the one the Enter key presses.
QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

} // namespace

BatchWindow::BatchWindow(Settings& settings, Dialogs& dialogs, TempNames& names,
                         std::function<SolveChoices()> choices, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_dialogs(dialogs, this),
      m_choices(std::move(choices)), m_batch(new BatchRun(settings, m_dialogs, names, this))
{
    setObjectName(QStringLiteral("frmBatch"));
    setWindowTitle(batchTitle());
    setAcceptDrops(true);
    // This window's cluster batches always keep a manifest, so they can be left queued and opened
    // again.
    m_batch->setKeepManifest(true);
    // The model is made before the controls, since buildJobTable sets it on the table.
    m_model = new JobTableModel(m_batch->jobs(), this);
    buildControls();
    // Runs after every widget exists; checking Slurm here also enables the Slurm box through the
    // connections made in buildSlurmBox.
    readRemembered();

    connect(m_batch, &BatchRun::activeChanged, this, &BatchWindow::updateButtons);
    // A job's new state can change the progress and whether Retry Failed is enabled.
    connect(&m_batch->jobs(), &JobList::stateChanged, this, [this] {
        updateProgress();
        updateButtons();
    });
    // A new job list, from start, reopen or leave, resets the progress range.
    connect(&m_batch->jobs(), &JobList::reset, this, &BatchWindow::updateProgress);
    connect(m_batch, &BatchRun::clusterSilenceChanged, this, [this](const QString& text) {
        m_slurmSilence->setText(text);
        m_slurmSilence->setVisible(!text.isEmpty());
    });
    updateButtons();
    resize(900, 640);
}

// Without this, the rows removed as the list dies would call updateSbatchCommand, which reads
// widgets of a window being destroyed.
BatchWindow::~BatchWindow()
{
    // The file list's model resets as the list is destroyed, after this window has stopped being one.
    m_files->model()->disconnect(this);
}

// "Problem files": the list and its buttons.
QGroupBox* BatchWindow::buildFilesBox()
{
    auto* filesBox = new QGroupBox(QStringLiteral("Problem files"), this);
    auto* filesLayout = new QHBoxLayout(filesBox);
    m_files = named(new QListWidget(filesBox), QStringLiteral("lstFiles"));
    // Extended selection lets Remove delete several rows at once.
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    filesLayout->addWidget(m_files, 1);
    auto* fileButtons = new QVBoxLayout;
    QPushButton* addFiles = button(QStringLiteral("cmdAddFiles"), QStringLiteral("Add &Files..."), filesBox);
    QPushButton* addFolder =
        button(QStringLiteral("cmdAddFolder"), QStringLiteral("Add F&older..."), filesBox);
    QPushButton* remove = button(QStringLiteral("cmdRemove"), QStringLiteral("&Remove"), filesBox);
    QPushButton* clear = button(QStringLiteral("cmdClear"), QStringLiteral("C&lear"), filesBox);
    for (QPushButton* b : {addFiles, addFolder, remove, clear})
        fileButtons->addWidget(b);
    fileButtons->addStretch();
    filesLayout->addLayout(fileButtons);
    connect(addFiles, &QPushButton::clicked, this, &BatchWindow::addFiles);
    connect(addFolder, &QPushButton::clicked, this, &BatchWindow::addFolder);
    // Deleting a QListWidgetItem takes it out of the list, and the model's rowsRemoved then
    // refreshes the sbatch preview.
    connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(m_files->selectedItems()); });
    // Clearing resets the list's model, which also refreshes the preview.
    connect(clear, &QPushButton::clicked, m_files, &QListWidget::clear);
    return filesBox;
}

// The solve options shown, where the results go and where the jobs run.
QFormLayout* BatchWindow::buildChoicesForm()
{
    auto* form = new QFormLayout;
    m_options = named(new QLabel(this), QStringLiteral("lblOptions"));
    m_options->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Solve options:"), m_options);

    auto* results = new QHBoxLayout;
    m_beside = named(new QRadioButton(QStringLiteral("&Beside each problem file"), this),
                     QStringLiteral("optBeside"));
    m_intoFolder =
        named(new QRadioButton(QStringLiteral("&Into folder:"), this), QStringLiteral("optFolder"));
    m_resultFolder = named(new QLineEdit(this), QStringLiteral("txtResultFolder"));
    QPushButton* browseResults = button(QStringLiteral("cmdResultFolder"), QStringLiteral("..."), this);
    // Two questions, two groups: choosing where results go never changes where the jobs run.
    m_resultsGroup = new QButtonGroup(this);
    m_resultsGroup->addButton(m_beside);
    m_resultsGroup->addButton(m_intoFolder);
    // Results go beside each problem file until a folder is chosen.
    m_beside->setChecked(true);
    results->addWidget(m_beside);
    results->addWidget(m_intoFolder);
    results->addWidget(m_resultFolder, 1);
    results->addWidget(browseResults);
    form->addRow(QStringLiteral("Results:"), results);
    connect(browseResults, &QPushButton::clicked, this, [this] {
        const auto folder =
            m_dialogs.chooseFolder(QStringLiteral("Folder for the Results"), m_resultFolder->text());
        // Picking a folder also selects "Into folder", so the folder picked is the one used; a
        // cancelled dialog changes nothing.
        if (folder) {
            m_resultFolder->setText(QDir::toNativeSeparators(*folder));
            m_intoFolder->setChecked(true);
        }
    });

    auto* where = new QHBoxLayout;
    m_local = named(new QRadioButton(QStringLiteral("This &computer, jobs at once:"), this),
                    QStringLiteral("optLocal"));
    m_maxJobs = named(new QSpinBox(this), QStringLiteral("spnJobs"));
    m_maxJobs->setRange(1, 1024);
    // The spin box starts at LocalQueue's default and accepts 1 to 1024 jobs at once.
    m_maxJobs->setValue(LocalQueue::defaultMaxJobs());
    m_slurm = named(new QRadioButton(this), QStringLiteral("optSlurm"));
    // Without Slurm the cluster choice is disabled and its caption says so, and readRemembered
    // never selects it.
    const bool slurm = SlurmQueue::available();
    m_slurm->setText(slurm ? QStringLiteral("A Sl&urm cluster") : QStringLiteral("Slurm not found"));
    m_slurm->setEnabled(slurm);
    m_runOnGroup = new QButtonGroup(this);
    m_runOnGroup->addButton(m_local);
    m_runOnGroup->addButton(m_slurm);
    // This computer stays the choice until readRemembered finds "Slurm" remembered.
    m_local->setChecked(true);
    where->addWidget(m_local);
    where->addWidget(m_maxJobs);
    where->addSpacing(24);
    where->addWidget(m_slurm);
    where->addStretch();
    form->addRow(QStringLiteral("Run on:"), where);
    return form;
}

// fraSlurm: the cluster's settings, enabled while Slurm is chosen.
QGroupBox* BatchWindow::buildSlurmBox()
{
    auto* slurmBox = named(new QGroupBox(QStringLiteral("Slurm"), this), QStringLiteral("fraSlurm"));
    auto* slurmForm = new QFormLayout(slurmBox);
    m_partition = named(new QLineEdit(slurmBox), QStringLiteral("txtPartition"));
    m_timeLimit = named(new QLineEdit(slurmBox), QStringLiteral("txtTimeLimit"));
    m_timeLimit->setPlaceholderText(QStringLiteral("the partition's limit; 30, 2:00:00 or 1-0"));
    m_cpusPerTask = named(new QLineEdit(slurmBox), QStringLiteral("txtCpusPerTask"));
    m_memory = named(new QLineEdit(slurmBox), QStringLiteral("txtMemory"));
    m_memory->setPlaceholderText(QStringLiteral("the partition's default; 2G or 500M"));
    m_account = named(new QLineEdit(slurmBox), QStringLiteral("txtAccount"));
    m_qos = named(new QLineEdit(slurmBox), QStringLiteral("txtQos"));
    m_arrayLimit = named(new QLineEdit(slurmBox), QStringLiteral("txtArrayLimit"));
    m_arrayLimit->setPlaceholderText(QStringLiteral("as many as Slurm gives"));
    m_sbatchOptions = named(new QLineEdit(slurmBox), QStringLiteral("txtSbatchOptions"));
    m_sbatchOptions->setPlaceholderText(QStringLiteral("--comment='two words' --exclusive"));
    auto* work = new QHBoxLayout;
    m_workFolder = named(new QLineEdit(slurmBox), QStringLiteral("txtWorkFolder"));
    QPushButton* browseWork = button(QStringLiteral("cmdWorkFolder"), QStringLiteral("..."), slurmBox);
    work->addWidget(m_workFolder, 1);
    work->addWidget(browseWork);
    slurmForm->addRow(QStringLiteral("&Partition:"), m_partition);
    slurmForm->addRow(QStringLiteral("Ti&me limit:"), m_timeLimit);
    slurmForm->addRow(QStringLiteral("C&PUs per task:"), m_cpusPerTask);
    slurmForm->addRow(QStringLiteral("Me&mory:"), m_memory);
    slurmForm->addRow(QStringLiteral("Acc&ount:"), m_account);
    slurmForm->addRow(QStringLiteral("&QoS:"), m_qos);
    slurmForm->addRow(QStringLiteral("Jobs at once:"), m_arrayLimit);
    slurmForm->addRow(QStringLiteral("E&xtra sbatch options:"), m_sbatchOptions);
    // The caption is the field's own (its name for a screen reader, Alt+W to it), not the row's.
    auto* workCaption = new QLabel(QStringLiteral("&Working folder:"), slurmBox);
    workCaption->setBuddy(m_workFolder);
    m_workFolder->setAccessibleName(QStringLiteral("Working folder"));
    slurmForm->addRow(workCaption, work);
    auto* shared =
        new QLabel(QStringLiteral("The working folder, the problem files and the results must be on a "
                                  "file system that the cluster's nodes share."),
                   slurmBox);
    shared->setWordWrap(true);
    slurmForm->addRow(shared);
    // The submission as it will be typed for the cluster, so that a quoting surprise shows before Start.
    m_sbatchCommand = named(new QLabel(slurmBox), QStringLiteral("lblSbatchCommand"));
    m_sbatchCommand->setWordWrap(true);
    m_sbatchCommand->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sbatchCommand->setTextFormat(Qt::PlainText);
    slurmForm->addRow(QStringLiteral("Command:"), m_sbatchCommand);
    m_slurmSilence = named(new QLabel(slurmBox), QStringLiteral("lblSlurmSilence"));
    m_slurmSilence->setVisible(false);
    slurmForm->addRow(m_slurmSilence);
    // Every Slurm field feeds the command preview as it is typed.
    for (QLineEdit* field : {m_partition, m_timeLimit, m_cpusPerTask, m_memory, m_account, m_qos,
                             m_arrayLimit, m_sbatchOptions, m_workFolder})
        connect(field, &QLineEdit::textChanged, this, &BatchWindow::updateSbatchCommand);
    // The array has a task for each file.
    connect(m_files->model(), &QAbstractItemModel::rowsInserted, this, &BatchWindow::updateSbatchCommand);
    // Removing or clearing files changes the array size the preview shows.
    connect(m_files->model(), &QAbstractItemModel::rowsRemoved, this, &BatchWindow::updateSbatchCommand);
    connect(m_files->model(), &QAbstractItemModel::modelReset, this, &BatchWindow::updateSbatchCommand);
    // Disabled to match the local choice made in buildChoicesForm. From then on the toggle keeps
    // the box enabled exactly while Slurm is chosen, and the jobs-at-once spin box the other way
    // round.
    slurmBox->setEnabled(false);
    connect(m_slurm, &QRadioButton::toggled, slurmBox, &QWidget::setEnabled);
    connect(m_slurm, &QRadioButton::toggled, m_maxJobs, [this](bool on) { m_maxJobs->setEnabled(!on); });
    // A cancelled dialog leaves the field as it was.
    connect(browseWork, &QPushButton::clicked, this, [this] {
        const auto folder = m_dialogs.chooseFolder(QStringLiteral("Working Folder"), m_workFolder->text());
        if (folder)
            m_workFolder->setText(QDir::toNativeSeparators(*folder));
    });
    return slurmBox;
}

// tblJobs: one row a job; a double click shows its log.
QTableView* BatchWindow::buildJobTable()
{
    m_table = named(new QTableView(this), QStringLiteral("tblJobs"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // The last-line column takes the spare width.
    m_table->horizontalHeader()->setSectionResizeMode(JobTableModel::LastLine, QHeaderView::Stretch);
    m_table->setToolTip(QStringLiteral("Double-click a job to see its log"));
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openLog(index.row()); });
    // Stop depends on a selection, so the buttons are refreshed on each selection change.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BatchWindow::updateButtons);
    return m_table;
}

// Start, Stop, Stop All, Retry Failed and Close.
QHBoxLayout* BatchWindow::buildButtons()
{
    auto* buttons = new QHBoxLayout;
    m_start = button(QStringLiteral("cmdStart"), QStringLiteral("&Start"), this);
    m_stop = button(QStringLiteral("cmdStop"), QStringLiteral("S&top"), this);
    m_stopAll = button(QStringLiteral("cmdStopAll"), QStringLiteral("Stop &All"), this);
    m_retry = button(QStringLiteral("cmdRetry"), QStringLiteral("R&etry Failed"), this);
    m_openBatch = button(QStringLiteral("cmdOpenBatch"), QStringLiteral("Ope&n Batch..."), this);
    QPushButton* close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"), this);
    for (QPushButton* b : {m_start, m_stop, m_stopAll, m_retry, m_openBatch})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    connect(m_start, &QPushButton::clicked, this, &BatchWindow::start);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // Every selected row is stopped; BatchRun ignores rows outside its job list.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        for (const QModelIndex& row : rows)
            m_batch->stop(row.row());
    });
    connect(m_stopAll, &QPushButton::clicked, m_batch, &BatchRun::stopAll);
    connect(m_retry, &QPushButton::clicked, m_batch, &BatchRun::retryFailed);
    connect(m_openBatch, &QPushButton::clicked, this, &BatchWindow::openBatch);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

void BatchWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The files box must be built before the Slurm box, which connects to the file list's model.
    // The list and the table share the spare height 1 to 2.
    layout->addWidget(buildFilesBox(), 1);
    layout->addLayout(buildChoicesForm());
    layout->addWidget(buildSlurmBox());
    layout->addWidget(buildJobTable(), 2);

    m_progress = named(new QProgressBar(this), QStringLiteral("prgBatch"));
    // Shows the finished jobs against the total, as "3 of 8 jobs".
    m_progress->setFormat(QStringLiteral("%v of %m jobs"));
    layout->addWidget(m_progress);
    layout->addLayout(buildButtons());
}

BatchRequest BatchWindow::request() const
{
    BatchRequest r;
    for (int i = 0; i < m_files->count(); ++i)
        r.problems << m_files->item(i)->data(Qt::UserRole).toString();
    // The folder is used only when "Into folder" is chosen; otherwise resultFolder stays empty and
    // results go beside each problem.
    if (m_intoFolder->isChecked())
        r.resultFolder = QDir::fromNativeSeparators(m_resultFolder->text());
    // Without a choices callback the default choices are used.
    r.choices = m_choices ? m_choices() : SolveChoices();
    r.onCluster = m_slurm->isChecked();
    r.maxJobs = m_maxJobs->value();
    r.slurm.partition = m_partition->text().trimmed();
    r.slurm.timeLimit = m_timeLimit->text().trimmed();
    r.slurm.cpusPerTask = m_cpusPerTask->text().trimmed();
    r.slurm.memory = m_memory->text().trimmed();
    r.slurm.account = m_account->text().trimmed();
    r.slurm.qos = m_qos->text().trimmed();
    r.slurm.arrayLimit = m_arrayLimit->text().trimmed();
    // Kept exactly as typed, while the other Slurm fields are trimmed.
    r.slurm.extra = m_sbatchOptions->text();
    r.slurm.workFolder = QDir::fromNativeSeparators(m_workFolder->text().trimmed());
    return r;
}

void BatchWindow::addProblems(const QStringList& files)
{
    for (const QString& file : files) {
        // Paths are made absolute so the list and the jobs do not depend on the current folder.
        const QString path = QFileInfo(file).absoluteFilePath();
        // A file already listed, compared by its shown text, is not added twice.
        if (!m_files->findItems(QDir::toNativeSeparators(path), Qt::MatchExactly).isEmpty())
            continue;
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(path), m_files);
        item->setData(Qt::UserRole, path);
    }
}

void BatchWindow::addFiles()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Add Problem Files");
    // Text files and any file are offered as well, so files chosen here need not end in .cab,
    // unlike those found by Add Folder.
    spec.filter = QStringLiteral("Cable Problems (*.cab)|*.cab|Text Files (*.txt)|*.txt|All Files (*)|*");
    addProblems(m_dialogs.openFiles(spec));
}

void BatchWindow::addFolder()
{
    const auto folder = m_dialogs.chooseFolder(QStringLiteral("Add the Problems of a Folder"));
    // A cancelled dialog adds nothing; a chosen folder adds only its .cab files.
    if (folder)
        addProblems(problemFilesIn(*folder));
}

void BatchWindow::updateOptions()
{
    // The label shows the engine's option fragments for the current choices, or the error in
    // parentheses.
    const SolveOptions options = buildSolveOptions(m_choices ? m_choices() : SolveChoices());
    m_options->setText(options.error.isEmpty()
                           ? options.fragments.tail().trimmed()
                           : QStringLiteral("(invalid: ") + options.error + QLatin1Char(')'));
}

void BatchWindow::updateSbatchCommand()
{
    // Built from the same request Start would send, so the preview uses the same trimmed values.
    const SlurmOptions options = request().slurm;
    if (const QString error = options.extraError(); !error.isEmpty()) {
        m_sbatchCommand->setText(QStringLiteral("(invalid extra options: ") + error + QLatin1Char(')'));
        return;
    }
    // An empty working folder is previewed as the current folder ".".
    const QString work = options.workFolder.isEmpty() ? QStringLiteral(".") : options.workFolder;
    // "_%a" adds Slurm's array task index to each task's output name. The array has at least one
    // task, so an empty list still shows a command; 3 files give 3 tasks.
    m_sbatchCommand->setText(sbatchCommandText(sbatchArguments(
        options, QStringLiteral("kelvane-batch"), QDir(work).filePath(QStringLiteral("SCRIPT")),
        slurmFilePattern(QDir(work).filePath(QStringLiteral("OUTPUT"))) + QStringLiteral("_%a"),
        std::max(1, int(m_files->count())))));
}

void BatchWindow::readRemembered()
{
    const SlurmOptions slurm = SlurmOptions::read(m_settings);
    m_partition->setText(slurm.partition);
    m_timeLimit->setText(slurm.timeLimit);
    m_cpusPerTask->setText(slurm.cpusPerTask);
    m_memory->setText(slurm.memory);
    m_account->setText(slurm.account);
    m_qos->setText(slurm.qos);
    m_arrayLimit->setText(slurm.arrayLimit);
    m_sbatchOptions->setText(slurm.extra);
    m_workFolder->setText(slurm.workFolder);
    bool ok = false;
    // Taken only when it parses as a number of at least 1: "0", "abc" or an empty setting keep the
    // default, and a value over 1024 is clamped by the spin box.
    const int jobs = m_settings.text(batchSettings::jobsAtOnce).toInt(&ok);
    if (ok && jobs >= m_maxJobs->minimum())
        m_maxJobs->setValue(jobs);
    // Slurm is restored only when it is available here.
    if (m_settings.text(batchSettings::runOn) == batchSettings::runOnSlurm && m_slurm->isEnabled())
        m_slurm->setChecked(true);
    // Called directly as well, so the preview is filled even when no field's text changed.
    updateSbatchCommand();
}

void BatchWindow::remember(const BatchRequest& r)
{
    // Cluster fields are saved only for a cluster run, so a local run keeps the last cluster
    // settings; where to run and the jobs at once are saved every time.
    if (r.onCluster)
        r.slurm.write(m_settings);
    m_settings.setText(batchSettings::runOn,
                       r.onCluster ? batchSettings::runOnSlurm : batchSettings::runOnLocal);
    m_settings.setText(batchSettings::jobsAtOnce, QString::number(r.maxJobs));
}

void BatchWindow::updateButtons()
{
    const bool active = m_batch->isActive();
    m_start->setEnabled(!active);
    m_openBatch->setEnabled(!active);
    m_stopAll->setEnabled(active);
    // Stop needs a selected row as well as a running batch.
    m_stop->setEnabled(active && m_table->selectionModel()->hasSelection());
    // Retry Failed follows the failed jobs alone, so it stays enabled after a batch has ended.
    m_retry->setEnabled(m_batch->jobs().count(JobState::Failed) > 0);
}

void BatchWindow::updateProgress()
{
    const JobList& jobs = m_batch->jobs();
    // A range of at least 1 keeps an empty list from showing a busy bar: no jobs shows 0 of 1.
    m_progress->setRange(0, std::max(1, jobs.size()));
    m_progress->setValue(jobs.finishedCount());
}

void BatchWindow::start()
{
    // The options label is refreshed first, with the current choices.
    updateOptions();
    const BatchRequest r = request();
    // Remembered before the request is checked, so the values are kept even when nothing starts.
    remember(r);
    m_batch->start(r);
    // start may refuse without sending a signal, so the buttons are updated here as well.
    updateButtons();
}

void BatchWindow::openLog(int row)
{
    if (row < 0 || row >= m_batch->jobs().size())
        return;
    // The job's log is read whole and decoded as local 8-bit text; a file that cannot be read
    // gives a message naming it.
    const QString log = m_batch->jobs().at(row).log;
    QString text;
    try {
        text = QString::fromLocal8Bit(readRegularFile(log));
    } catch (const FailureError& error) {
        showError(m_dialogs, QStringLiteral("could not open ") + log);
        return;
    }
    showJobLog(log, text);
}

bool BatchWindow::confirmStop(const QString& question, Dialogs& dialogs)
{
    // With nothing running, closing needs no question.
    if (!m_batch->isActive())
        return true;
    // Local batches, and cluster ones without a manifest, get a Yes or No question with No as the
    // default.
    if (!m_batch->canLeave())
        return dialogs.message(
                   {batchTitle(), MessageIcon::Question, question, {Button::Yes, Button::No}, Button::No}) ==
               Button::Yes;
    // Cancel is the default, so pressing Enter closes nothing.
    const Button answer = dialogs.message(
        {batchTitle(),
         MessageIcon::Question,
         QStringLiteral("the batch still has jobs on Slurm.\n\n"
                        "Yes leaves them queued (Open Batch... follows them again), No cancels "
                        "them, Cancel closes nothing."),
         {Button::Yes, Button::No, Button::Cancel},
         Button::Cancel});
    if (answer == Button::Cancel)
        return false;
    // No cancels the cluster jobs through stopAll and lets the window close.
    if (answer == Button::No) {
        m_batch->stopAll();
        return true;
    }
    // Yes leaves the jobs queued. If the manifest cannot be written, a message says why and the
    // window stays open with the batch running.
    if (const QString error = m_batch->leave(); !error.isEmpty()) {
        showError(dialogs, error);
        return false;
    }
    return true;
}

void BatchWindow::openBatch()
{
    // A batch cannot be opened over one that is running.
    if (m_batch->isActive())
        return;
    const QString work = QDir::fromNativeSeparators(m_workFolder->text().trimmed());
    // The first manifest of the working folder, by name, is preselected; without one the dialog
    // starts at the working folder.
    const QStringList found = work.isEmpty() ? QStringList() : manifestsIn(work);
    FileDialogSpec spec;
    spec.title = QStringLiteral("Open Batch");
    spec.filter = QStringLiteral("Batches (kelvane-batch-*.txt)|kelvane-batch-*.txt|All Files (*)|*");
    if (!found.isEmpty())
        spec.fileName = QDir::toNativeSeparators(found.first());
    else if (!work.isEmpty())
        spec.fileName = QDir::toNativeSeparators(QDir(work).filePath(QString()));
    const auto chosen = m_dialogs.openFile(spec);
    // A cancelled dialog opens nothing; the reopened batch gets Solution Control's current choices
    // for Retry Failed.
    if (chosen)
        m_batch->reopen(QDir::fromNativeSeparators(*chosen), m_choices ? m_choices() : SolveChoices());
    updateButtons();
}

void BatchWindow::offerLeftBatch()
{
    const QString left = m_settings.text(batchSettings::leftBatch);
    // Nothing is offered while a batch runs.
    if (left.isEmpty() || m_batch->isActive())
        return;
    // A remembered manifest that is gone is forgotten without asking.
    if (!QFileInfo::exists(left)) {
        m_settings.setText(batchSettings::leftBatch, QString());
        return;
    }
    const Button answer = m_dialogs.message(
        {batchTitle(),
         MessageIcon::Question,
         QStringLiteral("a batch on Slurm was left with jobs queued (%1).\n\n"
                        "Yes opens it again, No forgets it here (Open Batch... can still open it).")
             .arg(QDir::toNativeSeparators(left)),
         {Button::Yes, Button::No},
         Button::Yes});
    // Yes follows the batch again; No only clears the setting, and the manifest stays on disk.
    if (answer == Button::Yes)
        m_batch->reopen(left, m_choices ? m_choices() : SolveChoices());
    else
        m_settings.setText(batchSettings::leftBatch, QString());
    updateButtons();
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    // A batch on the cluster is left or stopped by the question itself.
    const bool asksAboutCluster = m_batch->canLeave();
    // asksAboutCluster was read before this question because leaving empties the batch and turns
    // canLeave false.
    if (!confirmStop(QStringLiteral("the batch is still running; stop it and close?"))) {
        event->ignore();
        return;
    }
    // For other batches stopAll follows the confirmation; a cluster batch was already left or
    // stopped by the question.
    if (!asksAboutCluster)
        m_batch->stopAll();
    event->accept();
}

void BatchWindow::showEvent(QShowEvent* event)
{
    // Refreshed on every show, since Solution Control may have changed while the window was
    // hidden.
    updateOptions();
    QWidget::showEvent(event);
    // Asked once the window is on the screen, over it.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &BatchWindow::offerLeftBatch);
}

void BatchWindow::changeEvent(QEvent* event)
{
    // Solution Control may have changed while another window had the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateOptions();
    QWidget::changeEvent(event);
}

void BatchWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; the files are sorted out on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BatchWindow::dropEvent(QDropEvent* event)
{
    QStringList files;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // URLs that are not local files are skipped.
        if (path.isEmpty())
            continue;
        // A dropped folder adds its .cab files; a dropped file is added whatever its ending.
        if (QFileInfo(path).isDir())
            files << problemFilesIn(path);
        else
            files << path;
    }
    addProblems(files);
    event->acceptProposedAction();
}

} // namespace kelvane
