#include "batch/BatchPlan.h"

#include "run/ProgramRunner.h"
#include "solve/SolveOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

namespace kelvane {

QString resultNameFor(const QString& problem, const QString& folder)
{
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
        if (QFileInfo::exists(jobs[row].result))
            rows.append(row);
    }
    return rows;
}

void applyExistingResults(QList<BatchJob>& jobs, ExistingResults choice)
{
    if (choice != ExistingResults::Skip)
        return;
    for (int row : jobsWithResults(jobs)) {
        jobs[row].state = JobState::Skipped;
        jobs[row].lastLine = QStringLiteral("result exists");
    }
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
    if (!options.error.isEmpty())
        return options.error;
    plan.choices = choices;
    plan.options = options.fragments;
    plan.setup = SolveSetup::read(settings);
    plan.engine = plan.setup.engineFound;
    if (plan.engine.isEmpty())
        return QStringLiteral("could not find cable egine");
    plan.cpp.clear();
    if (choices.cpp) {
        plan.cpp = plan.setup.cppFound;
        if (plan.cpp.isEmpty())
            return QStringLiteral("could not find C pre-processor");
    }
    QHash<QString, QString> results;
    for (const BatchJob& job : jobs) {
        const QString key = QFileInfo(job.result).absoluteFilePath();
        const auto other = results.constFind(key);
        if (other != results.constEnd())
            return QStringLiteral("%1 and %2 would both write %3").arg(*other, job.problem, job.result);
        results.insert(key, job.problem);
    }
    return QString();
}

QString checkWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("the working folder does not exist: ") + folder;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("kelvane-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("the working folder is not writable: ") + folder;
    return QString();
}

} // namespace kelvane
