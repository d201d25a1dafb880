/*
 * Benchmarks the program on a 100 MB problem built from repeated copies of the sample. It measures
 * the peak memory of a child process that opens the file, saving both this file and a 20 MB
 * problem after one edit, and Replace All of the word end with finish followed by one undo, along
 * with the memory Replace All takes. The time baselines are QSaveFile writing the expected bytes
 * and a byte-level whole-word replacement. The memory case runs first, through copies of this
 * executable started with --open-peak-memory that call reportOpenPeakMemory. Then the save and
 * replace cases share one window, emptied at the end by fileNew. Memory figures come from
 * /proc/self.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/ProblemDocument.h"
#include "core/TextEditor.h"
#include "core/TextFile.h"
#include "search/EditorSearch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <memory>

namespace kelvane::bench {

namespace {
constexpr qsizetype largeSize = 100'000'000;
constexpr int smallLines = 400000; // the 20 MB problem of the document cases
// Each whole-word end becomes finish, six bytes for three, so the text grows three bytes per
// match.
const QByteArray replacedWord = QByteArrayLiteral("end");
const QByteArray replacingWord = QByteArrayLiteral("finish");

// The sample problem repeated up to about size bytes (100 MB: about 5.5 million lines).
QByteArray repeatedSample(const QString& samplesDir, qsizetype size)
{
    QFile file(QDir(samplesDir).filePath(QStringLiteral("problems/single_point_mooring.cab")));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray sample = file.readAll();
    QByteArray bytes;
    bytes.reserve(size + sample.size());
    // Only whole copies are added, so the result is at most size bytes; an empty sample stops the
    // loop at once and gives an empty array, which largeFileCases reports.
    while (!sample.isEmpty() && bytes.size() + sample.size() <= size)
        bytes += sample;
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

bool isWordByte(char c)
{
    // ASCII only: the bytes of multi-byte UTF-8 characters count as non-word bytes.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The baseline: every whole-word occurrence replaced by a plain pass over the bytes, copying them once.
QByteArray replaceWords(QByteArrayView text, QByteArrayView what, QByteArrayView with, int* count = nullptr)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* from = begin;
    int found = 0;
    // std::search finds the next occurrence from at; a rejected one moves on by a single byte, so
    // overlapping occurrences are still examined.
    for (const char* at = begin; (at = std::search(at, end, what.begin(), what.end())) != end;) {
        const char* const after = at + what.size();
        // An occurrence next to a word byte, as end in ending or weekend, is not a whole word and
        // is kept.
        if ((at > begin && isWordByte(at[-1])) || (after < end && isWordByte(*after))) {
            ++at;
            continue;
        }
        out.append(from, at - from).append(with);
        // Scanning resumes after an accepted match.
        from = at = after;
        ++found;
    }
    out.append(from, end - from);
    if (count)
        *count = found;
    return out;
}

// Peak resident memory (VmHWM) and resident memory now (VmRSS), in KB; -1 when unknown.
qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// Starts a new peak at the memory in use now (Linux: writing 5 to clear_refs).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

double megabytes(qsizetype bytes)
{
    // Binary megabytes: 104,857,600 bytes give 100, and the 100,000,000-byte file gives about
    // 95.4.
    return double(bytes) / (1024 * 1024);
}

// The peak memory of a child that opened the file as File > Open does, in MB; -1 when it failed.
double childOpenPeak(const QString& path)
{
    QProcess child;
    // Runs this executable again with --open-peak-memory, so the peak covers one program opening
    // the file and nothing else.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-peak-memory"), path});
    // Waits up to 300 s; a timeout or a nonzero exit gives -1.
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    // The child prints its peak in KB, so 245760 gives 240 MB.
    const double kilobytes = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? kilobytes / 1024 : -1;
}

QString told(const BenchApp& app)
{
    return QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
}

// Save after an edit of a file of the size given, against QSaveFile writing the same bytes.
CaseResult saveCase(const BenchContext& context, BenchApp& app, const QString& path, const QByteArray& bytes,
                    const QString& sizeName)
{
    TextEditor& editor = app.window->editor();
    ProblemDocument& document = app.window->document();
    CaseResult result;
    result.name = QStringLiteral("Save %1 after an edit").arg(sizeName);
    result.limit = 1.5;
    // If writing or opening fails, the case holds only that failure.
    if (!writeBytes(path, bytes) || !document.openTextFile(path)) {
        result.failures << QStringLiteral("the file could not be opened");
        return result;
    }
    waitForPaint(viewportOf(editor));
    const QString copy = QDir(context.workDir).filePath(QStringLiteral("baseline copy.cab"));
    // What each save writes: one more "x" at the start each time, and one CR LF at the end.
    QByteArray expected = bytes;
    expected.append("\r\n");
    runPaired(
        result, context.runs,
        [&] {
            // The baseline runs first in each pair and prepends the x that the measured closure
            // then inserts, so after every pair expected matches the editor's text; the baseline
            // writes it to its own copy.
            expected.prepend('x');
            return timeOnce([&] {
                QSaveFile file(copy);
                file.open(QIODevice::WriteOnly);
                file.write(expected);
                file.commit();
            });
        },
        [&] {
            // The edit stays outside the timing; only saveTextFile is timed.
            editor.replaceRange(0, 0, QStringLiteral("x"));
            return timeOnce([&] { document.saveTextFile(); });
        });
    // Compares the file after the last save, the warm-up's x included.
    if (readAll(path) != expected)
        result.failures << QStringLiteral("the saved file is not the edited text and one CR LF");
    if (document.textChanged())
        result.failures << QStringLiteral("the document still counts as changed after saving");
    if (!app.dialogs.messages().isEmpty())
        result.failures << told(app);
    QFile::remove(copy);
    return result;
}

// Replace All of a common word in 100 MB and its Undo, each against a plain byte-level pass doing the same
// replacement; and the memory Replace All takes beyond what the editor held before.
QList<CaseResult> replaceCases(const BenchContext& context, BenchApp& app, const QString& path,
                               const QByteArray& fileBytes)
{
    TextEditor& editor = app.window->editor();
    // The text as the editor holds it, converted from the file's bytes as UTF-8; the expected text
    // and count come from the byte-level pass over that.
    const QByteArray text = toEditorBytes(fileBytes, TextEncoding::Utf8);
    int expectedCount = 0;
    const QByteArray expected = replaceWords(text, replacedWord, replacingWord, &expectedCount);

    CaseResult replace;
    replace.name = QStringLiteral("Replace All, %L1 matches in 100 MB").arg(expectedCount);
    replace.limit = 3;
    CaseResult undo;
    undo.name = QStringLiteral("Undo of that Replace All");
    undo.limit = 3;
    CaseResult memory;
    memory.name = QStringLiteral("Memory of that Replace All (beyond the text before, x the file)");
    memory.unit = QStringLiteral("MB");
    memory.limit = 3;

    const double fileMegabytes = megabytes(fileBytes.size());
    auto basePass = [&] {
        return timeOnce([&] { (void)replaceWords(text, replacedWord, replacingWord).size(); });
    };
    bool textRight = true;
    bool undoRight = true;
    bool peakKnown = true;
    int count = 0;
    // The save case before left extra x bytes and a CR LF in this file; writing it again makes the
    // editor open exactly fileBytes.
    writeBytes(path, fileBytes);
    app.window->document().openTextFile(path);
    waitForPaint(viewportOf(editor));
    // Run -1 is the warm-up: it runs and is checked like the others but records nothing.
    for (int run = -1; run < context.runs; ++run) {
        const double baseReplace = basePass();
        app.dialogs.clearMessages();
        settle();
        // Resident memory before Replace All; with the peak reset just after, VmHWM afterwards is
        // the highest resident size during it.
        const qint64 before = statusKilobytes("VmRSS:");
        // Once a reset fails, peakKnown stays false and the && skips the reset in later runs.
        peakKnown = peakKnown && resetPeak();
        const double replaceTime = timeOnce([&] {
            count = replaceAll(editor, app.dialogs, QString::fromLatin1(replacedWord),
                               QString::fromLatin1(replacingWord), FindOptions{true, true});
            waitForPaint(viewportOf(editor));
        });
        const qint64 peak = statusKilobytes("VmHWM:");
        // Every run must give the expected text and count; one wrong run leaves textRight false.
        textRight = textRight && editor.textBytes() == QByteArrayView(expected) && count == expectedCount;
        // The undo's baseline is the same replacement pass, since the undo reverses one.
        const double baseUndo = basePass();
        const double undoTime = timeOnce([&] {
            editor.undo();
            waitForPaint(viewportOf(editor));
        });
        // The undo must restore the original text and leave nothing more to undo.
        undoRight = undoRight && editor.textBytes() == QByteArrayView(text) && !editor.canUndo();
        if (run < 0)
            continue; // the warm-up
        replace.baseline << baseReplace;
        replace.measured << replaceTime;
        undo.baseline << baseUndo;
        undo.measured << undoTime;
        // Ratios of megabytes: the file's size is the baseline.
        memory.baseline << fileMegabytes;
        // For example, 500,000 KB before and a 750,000 KB peak give 244 MB, which against about
        // 95.4 MB of file is a ratio of 2.56, within 3.
        memory.measured << double(peak - before) / 1024;
    }
    if (!textRight)
        replace.failures << QStringLiteral(
            "the text after Replace All is not the text with every match replaced");
    if (!undoRight)
        undo.failures << QStringLiteral("one undo does not take Replace All back whole");
    if (!peakKnown)
        memory.failures << QStringLiteral("the peak memory cannot be measured here");
    // Messages are cleared in every run, so only the last Replace All's report is left.
    if (app.dialogs.messages() != QStringList{QStringLiteral("found %1 matches").arg(expectedCount)})
        replace.failures << told(app);
    return {replace, undo, memory};
}
} // namespace

// Run in the child process: opens path in a fresh window with a temporary work directory, waits
// for the paint, and prints VmHWM in KB for childOpenPeak; returns 1 when opening fails or the
// peak is unknown.
int reportOpenPeakMemory(const QString& path)
{
    QTemporaryDir work;
    BenchContext context;
    context.workDir = work.path();
    BenchApp app(context);
    app.createWindow();
    app.window->resize(1000, 700);
    showAndExpose(*app.window);
    if (!app.window->document().openTextFile(path))
        return 1;
    waitForPaint(viewportOf(app.window->editor()));
    const qint64 peak = statusKilobytes("VmHWM:");
    if (peak < 0)
        return 1;
    printf("%lld\n", peak);
    return 0;
}

QList<CaseResult> largeFileCases(const BenchContext& context)
{
    const QDir dir(context.workDir);
    const QString path = dir.filePath(QStringLiteral("large problem.cab"));
    const QByteArray large = repeatedSample(context.samplesDir, largeSize);
    if (large.isEmpty()) {
        CaseResult missing;
        missing.name = QStringLiteral("Large files");
        missing.failures << QStringLiteral("no sample problem in ") + context.samplesDir;
        return {missing};
    }

    // Peak memory of a program that opened 100 MB, against the file's size.
    CaseResult openMemory;
    openMemory.name = QStringLiteral("Peak memory after opening 100 MB (child process, x the file)");
    openMemory.unit = QStringLiteral("MB");
    openMemory.limit = 2.5;
    writeBytes(path, large);
    // The baseline is the file's size in MB, so the ratio is peak memory as a multiple of the
    // file, limited to 2.5.
    runPaired(
        openMemory, context.runs, [&] { return megabytes(large.size()); },
        [&] { return childOpenPeak(path); });
    // A failed child returns -1, which is recorded as a measurement and reported here.
    if (openMemory.measured.contains(-1))
        openMemory.failures << QStringLiteral("a child process failed");

    BenchApp app(context);
    app.createWindow();
    app.window->resize(1000, 700);
    showAndExpose(*app.window);

    QList<CaseResult> results{openMemory};
    results << saveCase(context, app, dir.filePath(QStringLiteral("problem 20 MB.cab")),
                        problemFileBytes(smallLines), QStringLiteral("20 MB"));
    // Reuses path, which replaceCases writes afresh before using it.
    results << saveCase(context, app, path, large, QStringLiteral("100 MB"));
    results << replaceCases(context, app, path, large);
    // Replaces the 100 MB text with a new, empty document.
    app.window->document().fileNew();
    return results;
}

} // namespace kelvane::bench
