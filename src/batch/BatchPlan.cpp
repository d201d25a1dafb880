/*
 * Builds the jobs of a batch from its problem files and checks them before anything starts.
 * makeJobs derives each job's result and log names. jobsWithResults, existingOutputOf and
 * applyExistingResults deal with outputs already on disk. jobFileClashes compares files through
 * fileKey, so two spellings of one file count as one. planBatch runs the checks in order and fills
 * a BatchPlan.
 */
#include "batch/BatchPlan.h"

#include "run/ProgramRunner.h"
#include "solve/SolveOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <utility>

namespace kelvane {

namespace {

// One name for one file: an existing file by where its links lead, a new one by its folder's real path.
QString fileKey(const QString& name)
{
    // A file that does not exist yet has no canonical path, so only its folder is resolved. If the
    // folder is missing too, its canonical path is empty and the absolute path is used instead.
    const QFileInfo info(name);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

QString shown(const QString& name)
{
    return QDir::toNativeSeparators(name);
}

} // namespace

QString resultNameFor(const QString& problem, const QString& folder)
{
    // completeBaseName drops only the last suffix: "/cases/mooring 1.cab" with an empty folder
    // gives "/cases/mooring 1.crs", and "a.v2.cab" gives "a.v2.crs".
    const QFileInfo info(problem);
    const QString dir = folder.isEmpty() ? info.path() : folder;
    return QDir(dir).filePath(info.completeBaseName() + QLatin1String(".crs"));
}

QString logNameFor(const QString& result)
{
    const QFileInfo info(result);
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1String(".log"));
}

QList<BatchJob> makeJobs(const QStringList& problems, const QString& resultFolder)
{
    QList<BatchJob> jobs;
    jobs.reserve(problems.size());
    for (const QString& problem : problems) {
        BatchJob job;
        job.problem = problem;
        job.result = resultNameFor(problem, resultFolder);
        job.log = logNameFor(job.result);
        jobs.append(job);
    }
    return jobs;
}

QList<int> jobsWithResults(const QList<BatchJob>& jobs)
{
    QList<int> rows;
    for (int row = 0; row < jobs.size(); ++row) {
        if (!existingOutputOf(jobs[row]).isEmpty())
            rows.append(row);
    }
    return rows;
}

QString existingOutputOf(const BatchJob& job)
{
    // The result is checked before the log, so when both exist the result is the one named.
    for (const QString* name : {&job.result, &job.log}) {
        if (QFileInfo::exists(*name))
            return *name;
    }
    return QString();
}

void applyExistingResults(QList<BatchJob>& jobs, ExistingResults choice)
{
    // Replace and Cancel change nothing here; only Skip marks the jobs, with a last line the table
    // shows.
    if (choice != ExistingResults::Skip)
        return;
    for (int row : jobsWithResults(jobs)) {
        jobs[row].state = JobState::Skipped;
        jobs[row].lastLine = QStringLiteral("result exists");
    }
}

QStringList jobFileClashes(const QList<BatchJob>& jobs)
{
    // Every problem file is registered before any output is checked, so a job whose result falls
    // on a later job's problem is still caught. A problem listed twice keeps its last row.
    QHash<QString, int> problems;
    for (int row = 0; row < jobs.size(); ++row)
        problems.insert(fileKey(jobs[row].problem), row);
    QHash<QString, int> written;
    QStringList clashes;
    for (int row = 0; row < jobs.size(); ++row) {
        const BatchJob& job = jobs[row];
        const std::pair<QString, QString> outputs[] = {{QStringLiteral("result"), job.result},
                                                       {QStringLiteral("log"), job.log}};
        // The first matching rule wins: a problem file, then a name already claimed by an earlier
        // job. Only a free name is claimed, so a third job writing the same file is reported
        // against the first.
        for (const auto& [kind, name] : outputs) {
            const QString key = fileKey(name);
            if (const auto problem = problems.constFind(key); problem != problems.constEnd()) {
                clashes << (*problem == row
                                ? QStringLiteral("%1 would be its own %2").arg(shown(job.problem), kind)
                                : QStringLiteral("the %1 of %2 would write over the problem file %3")
                                      .arg(kind, shown(job.problem), shown(jobs[*problem].problem)));
            } else if (const auto other = written.constFind(key); other != written.constEnd()) {
                clashes << QStringLiteral("%1 and %2 would both write %3")
                               .arg(shown(jobs[*other].problem), shown(job.problem), shown(name));
            } else {
                written.insert(key, row);
            }
        }
    }
    return clashes;
}

QStringList problemFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.cab")}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::LocaleAware);
    for (const QString& name : names) {
        // The pattern ignores letter case; file-name endings are compared exactly.
        if (name.endsWith(QLatin1String(".cab")))
            files.append(dir.filePath(name));
    }
    return files;
}

QString planBatch(const SolveChoices& choices, const Settings& settings, const QList<BatchJob>& jobs,
                  BatchPlan& plan)
{
    const SolveOptions options = buildSolveOptions(choices);
    // Each check returns on its first failure, and fields set by earlier steps stay in plan, so
    // plan is only usable after an empty return.
    if (!options.error.isEmpty())
        return options.error;
    plan.choices = choices;
    plan.options = options.fragments;
    plan.setup = SolveSetup::read(settings);
    plan.engine = plan.setup.engineFound;
    if (plan.engine.isEmpty())
        return QStringLiteral("could not find cable egine");
    // Cleared first, so a plan reused without the preprocessor chosen keeps no old path.
    plan.cpp.clear();
    if (choices.cpp) {
        plan.cpp = plan.setup.cppFound;
        if (plan.cpp.isEmpty())
            return QStringLiteral("could not find C pre-processor");
    }
    QStringList clashes = jobFileClashes(jobs);
    if (clashes.isEmpty())
        return QString();
    // With 13 clashes the message lists the first 10 and then "and 3 more".
    constexpr int shownAtMost = 10;
    if (clashes.size() > shownAtMost) {
        const qsizetype more = clashes.size() - shownAtMost;
        clashes.resize(shownAtMost);
        clashes << QStringLiteral("and %1 more").arg(more);
    }
    return QStringLiteral("nothing started: the batch would write over files it must keep.\n") +
           clashes.join(QLatin1Char('\n'));
}

QString checkWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("the working folder does not exist: ") + folder;
    // The XXXXXX becomes a unique name, and the probe is removed when it goes out of scope, so the
    // check leaves no file behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("kelvane-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the working folder is not writable: ") + folder;
    return QString();
}

} // namespace kelvane
