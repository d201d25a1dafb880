#pragma once

#include "batch/BatchRun.h"
#include "core/WindowDialogs.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace kelvane {

class JobTableModel;

// Solutions > Batch Solve...: a list of problem files solved one job each, on this computer or on a Slurm
// cluster, with a table of the jobs. Modeless; the batch itself lives in BatchRun.
class BatchWindow : public QWidget
{
    Q_OBJECT

public:
    // choices gives the Solution Control choices at the moment they are needed.
    BatchWindow(Settings& settings, Dialogs& dialogs, TempNames& names, std::function<SolveChoices()> choices,
                QWidget* parent = nullptr);
    ~BatchWindow() override;

    BatchRun& batch() { return *m_batch; }
    // The window's state as a request (what Start uses).
    BatchRequest request() const;
    void addProblems(const QStringList& files);
    // Asked before the window closes or the program ends while a batch runs: false keeps things as they are.
    // The question goes over the window whose command asks it (dialogs), by default this one.
    bool confirmStop(const QString& question, Dialogs& dialogs);
    bool confirmStop(const QString& question) { return confirmStop(question, m_dialogs); }
    // Open Batch...: follows again a batch of a working folder that was left queued.
    void openBatch();
    // Offers the last batch left queued, when its manifest is still there and no batch runs here.
    void offerLeftBatch();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    QGroupBox* buildFilesBox();
    QFormLayout* buildChoicesForm();
    QGroupBox* buildSlurmBox();
    QTableView* buildJobTable();
    QHBoxLayout* buildButtons();
    void updateOptions();
    void updateSbatchCommand();
    void readRemembered();
    void remember(const BatchRequest& request);
    void updateButtons();
    void updateProgress();
    void start();
    void addFiles();
    void addFolder();
    void openLog(int row);

    Settings& m_settings;
    WindowDialogs m_dialogs;
    std::function<SolveChoices()> m_choices;
    BatchRun* m_batch = nullptr;
    JobTableModel* m_model = nullptr;

    QListWidget* m_files = nullptr;
    QLabel* m_options = nullptr;
    QRadioButton* m_beside = nullptr;
    QRadioButton* m_intoFolder = nullptr;
    QLineEdit* m_resultFolder = nullptr;
    QRadioButton* m_local = nullptr;
    QSpinBox* m_maxJobs = nullptr;
    QRadioButton* m_slurm = nullptr;
    QLineEdit* m_partition = nullptr;
    QLineEdit* m_timeLimit = nullptr;
    QLineEdit* m_cpusPerTask = nullptr;
    QLineEdit* m_memory = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_qos = nullptr;
    QLineEdit* m_arrayLimit = nullptr;
    QLineEdit* m_sbatchOptions = nullptr;
    QLineEdit* m_workFolder = nullptr;
    QLabel* m_sbatchCommand = nullptr;
    QLabel* m_slurmSilence = nullptr;
    QButtonGroup* m_resultsGroup = nullptr;
    QButtonGroup* m_runOnGroup = nullptr;
    QTableView* m_table = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_stopAll = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_openBatch = nullptr;
};

} // namespace kelvane
