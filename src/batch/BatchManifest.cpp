/*
 * Writes and reads the manifest of a batch run on the cluster: a version line, then a [batch]
 * section of cluster options and numbered [submission N] and [job N] sections of key=value lines.
 * toText writes each non-empty value escaped so it stays on one line. parse reads it back
 * strictly, throwing a FailureError that names the line for anything it does not know or a job
 * that lacks required names. read adds a size limit and rejects temporary file names outside the
 * manifest's folder; createManifestFile takes an unused numbered name and manifestsIn lists
 * existing ones.
 */
#include "batch/BatchManifest.h"

#include "core/Failure.h"
#include "core/ReadLimits.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kelvane {

namespace {

// parse compares this with the trimmed first line.
const QByteArray firstLine = "Kelvane batch 1";
// A manifest holds a few hundred bytes a job.
constexpr ReadLimit manifestLimit{256 * readLimits::megabyte, "a batch manifest"};

// Only the backslash and the two line ends are escaped, over the UTF-8 bytes; e.g. C:\x is written
// as C:\\x. An '=' in a value is written as it is, since the reader splits at the first '='.
QByteArray escaped(const QString& value)
{
    QByteArray bytes;
    const QByteArray utf8 = value.toUtf8();
    bytes.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\\')
            bytes += "\\\\";
        else if (c == '\n')
            bytes += "\\n";
        else if (c == '\r')
            bytes += "\\r";
        else
            bytes += c;
    }
    return bytes;
}

// False for an escape that escaped() does not write.
bool unescape(const QByteArray& bytes, QString& value)
{
    QByteArray plain;
    plain.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\\') {
            plain += bytes[i];
            continue;
        }
        // A backslash as the last byte has nothing to escape.
        if (++i == bytes.size())
            return false;
        switch (bytes[i]) {
        case '\\':
            plain += '\\';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return false;
        }
    }
    // Decoded only after unescaping, as the escapes were applied to the UTF-8 bytes.
    value = QString::fromUtf8(plain);
    return true;
}

void line(QByteArray& text, const char* key, const QString& value)
{
    // Empty values are left out, so on reading the field stays empty; an empty value and no value
    // read back alike.
    if (value.isEmpty())
        return;
    text += key;
    text += '=';
    text += escaped(value);
    text += '\n';
}

// Every state in one list, so parse can map a state's text back through stateText.
const QList<JobState>& allStates()
{
    static const QList<JobState> states{JobState::Waiting, JobState::Preprocessing, JobState::Running,
                                        JobState::Done,    JobState::Failed,        JobState::Stopped,
                                        JobState::Skipped};
    return states;
}

[[noreturn]] void fail(int lineNumber, const QString& what)
{
    // Code 0; read puts the manifest's name in front of the description.
    throw FailureError(0, QStringLiteral("line %1: %2").arg(lineNumber).arg(what));
}

int numberIn(const QString& text, int lineNumber)
{
    bool ok = false;
    // Only whole numbers from 0 up that fit in an int pass; e.g. 3 is taken, while -1 and 3x fail
    // with the line number.
    const int number = text.toInt(&ok);
    if (!ok || number < 0)
        fail(lineNumber, QStringLiteral("not a number: ") + text);
    return number;
}

} // namespace

QByteArray BatchManifest::toText() const
{
    QByteArray text = firstLine + '\n';
    text +=
        "# A batch solve on Slurm. Batch Solve's Open Batch... follows its jobs again; the files named here\n"
        "# go when every job has ended and been collected.\n";
    text += "[batch]\n";
    line(text, "working-folder", options.workFolder);
    line(text, "partition", options.partition);
    line(text, "time-limit", options.timeLimit);
    line(text, "cpus-per-task", options.cpusPerTask);
    line(text, "memory", options.memory);
    line(text, "account", options.account);
    line(text, "qos", options.qos);
    line(text, "jobs-at-once", options.arrayLimit);
    line(text, "extra-options", options.extra);
    line(text, "engine-options", engineOptions);
    for (const ManifestSubmission& s : submissions) {
        // Submissions are written under their own numbers and jobs under their index, which parse
        // requires to run 0, 1, 2 in order.
        text += "[submission " + QByteArray::number(s.number) + "]\n";
        line(text, "array-job", s.arrayId);
        line(text, "script", s.script);
        line(text, "task-list", s.taskList);
        line(text, "slurm-output", s.outputBase);
    }
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const ManifestJob& m = jobs[i];
        text += "[job " + QByteArray::number(i) + "]\n";
        line(text, "problem", m.job.problem);
        line(text, "result", m.job.result);
        line(text, "log", m.job.log);
        line(text, "state", stateText(m.job.state));
        line(text, "last-line", m.job.lastLine);
        line(text, "slurm-job", m.job.slurmId);
        line(text, "slurm-state", m.job.slurmState);
        // A zero time means not started or not ended and is left out, and parse then leaves it 0.
        if (m.job.startedAt)
            line(text, "started", QString::number(m.job.startedAt));
        if (m.job.endedAt)
            line(text, "ended", QString::number(m.job.endedAt));
        // A negative submission means none, and the task is not written either.
        if (m.submission >= 0) {
            line(text, "submission", QString::number(m.submission));
            line(text, "task", QString::number(m.task));
        }
        line(text, "input", m.input);
        line(text, "preprocessed", m.preprocessed);
        line(text, "engine-result", m.engineResult);
        line(text, "script", m.script);
        line(text, "slurm-output", m.slurmOutput);
        // Only a true flag is written; parse takes any value other than yes as false.
        if (m.stopRequested)
            line(text, "stop-requested", QStringLiteral("yes"));
    }
    return text;
}

BatchManifest BatchManifest::parse(const QByteArray& text)
{
    BatchManifest manifest;
    // Splitting at \n leaves any \r and a trailing empty entry, which the loop drops.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != firstLine)
        fail(1, QStringLiteral("this is not a Kelvane batch manifest"));
    // Each key=value line belongs to the latest header; a setting before any header fails.
    enum class Section { None, Batch, Submission, Job } section = Section::None;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Line numbers count from 1, so element i is line i + 1.
        const int number = int(i + 1);
        QByteArray bytes = lines[i];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Only lines that start with # are comments; a # inside a value is kept.
        if (bytes.trimmed().isEmpty() || bytes.startsWith('#'))
            continue;
        if (bytes.startsWith('[') && bytes.endsWith(']')) {
            const QString header = QString::fromUtf8(bytes.mid(1, bytes.size() - 2));
            if (header == QLatin1String("batch")) {
                section = Section::Batch;
            } else if (header.startsWith(QLatin1String("submission "))) {
                ManifestSubmission s;
                // Skips the text "submission "; submissions may come in any order, but a number
                // seen twice fails.
                s.number = numberIn(header.mid(11), number);
                for (const ManifestSubmission& other : std::as_const(manifest.submissions)) {
                    if (other.number == s.number)
                        fail(number, QStringLiteral("submission %1 is there twice").arg(s.number));
                }
                manifest.submissions << s;
                section = Section::Submission;
            } else if (header.startsWith(QLatin1String("job "))) {
                // The number must equal the jobs read so far; e.g. [job 2] right after [job 0]
                // fails.
                if (numberIn(header.mid(4), number) != manifest.jobs.size())
                    fail(number, QStringLiteral("the jobs are not numbered 0, 1, 2 ... in order"));
                manifest.jobs << ManifestJob();
                section = Section::Job;
            } else {
                fail(number, QStringLiteral("unknown section [") + header + QLatin1Char(']'));
            }
            continue;
        }
        const qsizetype equals = bytes.indexOf('=');
        // An '=' as the first byte gives an empty key and fails like a line with no '='.
        if (equals <= 0 || section == Section::None)
            fail(number, QStringLiteral("not a setting of a section: ") + QString::fromUtf8(bytes));
        const QByteArray key = bytes.left(equals);
        QString value;
        if (!unescape(bytes.mid(equals + 1), value))
            fail(number, QStringLiteral("a backslash that is not \\\\, \\n or \\r"));
        if (section == Section::Batch) {
            SlurmOptions& o = manifest.options;
            // An unknown key fails; a repeated key overwrites the earlier value.
            QString* field = key == "working-folder"   ? &o.workFolder
                             : key == "partition"      ? &o.partition
                             : key == "time-limit"     ? &o.timeLimit
                             : key == "cpus-per-task"  ? &o.cpusPerTask
                             : key == "memory"         ? &o.memory
                             : key == "account"        ? &o.account
                             : key == "qos"            ? &o.qos
                             : key == "jobs-at-once"   ? &o.arrayLimit
                             : key == "extra-options"  ? &o.extra
                             : key == "engine-options" ? &manifest.engineOptions
                                                       : nullptr;
            if (!field)
                fail(number, QStringLiteral("unknown key ") + QString::fromUtf8(key));
            *field = value;
        } else if (section == Section::Submission) {
            // Settings go to the latest submission header.
            ManifestSubmission& s = manifest.submissions.last();
            QString* field = key == "array-job"      ? &s.arrayId
                             : key == "script"       ? &s.script
                             : key == "task-list"    ? &s.taskList
                             : key == "slurm-output" ? &s.outputBase
                                                     : nullptr;
            if (!field)
                fail(number, QStringLiteral("unknown key ") + QString::fromUtf8(key));
            *field = value;
        } else {
            ManifestJob& m = manifest.jobs.last();
            if (key == "state") {
                // Only a text that stateText gives for some state is accepted, e.g. done.
                const auto found = std::find_if(allStates().cbegin(), allStates().cend(),
                                                [&value](JobState s) { return stateText(s) == value; });
                if (found == allStates().cend())
                    fail(number, QStringLiteral("unknown state ") + value);
                m.job.state = *found;
            } else if (key == "started" || key == "ended") {
                bool ok = false;
                // Any qint64 is taken here, negative ones too, unlike numberIn.
                const qint64 at = value.toLongLong(&ok);
                if (!ok)
                    fail(number, QStringLiteral("not a time: ") + value);
                (key == "started" ? m.job.startedAt : m.job.endedAt) = at;
            } else if (key == "submission") {
                m.submission = numberIn(value, number);
            } else if (key == "task") {
                m.task = numberIn(value, number);
            } else if (key == "stop-requested") {
                m.stopRequested = value == QLatin1String("yes");
            } else {
                QString* field = key == "problem"         ? &m.job.problem
                                 : key == "result"        ? &m.job.result
                                 : key == "log"           ? &m.job.log
                                 : key == "last-line"     ? &m.job.lastLine
                                 : key == "slurm-job"     ? &m.job.slurmId
                                 : key == "slurm-state"   ? &m.job.slurmState
                                 : key == "input"         ? &m.input
                                 : key == "preprocessed"  ? &m.preprocessed
                                 : key == "engine-result" ? &m.engineResult
                                 : key == "script"        ? &m.script
                                 : key == "slurm-output"  ? &m.slurmOutput
                                                          : nullptr;
                if (!field)
                    fail(number, QStringLiteral("unknown key ") + QString::fromUtf8(key));
                *field = value;
            }
        }
    }
    // These checks come after the whole text, so their errors give the count of lines as the line.
    if (manifest.jobs.isEmpty())
        fail(int(lines.size()), QStringLiteral("the manifest has no jobs"));
    for (qsizetype i = 0; i < manifest.jobs.size(); ++i) {
        const ManifestJob& m = manifest.jobs[i];
        if (m.job.problem.isEmpty() || m.job.result.isEmpty() || m.job.log.isEmpty())
            fail(int(lines.size()), QStringLiteral("job %1 lacks its problem, result or log").arg(i));
        // A job with a negative submission is not checked further; any other number must match a
        // submission section, and the job must name its engine result and script.
        if (m.submission < 0)
            continue;
        const bool known =
            std::any_of(manifest.submissions.cbegin(), manifest.submissions.cend(),
                        [&m](const ManifestSubmission& s) { return s.number == m.submission; });
        if (!known)
            fail(int(lines.size()), QStringLiteral("job %1 names a submission that is not there").arg(i));
        if (m.engineResult.isEmpty() || m.script.isEmpty())
            fail(int(lines.size()), QStringLiteral("job %1 lacks its files").arg(i));
    }
    return manifest;
}

BatchManifest BatchManifest::read(const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    BatchManifest manifest;
    try {
        manifest = parse(readRegularFile(file, manifestLimit));
    } catch (const FailureError& error) {
        throw FailureError(error.failure().code, QStringLiteral("the batch manifest %1 cannot be read: %2")
                                                     .arg(shown, error.failure().description));
    }
    // Its own temporary files are deleted as the jobs end: none may be a file elsewhere.
    const QString folder = QFileInfo(file).absoluteDir().absolutePath();
    // Empty names are not checked.
    const auto outside = [&folder](const QString& name) {
        return !name.isEmpty() && QFileInfo(name).absoluteDir().absolutePath() != folder;
    };
    QStringList names;
    for (const ManifestSubmission& s : std::as_const(manifest.submissions))
        names << s.script << s.taskList << s.outputBase;
    for (const ManifestJob& m : std::as_const(manifest.jobs))
        names << m.input << m.preprocessed << m.engineResult << m.script << m.slurmOutput;
    for (const QString& name : std::as_const(names)) {
        if (outside(name))
            throw FailureError(0, QStringLiteral("the batch manifest %1 names a file outside its folder: %2")
                                      .arg(shown, QDir::toNativeSeparators(name)));
    }
    return manifest;
}

void BatchManifest::write(const QString& file) const
{
    writeFileSafely(file, toText());
}

QString createManifestFile(const QString& folder)
{
    // Tries kelvane-batch-1.txt, then 2, 3 and so on, and returns the first name it creates as a
    // new empty file.
    for (int n = 1;; ++n) {
        const QString name = QDir(folder).filePath(QStringLiteral("kelvane-batch-%1.txt").arg(n));
        // A dangling symbolic link does not exist for exists() but still blocks the name.
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        // After a failed create the loop goes on only if the file now exists and n is at most
        // 10000; otherwise the error is thrown.
        try {
            writeNewFile(name, QByteArray());
            return name;
        } catch (const FailureError&) {
            // Another batch took the name meanwhile; anything else fails again at once.
            if (!QFileInfo::exists(name) || n > 10000)
                throw;
        }
    }
}

QStringList manifestsIn(const QString& folder)
{
    QStringList names;
    // Files only, sorted by name as text, so kelvane-batch-10.txt comes before
    // kelvane-batch-2.txt.
    const QStringList found =
        QDir(folder).entryList({QStringLiteral("kelvane-batch-*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : found)
        names << QDir(folder).filePath(name);
    return names;
}

} // namespace kelvane
