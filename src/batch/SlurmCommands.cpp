/*
 * Translates between the batch and Slurm's command-line tools. It stores the cluster options in
 * the settings and writes each job's shell script and the array script that picks a job script
 * from a manifest. It builds the argument lists for sbatch, squeue and scontrol and parses their
 * answers into job ids and states. The parsed state names are mapped to a phase that the caller
 * acts on. All the functions are pure text work except read and write, which touch the settings
 * store.
 */
#include "batch/SlurmCommands.h"

#include "batch/BatchPlan.h"
#include "batch/BatchSettings.h"
#include "batch/JobFiles.h"
#include "batch/ShellQuote.h"

#include <QRegularExpression>

namespace kelvane {

SlurmOptions SlurmOptions::read(const Settings& settings)
{
    // read and write use the same keys, field for field.
    SlurmOptions options;
    options.partition = settings.text(batchSettings::partition);
    options.timeLimit = settings.text(batchSettings::timeLimit);
    options.cpusPerTask = settings.text(batchSettings::cpusPerTask);
    options.memory = settings.text(batchSettings::memory);
    options.account = settings.text(batchSettings::account);
    options.qos = settings.text(batchSettings::qos);
    options.arrayLimit = settings.text(batchSettings::arrayLimit);
    options.extra = settings.text(batchSettings::sbatchOptions);
    options.workFolder = settings.text(batchSettings::workFolder);
    return options;
}

void SlurmOptions::write(Settings& settings) const
{
    settings.setText(batchSettings::partition, partition);
    settings.setText(batchSettings::timeLimit, timeLimit);
    settings.setText(batchSettings::cpusPerTask, cpusPerTask);
    settings.setText(batchSettings::memory, memory);
    settings.setText(batchSettings::account, account);
    settings.setText(batchSettings::qos, qos);
    settings.setText(batchSettings::arrayLimit, arrayLimit);
    settings.setText(batchSettings::sbatchOptions, extra);
    settings.setText(batchSettings::workFolder, workFolder);
}

QStringList SlurmOptions::extraArguments() const
{
    // Both this and extraError split the text anew on each call. On an error the words are empty,
    // so no partial option list reaches sbatch.
    return splitShellWords(extra).words;
}

QString SlurmOptions::extraError() const
{
    return splitShellWords(extra).error;
}

QByteArray jobScript(const BatchPlan& plan, const JobFiles& files, const QString& log, const QString& tmpDir)
{
    const CommandLine engine = jobEngineCommand(plan, files, tmpDir);
    QByteArray script = "#!/bin/sh\n";
    // exec redirects every later command's standard output and error, appending them to the log.
    script += "exec >>" + shellQuote(log) + " 2>&1\n";
    if (!plan.cpp.isEmpty()) {
        const CommandLine cpp = jobPreprocessorCommand(plan, files);
        // Its output is the problem text, preprocessed: the user's alone.
        script += "(umask 077 && " + shellCommand(plan.cpp, cpp.arguments()) + ")\n";
        // The preprocessor is judged by whether its output file exists, not by its exit status. On
        // failure, the input is removed and the job exits 1.
        script += "if [ ! -f " + shellQuote(files.preprocessed) + " ]; then\n";
        script += "    echo 'error running Cpp'\n";
        script += "    rm -f " + shellQuote(files.input) + "\n";
        script += "    exit 1\n";
        script += "fi\n";
        // The preprocessed text replaces the input, which the engine then reads.
        script += "mv -f " + shellQuote(files.preprocessed) + ' ' + shellQuote(files.input) + '\n';
    }
    script += shellCommand(plan.engine, engine.arguments()) + '\n';
    // The job ends as the engine ended, so that Slurm's view of it agrees with the result.
    script += "status=$?\n";
    script += "rm -f " + shellQuote(files.input) + '\n';
    // A nonzero engine status is kept as it is; only a zero status without a result becomes
    // noResultStatus.
    script += "if [ $status -eq 0 ] && [ ! -f " + shellQuote(files.result) + " ]; then\n";
    script += "    echo 'the engine wrote no result'\n";
    script += "    status=" + QByteArray::number(noResultStatus) + "\n";
    script += "fi\n";
    script += "exit $status\n";
    return script;
}

QStringList sbatchArguments(const SlurmOptions& options, const QString& jobName, const QString& script,
                            const QString& slurmOutput, int tasks)
{
    // --parsable makes sbatch print the id alone, or id;cluster, which sbatchJobId reads.
    QStringList arguments{QStringLiteral("--parsable"), QStringLiteral("--job-name=") + jobName,
                          QStringLiteral("--output=") + slurmOutput};
    if (tasks > 0) {
        // For 5 tasks this gives --array=0-4, and with an arrayLimit of 2, --array=0-4%2.
        QString array = QStringLiteral("--array=0-%1").arg(tasks - 1);
        if (!options.arrayLimit.isEmpty())
            array += QLatin1Char('%') + options.arrayLimit;
        arguments << array;
    }
    // Empty fields add no option, so Slurm's defaults apply.
    const auto typed = [&arguments](const char* option, const QString& value) {
        if (!value.isEmpty())
            arguments << QLatin1String(option) + value;
    };
    typed("--partition=", options.partition);
    typed("--time=", options.timeLimit);
    typed("--cpus-per-task=", options.cpusPerTask);
    typed("--mem=", options.memory);
    typed("--account=", options.account);
    typed("--qos=", options.qos);
    // The array script's ./$task is resolved against this folder.
    arguments << QStringLiteral("--chdir=") + options.workFolder;
    // The script comes last, since sbatch takes the first argument that is not an option as the
    // script.
    arguments << options.extraArguments() << script;
    return arguments;
}

QByteArray arrayScript(const QString& manifest)
{
    QByteArray script = "#!/bin/sh\n";
    script += "task=$(sed -n \"$((SLURM_ARRAY_TASK_ID + 1))p\" " + shellQuote(manifest) + ")\n";
    script += "exec /bin/sh \"./$task\"\n";
    return script;
}

QString slurmFilePattern(const QString& file)
{
    // For example, out%1 becomes out%%1, while a name with a backslash is returned unchanged.
    if (file.contains(QLatin1Char('\\')))
        return file;
    QString pattern = file;
    return pattern.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString sbatchCommandText(const QStringList& arguments)
{
    return shellDisplay(QStringList{QStringLiteral("sbatch")} + arguments);
}

QString sbatchJobId(const QString& answer)
{
    // Matches 42, 42_7 or 42;cluster, and captures only the part before the semicolon.
    static const QRegularExpression id(QStringLiteral("^\\s*(\\d+(?:_\\d+)?)(?:;\\S*)?\\s*$"));
    const QStringList lines = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QRegularExpressionMatch match = id.match(*line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

QString SlurmJobState::text() const
{
    // Slurm reports the reason None for a job that is not held up, so no reason is shown for it.
    if (reason.isEmpty() || reason == QLatin1String("None"))
        return state;
    return state + QStringLiteral(" (") + reason + QLatin1Char(')');
}

QStringList squeueArguments(const QStringList& ids)
{
    // Options: no header (-h), one line per array task (-r), jobs in every state (-t all), fields
    // id|state|reason (-o), and the comma-joined ids (-j).
    return {QStringLiteral("-h"),  QStringLiteral("-r"),      QStringLiteral("-t"),
            QStringLiteral("all"), QStringLiteral("-o"),      QStringLiteral("%i|%T|%r"),
            QStringLiteral("-j"),  ids.join(QLatin1Char(','))};
}

QHash<QString, SlurmJobState> squeueStates(const QString& answer)
{
    QHash<QString, SlurmJobState> states;
    const QStringList lines = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char('|'));
        // Lines without an id and a state are skipped; the reason is optional.
        if (fields.size() >= 2 && !fields[0].isEmpty() && !fields[1].isEmpty())
            states.insert(fields[0], {fields[1], fields.size() > 2 ? fields[2] : QString()});
    }
    return states;
}

SlurmJobState scontrolState(const QString& answer)
{
    static const QRegularExpression state(QStringLiteral("\\bJobState=(\\S+)"));
    static const QRegularExpression reason(QStringLiteral("\\bReason=(\\S+)"));
    // A missing key captures nothing, so its field is empty.
    return {state.match(answer).captured(1), reason.match(answer).captured(1)};
}

QStringList scontrolArrayArguments(const QString& arrayId)
{
    return {QStringLiteral("-o"), QStringLiteral("show"), QStringLiteral("job"), arrayId};
}

namespace {

// Task ids of a record as scontrol writes them: "7", "5-49", "5-49%4", "1,3,7-9:2".
struct TaskRange
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 step = 1;
    // The range 7-9:2 holds 7 and 9 but not 8.
    bool contains(qint64 task) const { return task >= first && task <= last && (task - first) % step == 0; }
};

std::optional<QList<TaskRange>> taskRanges(QString spec)
{
    // The limit after % is not a task id and is cut off.
    spec = spec.section(QLatin1Char('%'), 0, 0);
    QList<TaskRange> ranges;
    for (const QString& part : spec.split(QLatin1Char(','))) {
        TaskRange range;
        bool ok = true;
        const QString span = part.section(QLatin1Char(':'), 0, 0);
        if (part.contains(QLatin1Char(':')))
            range.step = part.section(QLatin1Char(':'), 1).toLongLong(&ok);
        bool firstOk = false;
        bool lastOk = true;
        range.first = span.section(QLatin1Char('-'), 0, 0).toLongLong(&firstOk);
        range.last = span.contains(QLatin1Char('-')) ? span.section(QLatin1Char('-'), 1).toLongLong(&lastOk)
                                                     : range.first;
        // Rejects non-numbers, a step under 1 (which would divide by zero above), negative ids and
        // reversed spans. A record with no ArrayTaskId gives an empty spec, which fails the
        // first-id parse.
        if (!ok || !firstOk || !lastOk || range.step < 1 || range.first < 0 || range.last < range.first)
            return std::nullopt;
        ranges << range;
    }
    return ranges;
}

} // namespace

std::optional<QHash<int, SlurmJobState>> scontrolTaskStates(const QString& answer, const QString& arrayId,
                                                            const QList<int>& tasks)
{
    static const QRegularExpression arrayJob(QStringLiteral("\\bArrayJobId=(\\S+)"));
    static const QRegularExpression arrayTask(QStringLiteral("\\bArrayTaskId=(\\S+)"));
    QHash<int, SlurmJobState> states;
    const QStringList lines = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The array id is compared as exact text; records of other jobs are skipped.
        if (arrayJob.match(line).captured(1) != arrayId)
            continue;
        const SlurmJobState state = scontrolState(line);
        const std::optional<QList<TaskRange>> ranges = taskRanges(arrayTask.match(line).captured(1));
        // One unreadable record makes the whole answer unusable, not just that record.
        if (!ranges || state.state.isEmpty())
            return std::nullopt;
        for (const int task : tasks) {
            for (const TaskRange& range : *ranges) {
                // A task covered by several records takes the state of the last one.
                if (range.contains(task))
                    states.insert(task, state);
            }
        }
    }
    return states;
}

bool slurmForgotJob(const QString& errorOutput)
{
    // scontrol says "Job 123_7 not found" of an array task that Slurm dropped (a cancelled waiting task
    // leaves no record) while the rest of its array goes on.
    static const QRegularExpression taskGone(QStringLiteral("^Job \\S+ not found$"),
                                             QRegularExpression::MultilineOption);
    // Either message counts: one for a whole job, the other line by line for a task.
    return errorOutput.contains(QLatin1String("Invalid job id specified")) ||
           taskGone.match(errorOutput).hasMatch();
}

SlurmPhase slurmPhase(const QString& state)
{
    // A state name not listed in any branch, including an empty one, counts as Running.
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
