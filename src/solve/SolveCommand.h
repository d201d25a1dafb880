#pragma once

#include "core/TextFile.h"
#include "run/CommandLine.h"
#include "solve/SolveChoices.h"

#include <QString>
#include <functional>

namespace kelvane {

class Dialogs;
class EngineRunner;
class ResultFiles;
class Settings;
class SharedState;
class TempNames;

// The preprocessor's command line: cpp -nostdinc -I"<lib>" "<input>" "<output>". An empty library
// directory gives the current directory, so the include option always names one.
CommandLine preprocessorCommand(const QString& cpp, const QString& libDir, const QString& input,
                                const QString& output);

// The engine's command line: engine -unlink -nocpp <options> -in "<input>" -out "<result>" -tmpdir "<dir>".
CommandLine engineCommand(const QString& engine, const CommandLine& options, const QString& input,
                          const QString& result, const QString& tmpDir);

// Writes a new file: a file or link that is already at the name is an error, never followed or replaced.
// Throws FailureError.
void writeNewFile(const QString& name, const QByteArray& bytes);

// The solve: turns the problem text into a result file by running the C preprocessor (when chosen) and
// the cable engine, then hands the result over to the result-file state.
class SolveCommand
{
public:
    SolveCommand(SharedState& state, Settings& settings, Dialogs& dialogs, TempNames& tempNames,
                 ResultFiles& results, EngineRunner& engine);

    // Locks and unlocks the solve triggers and sets the solve-running flag.
    void setSolveEnabledHandler(std::function<void(bool)> handler) { m_setSolveEnabled = std::move(handler); }

    // Never throws: every failure ends in a message or in silence.
    void run(const QString& editorText, TextEncoding encoding, const SolveChoices& choices);

private:
    bool askAboutPreviousResults();
    void solve(const QString& editorText, TextEncoding encoding, const SolveChoices& choices,
               const CommandLine& options, const QString& engine);
    void setSolveEnabled(bool enabled);

    SharedState& m_state;
    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_tempNames;
    ResultFiles& m_results;
    EngineRunner& m_engine;
    std::function<void(bool)> m_setSolveEnabled;
};

} // namespace kelvane
