#pragma once

#include "batch/BatchRun.h"
#include "core/WindowDialogs.h"
#include "study/Study.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace kelvane {

class SummaryWindow;

// Solutions > Parameter Study...: the parameters of the saved problem, the values the user gives them, the
// cases they make, running the cases as a batch and the summary of their results. Modeless; the study
// itself lives in Study.
class StudyWindow : public QWidget
{
    Q_OBJECT

public:
    // request gives the Batch Solve window's choices (this computer or Slurm, its options) when Run is
    // pressed.
    StudyWindow(Settings& settings, Dialogs& dialogs, TempNames& names, std::function<BatchRequest()> request,
                QWidget* parent = nullptr);
    ~StudyWindow() override;

    Study& study() { return *m_study; }
    bool openProblem(const QString& problem);
    bool openStudyFile(const QString& file);
    // What the controls say, as a definition.
    StudyDefinition editedDefinition() const;
    SummaryWindow& summaryWindow();

    // The commands of the buttons.
    void run();
    void openStudy();
    void showSummary();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QWidget* buildParameters();
    QWidget* buildSummaryChoices();
    void fillFromStudy();
    void fillCases();
    void updateCase(int index);
    void edited();
    void fillSymbols();
    void addFigure();
    void updateButtons();

    WindowDialogs m_dialogs;
    std::function<BatchRequest()> m_request;
    Study* m_study = nullptr;
    SummaryWindow* m_summary = nullptr;
    bool m_filling = false;

    QLabel* m_problem = nullptr;
    QTableWidget* m_parameters = nullptr;
    QComboBox* m_combination = nullptr;
    QLabel* m_count = nullptr;
    QTableWidget* m_cases = nullptr;
    QComboBox* m_table = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_global = nullptr;
    QCheckBox* m_totals = nullptr;
    QListWidget* m_symbols = nullptr;
    QListWidget* m_figures = nullptr;
    QComboBox* m_statistic = nullptr;
    QComboBox* m_column = nullptr;
    QSpinBox* m_block = nullptr;
    QLabel* m_runsOn = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stop = nullptr;
};

} // namespace kelvane
