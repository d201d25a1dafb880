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

// What to do with results that are already there: asked once for the whole batch.
enum class ExistingResults { Replace, Skip, Cancel };
// The jobs whose result file exists.
QList<int> jobsWithResults(const QList<BatchJob>& jobs);
// Skip marks those jobs skipped; Replace leaves them waiting (the result is replaced when the job ends).
void applyExistingResults(QList<BatchJob>& jobs, ExistingResults choice);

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
// preprocessor; then that no two jobs share a result. Returns the first message, or an empty text and the
// plan.
QString planBatch(const SolveChoices& choices, const Settings& settings, const QList<BatchJob>& jobs,
                  BatchPlan& plan);

// An empty text when a file can be created in folder, otherwise why not.
QString checkWritableFolder(const QString& folder);

} // namespace kelvane
