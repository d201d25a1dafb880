/*
 * Runs a solve from editor text to a result file. run() first settles any unsaved earlier result,
 * then builds the engine options and reads the program setup. solve() writes the text to a
 * temporary input file and either starts the engine directly or starts the preprocessor as a
 * background ProgramRun; its finished handler continues in afterPreprocessor and then runEngine.
 * afterEngine and engineNotStarted, wired in the constructor, treat a non-empty m_engineInput as
 * the mark of this command's engine run. Names from takeName are held in m_names until end()
 * releases them and emits ended().
 */
#include "solve/SolveCommand.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "run/ProgramRun.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"
#include "solve/EngineRunner.h"
#include "solve/ResultFiles.h"
#include "solve/SolveOptions.h"
#include "solve/SolveSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace kelvane {

// -nostdinc keeps the preprocessor from searching its standard system folders, so only the library
// folder given with -I is searched for includes.
CommandLine preprocessorCommand(const QString& cpp, const QString& libDir, const QString& input,
                                const QString& output)
{
    // Never empty, or the preprocessor would take the input file for the include directory.
    const QString include = inOwnFolder(libDir);
    CommandLine command(cpp);
    command.addFragment(QStringLiteral(" -nostdinc "))
        .addFile(include, QStringLiteral("-I"))
        .addFragment(QStringLiteral(" "))
        .addFile(input)
        .addFragment(QStringLiteral(" "))
        .addFile(output);
    return command;
}

// The option fragments are spliced in as they are; each fragment from buildSolveOptions begins
// with its own space, so none is added here.
CommandLine engineCommand(const QString& engine, const CommandLine& options, const QString& input,
                          const QString& result, const QString& tmpDir)
{
    CommandLine command(engine);
    command.addFragment(QStringLiteral(" -unlink -nocpp"))
        .append(options)
        .addFragment(QStringLiteral(" -in "))
        .addFile(input)
        .addFragment(QStringLiteral(" -out "))
        .addFile(result)
        .addFragment(QStringLiteral(" -tmpdir "))
        .addFile(tmpDir);
    return command;
}

SolveCommand::SolveCommand(SharedState& state, Settings& settings, Dialogs& dialogs, TempNames& tempNames,
                           ResultFiles& results, EngineRunner& engine, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_dialogs(dialogs), m_tempNames(tempNames),
      m_results(results), m_engine(engine)
{
    connect(&m_engine, &EngineRunner::waitOver, this, &SolveCommand::afterEngine);
    connect(&m_engine, &EngineRunner::notStarted, this, &SolveCommand::engineNotStarted);
}

// A handler, once set, does all the work. Without one, only the shared running flag changes, and
// it is the inverse of enabled.
void SolveCommand::setSolveEnabled(bool enabled)
{
    if (m_setSolveEnabled)
        m_setSolveEnabled(enabled);
    else
        m_state.setSolveRunning(!enabled);
}

// True means the solve may go on. It asks only when the earlier result is unsaved and its
// temporary file still exists. Yes saves a copy, first asking for a name if none is set; a
// cancelled name dialog, a dialog failure or a failed save re-enables solving and stops. No
// deletes the temporary result and goes on. Any other answer stops.
bool SolveCommand::askAboutPreviousResults()
{
    if (m_state.resultsSaved() || !resultWritten(m_state.tempResultFile()))
        return true;
    switch (askYesNoCancel(m_dialogs, QStringLiteral("previous results not saved, save now?"))) {
    case Button::Yes:
        if (m_state.resultFileName().isEmpty()) {
            try {
                if (!m_results.chooseResultName(QStringLiteral("Save Result As"), QString())) {
                    setSolveEnabled(true);
                    return false;
                }
            } catch (const FailureError& error) {
                showError(m_dialogs,
                          report::dialogForm(QStringLiteral("error occurred in save dialog procedures"),
                                             error.failure()));
                setSolveEnabled(true);
                return false;
            }
        }
        if (!m_results.saveResultCopy()) {
            // The earlier result stays tracked; a new solve would take its place.
            setSolveEnabled(true);
            return false;
        }
        return true;
    case Button::No:
        removeFileQuietly(m_state.tempResultFile());
        return true;
    default:
        return false;
    }
}

// goesOn turns true only when solve() leaves work running. Every other path, including a refused
// call, reaches end(), so ended() is emitted then too.
void SolveCommand::run(const QString& editorText, TextEncoding encoding, const SolveChoices& choices)
{
    bool goesOn = false;
    // A solve is refused while one is marked running, a preprocessor run is tracked, or an engine
    // input is held, and also when there is no text.
    if (!m_state.solveRunning() && !m_preprocessor && m_engineInput.isEmpty() && !editorText.isEmpty()) {
        try {
            if (askAboutPreviousResults()) {
                const SolveOptions options = buildSolveOptions(choices);
                const SolveSetup setup = SolveSetup::read(m_settings);
                // An options error is reported before a missing engine, so a bad dialog choice is
                // shown even when the engine is also absent.
                if (!options.error.isEmpty())
                    showError(m_dialogs, options.error);
                else if (setup.engineFound.isEmpty())
                    showError(m_dialogs, QStringLiteral("could not find cable egine"));
                else
                    goesOn = solve(editorText, encoding, choices, options.fragments, setup);
            }
        } catch (const FailureError& error) {
            // A FailureError thrown by any step ends in one error message and re-enables solving.
            reportFailure(error.failure());
        }
    }
    if (!goesOn)
        end();
}

// An empty name means none could be made; it is returned but not recorded, and callers decide what
// an empty name means.
QString SolveCommand::takeName()
{
    const QString name = makeTempName(m_tempNames, m_settings, m_dialogs);
    if (!name.isEmpty())
        m_names << name;
    return name;
}

void SolveCommand::end()
{
    // std::exchange empties m_names, so a second end() releases nothing again.
    m_tempNames.release(std::exchange(m_names, QStringList()));
    Q_EMIT ended();
}

void SolveCommand::reportFailure(const Failure& failure)
{
    showError(m_dialogs, report::runForm(QStringLiteral("error occurred during problem solution"), failure));
    setSolveEnabled(true);
}

bool SolveCommand::solve(const QString& editorText, TextEncoding encoding, const SolveChoices& choices,
                         const CommandLine& options, const SolveSetup& setup)
{
    // Files is filled by value and captured by copy in the finished handler, so the continuation
    // does not depend on setup or options after this returns.
    Files files;
    files.engine = setup.engine;
    files.engineFound = setup.engineFound;
    files.options = options;
    files.tmpDir = setup.tmpDir;
    files.input = takeName();
    files.preprocessed = takeName();

    writeNewFile(files.input, toFileBytes(editorText, encoding));

    // Without the preprocessor, the engine reads the written input file directly.
    if (!choices.cpp) {
        runEngine(files);
        return true;
    }
    if (setup.cppFound.isEmpty()) {
        showError(m_dialogs, QStringLiteral("could not find C pre-processor"));
        return false;
    }
    auto* run = new ProgramRun(
        preprocessorCommand(setup.cpp, setup.libDir, files.input, files.preprocessed).foundAt(setup.cppFound),
        this);
    // m_preprocessor is a QPointer, so it becomes null by itself if the run object is deleted.
    m_preprocessor = run;
    // Kept so that abandon() or a failed start can delete both files while the run is pending.
    m_preprocessorFiles = {files.input, files.preprocessed};
    connect(run, &ProgramRun::finished, this, [this, run, files] {
        // Tracking state is cleared before continuing, so a failure in afterPreprocessor leaves no
        // run marked as pending.
        m_preprocessor = nullptr;
        m_preprocessorFiles.clear();
        bool goesOn = false;
        try {
            goesOn = afterPreprocessor(*run, files);
        } catch (const FailureError& error) {
            reportFailure(error.failure());
        }
        if (!goesOn)
            end();
    });
    // Nothing ran, so both temporary files are removed here before the failure is reported.
    connect(run, &ProgramRun::failedToStart, this, [this](const Failure& failure) {
        m_preprocessor = nullptr;
        for (const QString& name : std::exchange(m_preprocessorFiles, {}))
            removeFileQuietly(name);
        reportFailure(failure);
        end();
    });
    // Its output is the problem text, preprocessed: the user's alone.
    run->setPrivateFiles();
    run->start();
    Q_EMIT programStarted(run);
    return true;
}

void SolveCommand::abandon()
{
    // This does not call end(); the temporary names stay in m_names.
    for (const QString& name : std::exchange(m_preprocessorFiles, {}))
        removeFileQuietly(name);
    // The engine has been stopped; should its end still be seen, the hand-over finds nothing to remove.
    if (!m_engineInput.isEmpty())
        removeFileQuietly(m_engineInput);
}

bool SolveCommand::afterPreprocessor(const ProgramRun& run, const Files& files)
{
    // Stop is checked before output. A stopped run returns false with no message, and the caller
    // then ends the solve.
    if (run.stopRequested()) {
        // Stopped by the user: not a failure. The solve leaves nothing behind.
        removeFileQuietly(files.input);
        removeFileQuietly(files.preprocessed);
        return false;
    }
    if (!takePreprocessedInput(files.preprocessed, files.input)) {
        showError(m_dialogs, QStringLiteral("error running Cpp"));
        return false;
    }
    runEngine(files);
    return true;
}

void SolveCommand::runEngine(const Files& files)
{
    // The shared state gets the name before the empty check, so an empty name also clears the
    // tracked temporary result before the throw.
    const QString result = takeName();
    m_state.setTempResultFile(result);
    if (result.isEmpty())
        throw FailureError(int(QFileDevice::OpenError), QStringLiteral("No file name"));
    CommandLine command = engineCommand(files.engine, files.options, files.input, result, files.tmpDir);
    command.foundAt(files.engineFound);

    // These are set before start, because afterEngine and engineNotStarted ignore any signal that
    // arrives while m_engineInput is empty.
    m_engineInput = files.input;
    m_engineResult = result;
    setSolveEnabled(false);
    m_engine.start(command, files.input);
}

void SolveCommand::afterEngine()
{
    // A signal that arrives with no engine run of this command pending is ignored.
    if (m_engineInput.isEmpty())
        return;
    setSolveEnabled(true);

    // The name in the shared state decides: a Load Results during the run may have let go of the result.
    if (resultWritten(m_state.tempResultFile())) {
        m_state.setResultsSaved(false);
    } else {
        // With no result file, nothing is left to save, so the next solve does not ask about
        // earlier results.
        m_state.setResultsSaved(true);
        m_state.setTempResultFile(QString());
    }
    // A stop request takes precedence over whether a file appeared. Otherwise the outcome uses
    // this run's own name m_engineResult, not the shared one.
    if (m_engine.stopRequested())
        m_engine.announceOutcome(EngineOutcome::Stopped);
    else
        m_engine.announceOutcome(resultWritten(m_engineResult) ? EngineOutcome::ResultWritten
                                                               : EngineOutcome::NoResult);
    removeFileQuietly(std::exchange(m_engineInput, QString()));
    m_engineResult.clear();
    end();
}

void SolveCommand::engineNotStarted(const Failure& failure)
{
    // The results flags are left alone here; only the input file and the pending marks are
    // dropped.
    if (m_engineInput.isEmpty())
        return;
    removeFileQuietly(std::exchange(m_engineInput, QString()));
    m_engineResult.clear();
    reportFailure(failure);
    end();
}

} // namespace kelvane
