#pragma once

#include "batch/BatchJob.h"
#include "run/CommandLine.h"
#include "solve/SolveChoices.h"
#include "solve/SolveSteps.h"

#include <QString>
#include <QStringList>

namespace kelvane {

class Settings;

// <folder>/<name>.crs for a problem file <name>.cab; an empty folder is the problem file's own folder.
QString resultNameFor(const QString& problem, const QString& folder);
// <name>.log beside the result.
QString logNameFor(const QString& result);

// Jobs for the problem files, in their order, every one waiting.
QList<BatchJob> makeJobs(const QStringList& problems, const QString& resultFolder);

// What to do with results and logs that are already there: asked once for the whole batch.
enum class ExistingResults { Replace, Skip, Cancel };
// The jobs whose result file or log exists.
QList<int> jobsWithResults(const QList<BatchJob>& jobs);
// The first of a job's result and log that exists; empty when neither does.
QString existingOutputOf(const BatchJob& job);
// Skip marks those jobs skipped; Replace leaves them waiting (the files are replaced when the job runs).
void applyExistingResults(QList<BatchJob>& jobs, ExistingResults choice);

// Where a job would write over a problem file of the batch (its own included) or over another job's result
// or log: one line for each such file, naming the problems. Empty when every job writes files of its own.
QStringList jobFileClashes(const QList<BatchJob>& jobs);

// The .cab files of a folder, sorted by name.
QStringList problemFilesIn(const QString& folder);

// What every job of a batch runs with: the solve options, the programs and folders of the settings.
struct BatchPlan
{
    SolveChoices choices;
    CommandLine options; // the engine's option fragments
    SolveSetup setup;
    QString engine; // the engine program, found
    QString cpp;    // the preprocessor, found; empty when it is not chosen
};

// Checks a batch before anything starts, in the order a solve checks: the options, the engine, the
// preprocessor; then that no job writes over a problem of the batch or another job's file. Returns the first
// message, or an empty text and the plan.
QString planBatch(const SolveChoices& choices, const Settings& settings, const QList<BatchJob>& jobs,
                  BatchPlan& plan);

// An empty text when a file can be created in folder, otherwise why not.
QString checkWritableFolder(const QString& folder);

} // namespace kelvane
