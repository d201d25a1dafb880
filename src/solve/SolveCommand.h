#pragma once

#include "core/TextFile.h"
#include "run/CommandLine.h"
#include "run/ProgramRun.h"
#include "solve/SolveChoices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kelvane {

class Dialogs;
class EngineRunner;
class ResultFiles;
class Settings;
class SharedState;
struct SolveSetup;
class TempNames;

// The preprocessor's command line: cpp -nostdinc -I"<lib>" "<input>" "<output>". An empty library
// directory gives the current directory, so the include option always names one.
CommandLine preprocessorCommand(const QString& cpp, const QString& libDir, const QString& input,
                                const QString& output);

// The engine's command line: engine -unlink -nocpp <options> -in "<input>" -out "<result>" -tmpdir "<dir>".
CommandLine engineCommand(const QString& engine, const CommandLine& options, const QString& input,
                          const QString& result, const QString& tmpDir);

// The solve: turns the problem text into a result file by running the C preprocessor (when chosen) and
// the cable engine, then hands the result over to the result-file state. The preprocessor runs in the
// background; the solve goes on when it has ended.
class SolveCommand : public QObject
{
    Q_OBJECT

public:
    SolveCommand(SharedState& state, Settings& settings, Dialogs& dialogs, TempNames& tempNames,
                 ResultFiles& results, EngineRunner& engine, QObject* parent = nullptr);

    // Locks and unlocks the solve triggers and sets the solve-running flag.
    void setSolveEnabledHandler(std::function<void(bool)> handler) { m_setSolveEnabled = std::move(handler); }

    // Never throws: every failure ends in a message or in silence. The command may go on after this
    // returns (while the preprocessor runs); ended() marks its end in every case.
    void run(const QString& editorText, TextEncoding encoding, const SolveChoices& choices);

    // The preprocessor run in progress, if any.
    ProgramRun* preprocessor() const { return m_preprocessor; }

    // The program is ending with the preprocessor still running: its end will not be seen, so the
    // solve's temporary files go now.
    void abandon();

Q_SIGNALS:
    // The preprocessor has started; the solve waits for it.
    void programStarted(kelvane::ProgramRun* run);
    // The command is over.
    void ended();

private:
    // What a solve carries from the preprocessor to the engine.
    struct Files
    {
        QString engine;
        QString engineFound;
        CommandLine options;
        QString tmpDir;
        QString input;
        QString preprocessed;
    };

    bool askAboutPreviousResults();
    // False when the solve ended; true when it goes on after the preprocessor.
    bool solve(const QString& editorText, TextEncoding encoding, const SolveChoices& choices,
               const CommandLine& options, const SolveSetup& setup);
    void afterPreprocessor(const ProgramRun& run, const Files& files);
    void runEngine(const Files& files);
    void reportFailure(const Failure& failure);
    void setSolveEnabled(bool enabled);
    // A temporary name for this solve, held until the solve ends.
    QString takeName();
    // Lets the solve's names go and announces the end.
    void end();

    SharedState& m_state;
    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_tempNames;
    ResultFiles& m_results;
    EngineRunner& m_engine;
    std::function<void(bool)> m_setSolveEnabled;
    QPointer<ProgramRun> m_preprocessor;
    // The temporary names the solve holds until it ends.
    QStringList m_names;
    // The temporary files of the solve waiting for the preprocessor.
    QStringList m_preprocessorFiles;
};

} // namespace kelvane
