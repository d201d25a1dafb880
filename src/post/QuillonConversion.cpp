/*
 * Runs the Quillon converter on the current result. It asks for a Matlab output name, proposing
 * the last one or a name made from the result or problem file. It then starts the converter with
 * the transformation flags from Results Controls. The chosen name is remembered for later runs.
 */
#include "post/QuillonConversion.h"

#include "core/ErrorReport.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/OpenProblem.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "post/CurrentResult.h"
#include "run/ProgramRunner.h"

namespace kelvane {

namespace {

// Swaps an exact, case-sensitive extension for ".mat" by dropping the last four characters, so
// "run.crs" gives "run.mat"; an empty name or another extension gives an empty string, which the
// caller treats as no proposal.
QString withMatExtension(const QString& name, QLatin1String extension)
{
    if (name.isEmpty() || !name.endsWith(extension, Qt::CaseSensitive))
        return QString();
    return name.chopped(4) + QLatin1String(".mat");
}

} // namespace

QString proposedMatlabName(const QString& lastMatlabFile, const QString& resultFileName,
                           const QString& problemFile)
{
    if (!lastMatlabFile.isEmpty())
        return lastMatlabFile;
    // The result file's name wins over the problem file's; if neither ends with its extension, the
    // proposal is empty.
    if (const QString name = withMatExtension(resultFileName, QLatin1String(".crs")); !name.isEmpty())
        return name;
    return withMatExtension(problemFile, QLatin1String(".cab"));
}

CommandLine quillonCommand(const QString& program, const ResultsControlsValues& values,
                           const QString& resultFile, const QString& matlabFile)
{
    CommandLine command(program);
    command.addFlags({
        {values.totals, QLatin1String(" -totals")},
        {values.global, QLatin1String(" -global")},
        {values.pounds, QLatin1String(" -lbs")},
        {values.feet, QLatin1String(" -ft")},
    });
    command.addFragment(QStringLiteral(" -in "));
    command.addFile(resultFile);
    command.addFragment(QStringLiteral(" -out "));
    command.addFile(matlabFile);
    return command;
}

QuillonConversion::QuillonConversion(const SharedState& state, const OpenProblem& problem,
                                     const Settings& settings, Dialogs& dialogs)
    : m_state(state), m_problem(problem), m_settings(settings), m_dialogs(dialogs)
{
}

void QuillonConversion::run(const ResultsControlsValues& values)
{
    QString result;
    try {
        result = currentResultOrTell(m_state, m_dialogs);
        if (result.isEmpty())
            return;
        FileDialogSpec spec;
        spec.title = QStringLiteral("Matlab Conversion");
        spec.filter = QStringLiteral("All Files (*.*)|*.*|Matlab files (*.mat)|*.mat");
        spec.filterIndex = 2;
        spec.fileName =
            proposedMatlabName(m_lastMatlabFile, m_state.resultFileName(), m_problem.problemFile());
        spec.overwritePrompt = false;
        const auto chosen = m_dialogs.saveFile(spec);
        if (!chosen)
            return;
        // Stored before the converter starts, so the name is proposed again even if starting
        // fails.
        m_lastMatlabFile = *chosen;
    } catch (const FailureError& error) {
        showError(m_dialogs,
                  report::dialogForm(QStringLiteral("error occurred in Matlab conversion procedure"),
                                     error.failure()));
        return;
    }
    startProgramOrTell(
        m_settings, fileSettings::quillon(), m_dialogs, QStringLiteral("could not find quillon converter"),
        QStringLiteral("error with quillon"),
        [&](const QString& program) { return quillonCommand(program, values, result, m_lastMatlabFile); });
}

} // namespace kelvane
