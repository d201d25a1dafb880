/*
 * Runs a parameter study of one problem file. The problem's bytes and their #define parameters are
 * loaded, makeCases turns them and a StudyDefinition into cases, and run writes every case file
 * and hands the cases without a result file to a BatchRun. m_jobCases maps job rows to cases and
 * m_caseJobs maps cases back to rows. A job's updates reach caseChanged or the StudySummary only
 * when the two maps agree. The summary collects figures from results and is written as a CSV each
 * time it goes idle. Calls that change the definition or start a run do nothing while the batch is
 * active.
 */
#include "study/Study.h"

#include "batch/BatchPlan.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileMove.h"
#include "core/Messages.h"
#include "core/SafeFile.h"
#include "study/StudySummary.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

constexpr ReadLimit studyFileLimit{1024 * 1024, "a study file"};

} // namespace

const QString& studyTitle()
{
    static const QString title = QStringLiteral("Parameter Study");
    return title;
}

QString caseStateText(CaseState state)
{
    switch (state) {
    case CaseState::Waiting:
        return QStringLiteral("waiting");
    case CaseState::Running:
        return QStringLiteral("running");
    case CaseState::Done:
        return QStringLiteral("done");
    case CaseState::Failed:
        return QStringLiteral("failed");
    case CaseState::Stopped:
        return QStringLiteral("stopped");
    default:
        return QStringLiteral("not run");
    }
}

Study::Study(Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs),
      m_batch(new BatchRun(settings, dialogs, names, this)),
      m_summary(new StudySummary(settings, dialogs, names, this))
{
    // When a job finishes, its result goes to the summary only if the row maps to a case that maps
    // back to that row. Rows whose case map has been cleared are ignored.
    connect(&m_batch->jobs(), &JobList::jobChanged, this, &Study::jobChanged);
    connect(&m_batch->jobs(), &JobList::stateChanged, this, [this](int row, JobState state) {
        const int index = m_jobCases.value(row, -1);
        if (state == JobState::Done && index >= 0 && m_caseJobs.value(index, -1) == row)
            m_summary->add(index, resultFile(index));
    });
    // Writes the summary CSV each time the summary reports it is idle.
    connect(m_summary, &StudySummary::idle, this, &Study::saveSummary);
}

Study::~Study() = default;

bool Study::loadProblem(const QString& problem)
{
    try {
        // When reading fails, m_problemBytes keeps its earlier bytes.
        m_problemBytes = readRegularFile(problem, readLimits::problemFile);
    } catch (const FailureError& error) {
        showError(m_dialogs, QStringLiteral("could not open %1\n%2")
                                 .arg(QDir::toNativeSeparators(problem), error.failure().description));
        return false;
    }
    // m_parameters is replaced even when no parameters are found.
    m_parameters = findParameters(m_problemBytes);
    if (m_parameters.isEmpty()) {
        showInformation(m_dialogs, QStringLiteral("%1 defines no parameters: a study varies the values of "
                                                  "#define NAME VALUE lines")
                                       .arg(QDir::toNativeSeparators(problem)));
        return false;
    }
    return true;
}

bool Study::openProblem(const QString& problem)
{
    if (m_batch->isActive())
        return false;
    // The absolute path is the basis of the default folder and all the study's file names.
    const QString absolute = QFileInfo(problem).absoluteFilePath();
    if (!loadProblem(absolute))
        return false;
    m_folder = defaultStudyFolder(absolute);
    StudyDefinition definition;
    definition.problem = absolute;
    // A study of this problem saved before comes back with its values.
    if (QFileInfo(studyFileName(m_folder, absolute)).isFile())
        return openStudyFile(studyFileName(m_folder, absolute));
    // Without a saved study, the summary is stopped and a definition naming only the problem
    // replaces the old one.
    m_summary->stop();
    m_caseJobs.clear();
    setDefinition(definition);
    return true;
}

bool Study::openStudyFile(const QString& file)
{
    if (m_batch->isActive())
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    StudyDefinition definition;
    try {
        // Errors in the text come back as a message, and read errors come as FailureError. Either
        // way the study stays as it was.
        const QString error = readStudyText(readRegularFile(file, studyFileLimit), folder, definition);
        if (!error.isEmpty()) {
            showError(m_dialogs,
                      QStringLiteral("could not open %1\n%2").arg(QDir::toNativeSeparators(file), error));
            return false;
        }
    } catch (const FailureError& error) {
        showError(m_dialogs, QStringLiteral("could not open %1\n%2")
                                 .arg(QDir::toNativeSeparators(file), error.failure().description));
        return false;
    }
    // The folder and definition change only after the problem named in the study file loads.
    if (!loadProblem(definition.problem))
        return false;
    m_folder = folder;
    m_caseJobs.clear();
    setDefinition(definition);
    // Collects the figures of cases already solved.
    summarize();
    return true;
}

QString Study::studyFile() const
{
    return studyFileName(m_folder, m_definition.problem);
}

QString Study::caseFile(qsizetype index) const
{
    return caseFileName(m_folder, m_definition.problem, index, caseCount());
}

QString Study::resultFile(qsizetype index) const
{
    return resultNameFor(caseFile(index), QString());
}

CaseState Study::state(qsizetype index) const
{
    // A job of the current run decides the state first. Skipped, or having no job, falls back to
    // the files on disk.
    const int job = m_caseJobs.value(index, -1);
    if (job >= 0 && job < m_batch->jobs().size()) {
        switch (m_batch->jobs().at(job).state) {
        case JobState::Waiting:
            return CaseState::Waiting;
        case JobState::Preprocessing:
        case JobState::Running:
            return CaseState::Running;
        case JobState::Done:
            return CaseState::Done;
        case JobState::Failed:
            return CaseState::Failed;
        case JobState::Stopped:
            return CaseState::Stopped;
        case JobState::Skipped:
            break;
        }
    }
    // With no case file the state is NotRun. A result file means Done, a log without a result
    // means Failed, and anything else is NotRun.
    const QString caseName = caseFile(index);
    if (!QFileInfo::exists(caseName))
        return CaseState::NotRun;
    const QString result = resultNameFor(caseName, QString());
    if (QFileInfo(result).isFile())
        return CaseState::Done;
    return QFileInfo::exists(logNameFor(result)) ? CaseState::Failed : CaseState::NotRun;
}

void Study::setDefinition(const StudyDefinition& definition)
{
    // Ignored during a batch, so the job maps of the running batch are not cleared.
    if (m_batch->isActive())
        return;
    m_definition = definition;
    m_cases = makeCases(m_parameters, definition.choices, definition.combination);
    m_caseJobs.clear();
    m_summary->reset(m_cases.names, m_cases.cases, definition.tabulation, definition.figures);
    Q_EMIT casesChanged();
}

bool Study::save()
{
    try {
        QDir().mkpath(m_folder);
        writeFileSafely(studyFile(), writeStudyText(m_definition, m_folder));
        return true;
    } catch (const FailureError& error) {
        showError(m_dialogs, QStringLiteral("could not save the study %1\n%2")
                                 .arg(QDir::toNativeSeparators(studyFile()), error.failure().description));
        return false;
    }
}

bool Study::run(const BatchRequest& request)
{
    if (m_batch->isActive())
        return false;
    if (!m_cases.error.isEmpty()) {
        showError(m_dialogs, m_cases.error);
        return false;
    }
    // Above manyCases the user is asked first, and No is the default answer.
    if (caseCount() > manyCases) {
        const QString text =
            QStringLiteral("The study has %1 cases. Write and run them all?").arg(caseCount());
        if (m_dialogs.message(
                {studyTitle(), MessageIcon::Question, text, {Button::Yes, Button::No}, Button::No}) !=
            Button::Yes)
            return false;
    }
    if (!QDir().mkpath(m_folder)) {
        showError(
            m_dialogs,
            QStringLiteral("could not make the study folder %1").arg(QDir::toNativeSeparators(m_folder)));
        return false;
    }
    // A failed save of the study file stops the run before any case is written.
    if (!save())
        return false;
    QStringList files;
    for (qsizetype c = 0; c < caseCount(); ++c)
        files << caseFile(c);
    try {
        // Always read again: the problem may have been saved since the study was opened.
        const QByteArray bytes = readRegularFile(m_definition.problem, readLimits::problemFile);
        // Changed bytes rebuild the parameters and cases. On an error the run stops and
        // casesChanged still lets views show the new state.
        if (bytes != m_problemBytes) {
            m_problemBytes = bytes;
            m_parameters = findParameters(bytes);
            m_cases = makeCases(m_parameters, m_definition.choices, m_definition.combination);
            if (!m_cases.error.isEmpty()) {
                showError(m_dialogs, m_cases.error);
                Q_EMIT casesChanged();
                return false;
            }
            m_summary->reset(m_cases.names, m_cases.cases, m_definition.tabulation, m_definition.figures);
            Q_EMIT casesChanged();
        }
        // Every case file is written again, including cases that already have a result.
        writeCaseFiles(CaseWriter(m_problemBytes, m_parameters), files, m_cases.cases);
    } catch (const FailureError& error) {
        showError(m_dialogs,
                  QStringLiteral("could not write the cases of the study\n") + error.failure().description);
        return false;
    }

    BatchRequest batch = request;
    batch.problems.clear();
    // Cleared so the run uses the same empty result folder that resultFile passes to
    // resultNameFor.
    batch.resultFolder.clear();
    m_jobCases.clear();
    for (qsizetype c = 0; c < caseCount(); ++c) {
        const QString result = resultFile(c);
        // Cases with a result file are not run again.
        if (QFileInfo(result).isFile())
            continue;
        // A failed run's log belongs to the case's files; the new run writes a new one.
        removeFileQuietly(logNameFor(result));
        batch.problems << files[c];
        m_jobCases << int(c);
    }
    if (batch.problems.isEmpty()) {
        showInformation(m_dialogs, QStringLiteral("every case of the study has a result"));
        return false;
    }
    // If the batch does not start, the row map is cleared and m_caseJobs is left as it was.
    if (!m_batch->start(batch)) {
        m_jobCases.clear();
        return false;
    }
    // -1 marks cases outside this run. Example: with four cases and case 1 solved, m_jobCases is
    // [0, 2, 3] and m_caseJobs is [0, -1, 1, 2].
    m_caseJobs = QList<int>(caseCount(), -1);
    for (int job = 0; job < m_jobCases.size(); ++job)
        m_caseJobs[m_jobCases[job]] = job;
    Q_EMIT casesChanged();
    // Cases solved before, whose figures the summary lacks (new figures, or values changed elsewhere).
    if (!m_definition.figures.isEmpty() && !m_definition.tabulation.symbols.isEmpty()) {
        for (qsizetype c = 0; c < caseCount(); ++c) {
            // Only cases outside this run, with a result but no figures yet, are added. The loop
            // stops at the first case the summary cannot add.
            if (m_caseJobs[c] < 0 && m_summary->figuresOf(int(c)).isEmpty() &&
                QFileInfo(resultFile(c)).isFile() && !m_summary->add(int(c), resultFile(c)))
                break;
        }
    }
    return true;
}

void Study::jobChanged(int row)
{
    const int index = m_jobCases.value(row, -1);
    if (index < 0 || m_caseJobs.value(index, -1) != row)
        return;
    Q_EMIT caseChanged(index);
}

void Study::summarize()
{
    m_summary->reset(m_cases.names, m_cases.cases, m_definition.tabulation, m_definition.figures);
    // Reset, so the next failure to save the summary is shown again.
    m_summaryFailureTold = false;
    if (m_definition.figures.isEmpty())
        return;
    for (qsizetype c = 0; c < caseCount(); ++c) {
        // Done is judged by state(), which falls back to the files when a case has no job. The
        // loop stops at the first failed add.
        if (state(c) == CaseState::Done && !m_summary->add(int(c), resultFile(c)))
            return;
    }
}

void Study::saveSummary()
{
    // With no figures or no existing folder, nothing is written.
    if (m_definition.figures.isEmpty() || m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return;
    const QString file = summaryFileName(m_folder, m_definition.problem);
    try {
        writeFileSafely(file, m_summary->csv());
        m_summaryFailureTold = false;
    } catch (const FailureError& error) {
        // A failure is shown once, until a later save succeeds or summarize clears the flag.
        if (!m_summaryFailureTold)
            showError(m_dialogs, QStringLiteral("could not save the summary %1\n%2")
                                     .arg(QDir::toNativeSeparators(file), error.failure().description));
        m_summaryFailureTold = true;
    }
}

} // namespace kelvane
