#pragma once

#include "post/ResultsControlsValues.h"
#include "run/CommandLine.h"

#include <QString>

namespace kelvane {

class Dialogs;
class OpenProblem;
class Settings;
class SharedState;

// The name the save dialog proposes: the last chosen name; else the result file's or the problem file's
// name with ".mat" in place of an exact ".crs" or ".cab"; else nothing.
QString proposedMatlabName(const QString& lastMatlabFile, const QString& resultFileName,
                           const QString& problemFile);

// The converter's command line: program, transformations, " -in " result, " -out " Matlab file.
CommandLine quillonCommand(const QString& program, const ResultsControlsValues& values,
                           const QString& resultFile, const QString& matlabFile);

// Results > Matlab: Quillon converts the result to a Matlab file. Asks for the output name and starts the
// converter without waiting for it. The chosen name is proposed again for the rest of the run.
class QuillonConversion
{
public:
    QuillonConversion(const SharedState& state, const OpenProblem& problem, const Settings& settings,
                      Dialogs& dialogs);

    void run(const ResultsControlsValues& values);

    QString lastMatlabFile() const { return m_lastMatlabFile; }

private:
    const SharedState& m_state;
    const OpenProblem& m_problem;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    QString m_lastMatlabFile;
};

} // namespace kelvane
