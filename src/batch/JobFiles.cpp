/*
 * Turns one problem file into a job's temporary files and the command lines that use them.
 * prepareJobFiles reads the problem, takes three temporary names in the given folder and writes
 * only the input file; the preprocessed and result names are left for the programs to fill. The
 * returned JobFiles keeps the TempNames pointer, so remove can delete the files and release their
 * names.
 */
#include "batch/JobFiles.h"

#include "batch/BatchPlan.h"
#include "core/Failure.h"
#include "core/FileMove.h"
#include "core/SafeFile.h"
#include "core/TextFile.h"
#include "run/TempNames.h"
#include "solve/SolveCommand.h"
#include "solve/SolveSteps.h"

namespace kelvane {

void JobFiles::remove() const
{
    for (const QString* name : {&input, &preprocessed, &result})
        removeFileQuietly(*name);
    // A JobFiles built without prepareJobFiles has no TempNames, so it only deletes files.
    if (names)
        names->release({input, preprocessed, result});
}

JobFiles prepareJobFiles(const QString& problem, TempNames& names, const QString& folder)
{
    TextFileContent content;
    try {
        content = readTextFile(problem);
    } catch (const FailureError& error) {
        // Keeps the failure code but puts the problem's path in front of the description.
        throw FailureError(error.failure().code, QStringLiteral("could not open ") + problem +
                                                     QStringLiteral(": ") + error.failure().description);
    }
    const QString text = problemText(content);
    // Checked before any name is taken, so an empty problem leaves nothing to release.
    if (text.isEmpty())
        throw FailureError(0, QStringLiteral("the problem file is empty: ") + problem);
    JobFiles files;
    files.names = &names;
    try {
        files.input = names.next(folder);
        files.preprocessed = names.next(folder);
        files.result = names.next(folder);
        writeNewFile(files.input, toFileBytes(text, content.encoding), FileSync::Scratch);
    } catch (const FailureError&) {
        // Taken names go back if a later next or the write throws.
        names.release({files.input, files.preprocessed, files.result});
        throw;
    }
    return files;
}

CommandLine jobPreprocessorCommand(const BatchPlan& plan, const JobFiles& files)
{
    return preprocessorCommand(plan.setup.cpp, plan.setup.libDir, files.input, files.preprocessed)
        .foundAt(plan.cpp);
}

CommandLine jobEngineCommand(const BatchPlan& plan, const JobFiles& files, const QString& tmpDir)
{
    return engineCommand(plan.setup.engine, plan.options, files.input, files.result, tmpDir)
        .foundAt(plan.engine);
}

} // namespace kelvane
