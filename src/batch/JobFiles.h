#pragma once

#include "run/CommandLine.h"

#include <QString>

namespace kelvane {

struct BatchPlan;
class TempNames;

// The temporary files of one job, named as a solve names them.
struct JobFiles
{
    QString input;
    QString preprocessed;
    QString result;
    // Holds the three names while the job lives.
    TempNames* names = nullptr;

    // Deletes whichever of them is still there and lets their names go.
    void remove() const;
};

// Reads the problem file as the editor reads it, takes the job's temporary names in folder and writes the
// engine's input file as a solve writes it. Throws FailureError, with a message for the user.
JobFiles prepareJobFiles(const QString& problem, TempNames& names, const QString& folder);

// The command lines of the job, as a solve builds them; tmpDir is the engine's -tmpdir.
CommandLine jobPreprocessorCommand(const BatchPlan& plan, const JobFiles& files);
CommandLine jobEngineCommand(const BatchPlan& plan, const JobFiles& files, const QString& tmpDir);

} // namespace kelvane
