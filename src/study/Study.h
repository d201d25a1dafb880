#pragma once

#include "batch/BatchRun.h"
#include "study/ProblemParameters.h"
#include "study/StudyCases.h"
#include "study/StudyDefinition.h"

#include <QObject>
#include <memory>

namespace kelvane {

class Dialogs;
class Settings;
class StudySummary;
class TempNames;

enum class CaseState { NotRun, Waiting, Running, Done, Failed, Stopped };
// "not run", "waiting", "running", "done", "failed", "stopped".
QString caseStateText(CaseState state);

// A parameter study of one problem: its parameters, the cases the user's values make, their files in the
// study folder, running them as a batch and the summary of their results.
class Study : public QObject
{
    Q_OBJECT

public:
    Study(Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent = nullptr);
    ~Study() override;

    // A study of a problem file, in its default folder, with no values yet. False after telling why.
    bool openProblem(const QString& problem);
    // A study saved before, with the state of each case as its files tell it. False after telling why.
    bool openStudyFile(const QString& file);

    const QString& folder() const { return m_folder; }
    QString studyFile() const;
    const StudyDefinition& definition() const { return m_definition; }
    const QList<ProblemParameter>& parameters() const { return m_parameters; }
    const StudyCases& cases() const { return m_cases; }
    qsizetype caseCount() const { return m_cases.cases.size(); }
    QString caseFile(qsizetype index) const;
    QString resultFile(qsizetype index) const;
    CaseState state(qsizetype index) const;

    // New values, combination or summary choices: the cases are made again (the files only at Run).
    void setDefinition(const StudyDefinition& definition);

    // Writes the study file and the case files, then runs as a batch every case without a result; the
    // request gives where and how (its problems and result folder are the study's). Asks first when there
    // are more than manyCases cases. False when nothing started (told, or cancelled, or nothing to run).
    bool run(const BatchRequest& request);
    // Writes the study file. False after telling why.
    bool save();
    // Tabulates every case that has a result, afresh, with the summary choices of the definition.
    void summarize();

    BatchRun& batch() { return *m_batch; }
    StudySummary& summary() { return *m_summary; }

Q_SIGNALS:
    // The parameters, the cases or the whole study changed.
    void casesChanged();
    void caseChanged(int index);

private:
    bool loadProblem(const QString& problem);
    void jobChanged(int row);
    void saveSummary();

    Settings& m_settings;
    Dialogs& m_dialogs;
    QString m_folder;
    StudyDefinition m_definition;
    QByteArray m_problemBytes;
    QList<ProblemParameter> m_parameters;
    StudyCases m_cases;
    BatchRun* m_batch = nullptr;
    StudySummary* m_summary = nullptr;
    QList<int> m_jobCases; // the case of each job of the batch
    QList<int> m_caseJobs; // the job of each case, -1 when it is not in the batch
    bool m_summaryFailureTold = false;
};

// "Parameter Study": the title of the window and of its messages.
const QString& studyTitle();

} // namespace kelvane
