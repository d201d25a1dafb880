/*
 * Compares the peak memory of opening a 400,000-line problem in the program's editor with that of
 * a QPlainTextEdit, each in a fresh child run of this executable so that earlier cases do not
 * count. childPeak starts the child and reads back the number it prints, in kilobytes.
 * reportPeakMemory opens the file as the program does and prints its VmHWM figure in that form.
 * The result list also carries the plot memory case.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/EditorChoice.h"
#include "core/TextEditor.h"
#include "core/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <memory>

namespace kelvane::bench {

namespace {
constexpr int problemLines = 400000;

// The peak memory of a child that opened the file, in MB, as it printed it; -1 when it failed.
double childPeak(const QString& kind, const QString& path)
{
    QProcess child;
    // Runs this executable again with --peak-memory, the kind and the path, so each open starts in
    // a new process.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-memory"), kind, path});
    // Waits 120 s at most; a timeout or a non-zero exit gives -1.
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double kilobytes = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    // The output is kilobytes, so 204,800 becomes 200 MB; output that is not a number gives -1.
    return ok ? kilobytes / 1024 : -1;
}
} // namespace

int reportPeakMemory(const QString& kind, const QString& path)
{
    // As the program opens a problem: read, decoded, line ends made line feeds, shown and painted.
    const QString text = toEditorText(readTextFile(path).text);
    // The window owns the widgets made inside it, so they go when it does.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    if (kind == QLatin1String("plain")) {
        auto* plain = new QPlainTextEdit(window.get());
        plain->resize(window->size());
        plain->setPlainText(text);
        showAndExpose(*window);
        waitForPaint(*plain->viewport());
    } else {
        TextEditor* editor = makeTextEditor(window.get());
        editor->widget().resize(window->size());
        editor->setText(text);
        showAndExpose(*window);
        waitForPaint(viewportOf(*editor));
    }
    // VmHWM, not getrusage: Linux hands the parent's peak on through exec to ru_maxrss.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // e.g. "VmHWM:   204800 kB" prints "204800".
            printf("%s\n", line.mid(6).trimmed().split(' ').constFirst().constData());
            return 0;
        }
    }
    // 1 when no VmHWM line is found.
    return 1;
}

QList<CaseResult> memoryCases(const BenchContext& context)
{
    const QString path = QDir(context.workDir).filePath(QStringLiteral("memory problem.cab"));
    writeBytes(path, problemFileBytes(problemLines));
    CaseResult result;
    result.name = QStringLiteral("Peak memory after opening 20 MB (child process)");
    result.limit = 0.75;
    result.unit = QStringLiteral("MB");
    runPaired(
        result, context.runs, [&] { return childPeak(QStringLiteral("plain"), path); },
        [&] { return childPeak(QStringLiteral("editor"), path); });
    // -1 in either list marks a child that failed.
    if (result.measured.contains(-1) || result.baseline.contains(-1))
        result.failures << QStringLiteral("a child process failed");
    // The plot memory case follows the editor case.
    return QList<CaseResult>{result} + plotMemoryCases(context);
}

} // namespace kelvane::bench
