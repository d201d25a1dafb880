#include "batch/SlurmCommands.h"

#include "batch/BatchPlan.h"
#include "batch/JobFiles.h"
#include "batch/ShellQuote.h"
#include "core/Settings.h"

#include <QProcess>
#include <QRegularExpression>

namespace kelvane {

namespace {

// The section "Batch": where Batch Solve sends jobs to a Slurm cluster; each empty when absent.
const TextSetting partitionSetting{Settings::batch, QStringLiteral("Partition"), QString()};
const TextSetting timeLimitSetting{Settings::batch, QStringLiteral("TimeLimit"), QString()};
const TextSetting sbatchOptionsSetting{Settings::batch, QStringLiteral("SbatchOptions"), QString()};
const TextSetting workFolderSetting{Settings::batch, QStringLiteral("WorkFolder"), QString()};

} // namespace

SlurmOptions SlurmOptions::read(const Settings& settings)
{
    SlurmOptions options;
    options.partition = settings.text(partitionSetting);
    options.timeLimit = settings.text(timeLimitSetting);
    options.extra = settings.text(sbatchOptionsSetting);
    options.workFolder = settings.text(workFolderSetting);
    return options;
}

void SlurmOptions::write(Settings& settings) const
{
    settings.setText(partitionSetting, partition);
    settings.setText(timeLimitSetting, timeLimit);
    settings.setText(sbatchOptionsSetting, extra);
    settings.setText(workFolderSetting, workFolder);
}

QStringList SlurmOptions::extraArguments() const
{
    return QProcess::splitCommand(extra);
}

QByteArray jobScript(const BatchPlan& plan, const JobFiles& files, const QString& log, const QString& tmpDir)
{
    const CommandLine engine = jobEngineCommand(plan, files, tmpDir);
    QByteArray script = "#!/bin/sh\n";
    script += "exec >>" + shellQuote(log) + " 2>&1\n";
    if (!plan.cpp.isEmpty()) {
        const CommandLine cpp = jobPreprocessorCommand(plan, files);
        // Its output is the problem text, preprocessed: the user's alone.
        script += "(umask 077 && " + shellCommand(plan.cpp, cpp.arguments()) + ")\n";
        script += "if [ ! -f " + shellQuote(files.preprocessed) + " ]; then\n";
        script += "    echo 'error running Cpp'\n";
        script += "    rm -f " + shellQuote(files.input) + "\n";
        script += "    exit 1\n";
        script += "fi\n";
        script += "mv -f " + shellQuote(files.preprocessed) + ' ' + shellQuote(files.input) + '\n';
    }
    script += shellCommand(plan.engine, engine.arguments()) + '\n';
    script += "rm -f " + shellQuote(files.input) + '\n';
    return script;
}

QStringList sbatchArguments(const SlurmOptions& options, const QString& jobName, const QString& script)
{
    QStringList arguments{QStringLiteral("--parsable"), QStringLiteral("--job-name=") + jobName,
                          QStringLiteral("--output=/dev/null")};
    if (!options.partition.isEmpty())
        arguments << QStringLiteral("--partition=") + options.partition;
    if (!options.timeLimit.isEmpty())
        arguments << QStringLiteral("--time=") + options.timeLimit;
    arguments << QStringLiteral("--chdir=") + options.workFolder;
    arguments << options.extraArguments() << script;
    return arguments;
}

QString sbatchJobId(const QString& answer)
{
    static const QRegularExpression id(QStringLiteral("^\\s*(\\d+(?:_\\d+)?)(?:;\\S*)?\\s*$"));
    const QRegularExpressionMatch match = id.match(answer.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

QHash<QString, QString> squeueStates(const QString& answer)
{
    QHash<QString, QString> states;
    const QStringList lines = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() == 2)
            states.insert(words[0], words[1]);
    }
    return states;
}

QString scontrolState(const QString& answer)
{
    static const QRegularExpression state(QStringLiteral("\\bJobState=(\\S+)"));
    return state.match(answer).captured(1);
}

SlurmPhase slurmPhase(const QString& state)
{
    if (state == QLatin1String("PENDING") || state == QLatin1String("CONFIGURING") ||
        state == QLatin1String("REQUEUED") || state == QLatin1String("REQUEUE_HOLD") ||
        state == QLatin1String("REQUEUE_FED") || state == QLatin1String("RESV_DEL_HOLD"))
        return SlurmPhase::Waiting;
    if (state == QLatin1String("CANCELLED"))
        return SlurmPhase::Cancelled;
    if (state == QLatin1String("COMPLETED") || state == QLatin1String("FAILED") ||
        state == QLatin1String("TIMEOUT") || state == QLatin1String("NODE_FAIL") ||
        state == QLatin1String("OUT_OF_MEMORY") || state == QLatin1String("BOOT_FAIL") ||
        state == QLatin1String("DEADLINE") || state == QLatin1String("PREEMPTED") ||
        state == QLatin1String("REVOKED") || state == QLatin1String("SPECIAL_EXIT"))
        return SlurmPhase::Ended;
    // RUNNING, COMPLETING, SUSPENDED, STOPPED, SIGNALING, STAGE_OUT, RESIZING...
    return SlurmPhase::Running;
}

} // namespace kelvane
