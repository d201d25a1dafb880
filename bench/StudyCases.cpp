/*
 * Measures two study operations, and also records a third result taken during the second one.
 * generationCase builds a problem with three #define parameters. It times making and writing 1,000
 * case files through the study code against writing the same problem bytes 1,000 times with
 * writeFileSafely. summaryCase writes 1,000 identical tables and times the plot parser reading
 * them one after another against StudySummary taking them while the event loop runs until it goes
 * idle. During that wait, a 5 ms timer records the longest pause of the event loop, and studyCases
 * returns this as its own absolute case.
 */
#include "Cases.h"

#include "BenchData.h"
#include "core/SafeFile.h"
#include "core/TextFile.h"
#include "plot/TableParser.h"
#include "run/TempNames.h"
#include "study/CaseFigures.h"
#include "study/ProblemParameters.h"
#include "study/StudyCases.h"
#include "study/StudySummary.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace kelvane::bench {

namespace {

// Shared by both cases; the grid of the three choices in generationCase is expected to come to
// exactly this many cases.
constexpr int caseCount = 1000;
constexpr qsizetype problemBytes = 5 * 1024 * 1024;
constexpr int tableRows = 10000;

// A tabulator's table of rows lines: a header and node, s, T, Sn and Mb columns apart.
QByteArray summaryTable(int rows)
{
    // Every line ends in CRLF. For i = 1, s = 0.1, so the row reads "      1 1.0000e-01 3.5000e-01
    // 1.0000e-03 -2.0000e-02". The rows depend only on i, so every table written from this
    // function is identical.
    QByteArray bytes = QByteArrayLiteral("   node          s          T         Sn         Mb\r\n");
    for (int i = 1; i <= rows; ++i) {
        const double s = double(i) * 0.1;
        bytes += QByteArray::number(i).rightJustified(7) + ' ' + QByteArray::number(s, 'e', 4) + ' ' +
                 QByteArray::number(s * 3.5, 'e', 4) + ' ' + QByteArray::number(s * 0.01, 'e', 4) + ' ' +
                 QByteArray::number(-s * 0.2, 'e', 4) + "\r\n";
    }
    return bytes;
}

void removeFolder(const QString& folder)
{
    // Deleting and then recreating the folder means each run starts from an empty folder, whatever
    // earlier runs left behind.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// 1,000 cases of a 5 MB problem with three parameters near its top, made and written, against writing the
// same bytes as every save writes them.
CaseResult generationCase(const BenchContext& context)
{
    CaseResult result;
    result.name = QStringLiteral("Study of 1,000 cases of a 5 MB problem: cases made and written");
    result.limit = 1.5;
    result.unit = QStringLiteral("s");
    const QByteArray problem = "#define DEPTH 150\r\n#define CURRENT 0.6\r\n#define LENGTH 1200\r\n" +
                               problemFileBytes(int(problemBytes / 52));
    const QList<ProblemParameter> parameters = findParameters(problem);
    // A wrong count is only recorded as a failure; the timing still runs with whatever parameters
    // were found.
    if (parameters.size() != 3)
        result.failures << QStringLiteral("%1 parameters found, expected 3").arg(parameters.size());
    const QString baseFolder = QDir(context.workDir).filePath(QStringLiteral("study-plain"));
    const QString studyFolder = QDir(context.workDir).filePath(QStringLiteral("study-cases"));
    const QString problemFile = QDir(context.workDir).filePath(QStringLiteral("mooring.cab"));
    QList<ParameterChoice> choices{
        {QStringLiteral("DEPTH"), ValueKind::Range, QStringLiteral("100:10:190")},
        {QStringLiteral("CURRENT"), ValueKind::Points, QStringLiteral("0.1, 1, 10")},
        {QStringLiteral("LENGTH"), ValueKind::List,
         QStringLiteral("1000, 1050, 1100, 1150, 1200, 1250, 1300, 1350, 1400, 1450")}};
    // Runs are held to one or two, because each run writes 1,000 files of about 5 MB on each side.
    const int runs = std::max(1, std::min(context.runs, 2));
    runPaired(
        result, runs,
        [&] {
            // The folder is cleared before the clock starts, so the deletion is not timed.
            removeFolder(baseFolder);
            QElapsedTimer clock;
            clock.start();
            for (int c = 0; c < caseCount; ++c)
                writeFileSafely(QDir(baseFolder).filePath(QStringLiteral("case-%1.cab").arg(c)), problem);
            return double(clock.nsecsElapsed()) / 1e9;
        },
        [&] {
            removeFolder(studyFolder);
            QElapsedTimer clock;
            clock.start();
            // Making the cases falls inside the clock, so the program side pays for expanding the
            // choices as well as for writing.
            const StudyCases cases = makeCases(parameters, choices, Combination::Grid);
            const CaseWriter writer(problem, parameters);
            QStringList files;
            for (qsizetype c = 0; c < cases.cases.size(); ++c)
                files << caseFileName(studyFolder, problemFile, c, cases.cases.size());
            const qsizetype written = writeCaseFiles(writer, files, cases.cases);
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            // This check runs in every run, so a wrong count can be recorded more than once.
            if (written != caseCount)
                result.failures
                    << QStringLiteral("%1 cases written, expected %2").arg(written).arg(caseCount);
            return seconds;
        });
    // Both folders are removed only after all runs, since each run starts by clearing its own
    // folder.
    QDir(baseFolder).removeRecursively();
    QDir(studyFolder).removeRecursively();
    return result;
}

// The summary of 1,000 tables of 10,000 rows as the tabulator leaves them: each read and reduced to its
// figures off the interface thread, against the plot's parser reading the same tables one after another.
CaseResult summaryCase(const BenchContext& context, CaseResult& gap)
{
    CaseResult result;
    result.name = QStringLiteral("Study summary of 1,000 tables of 10,000 rows");
    result.limit = 1.5;
    result.unit = QStringLiteral("s");
    BenchApp app(context);
    const QByteArray table = summaryTable(tableRows);
    const QString tables = QDir(context.workDir).filePath(QStringLiteral("summary-tables"));
    // Case c is stored as t<c>.txt in the tables folder.
    const auto tableFile = [&tables](int c) {
        return QDir(tables).filePath(QStringLiteral("t%1.txt").arg(c));
    };
    // Both sides call this before their clock starts, so each side reads freshly written files and
    // the writing itself is never timed.
    const auto writeTables = [&] {
        removeFolder(tables);
        for (int c = 0; c < caseCount; ++c)
            writeBytes(tableFile(c), table);
    };

    // Each case row holds only its index as text, matching the single "case" column passed to
    // reset.
    QList<QStringList> cases;
    for (int c = 0; c < caseCount; ++c)
        cases << QStringList{QString::number(c)};
    TabulationOptions options;
    options.symbols = {QStringLiteral("s"), QStringLiteral("T"), QStringLiteral("Sn"), QStringLiteral("Mb")};
    const QList<FigureChoice> figures{{Statistic::Max, QStringLiteral("T"), 0},
                                      {Statistic::Mean, QStringLiteral("Sn"), 0},
                                      {Statistic::MaxAbs, QStringLiteral("Mb"), 0}};
    // Because every table is the same bytes, the figures are computed once from memory and every
    // case must match them.
    const QList<double> expected = caseFigures(table, options.symbols, figures);
    TempNames names;
    // Kept across runs, so it ends up as the longest pause seen in any run of the program side.
    double longestGap = 0;
    const int runs = std::max(1, std::min(context.runs, 3));
    runPaired(
        result, runs,
        [&] {
            writeTables();
            QElapsedTimer clock;
            clock.start();
            // Rows are summed over all blocks; a complete read gives 1,000 × 10,000 = 10,000,000.
            qsizetype rows = 0;
            for (int c = 0; c < caseCount; ++c) {
                const ParsedTable parsed =
                    parseTable(decodeText(readRegularFile(tableFile(c))).text, options.symbols);
                for (const TableBlock& block : parsed.blocks)
                    rows += block.rowCount();
            }
            if (rows != qsizetype(caseCount) * tableRows)
                result.failures << QStringLiteral("the parser read %1 rows").arg(rows);
            return double(clock.nsecsElapsed()) / 1e9;
        },
        [&] {
            writeTables();
            StudySummary summary(app.settings, app.dialogs, names);
            summary.reset({QStringLiteral("case")}, cases, options, figures);
            QEventLoop loop;
            QObject::connect(&summary, &StudySummary::idle, &loop, &QEventLoop::quit);
            QElapsedTimer tick;
            QTimer ticker;
            ticker.setInterval(5);
            // Each timeout records the time since the previous one. The timer can fire only when
            // the event loop runs, so the time spent in the takeTable loop below also counts as
            // one pause. For example, a timeout arriving 80 ms after the last one raises
            // longestGap to 0.08 s.
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                longestGap = std::max(longestGap, double(tick.nsecsElapsed()) / 1e9);
                tick.restart();
            });
            QElapsedTimer clock;
            clock.start();
            tick.start();
            ticker.start();
            for (int c = 0; c < caseCount; ++c)
                summary.takeTable(c, tableFile(c));
            // The loop is entered only while the summary is busy, and its idle signal is what ends
            // the loop.
            if (summary.isBusy())
                loop.exec();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            for (int c = 0; c < caseCount; ++c) {
                // Only the first mismatch is reported, with its case number counted from 1.
                if (summary.figuresOf(c) != expected) {
                    result.failures
                        << QStringLiteral("case %1: wrong figures %2").arg(c + 1).arg(summary.problemOf(c));
                    break;
                }
            }
            return seconds;
        });
    QDir(tables).removeRecursively();
    gap.name = QStringLiteral("Study summary: longest pause of the interface thread");
    gap.goal = CaseResult::Goal::Absolute;
    gap.limit = 0.1;
    // One value is recorded: the maximum over all runs.
    gap.measured << longestGap;
    return result;
}

} // namespace

// gap is filled in by summaryCase, so it has to be passed in before it is returned last.
QList<CaseResult> studyCases(const BenchContext& context)
{
    CaseResult gap;
    CaseResult generation = generationCase(context);
    CaseResult summary = summaryCase(context, gap);
    return {generation, summary, gap};
}

} // namespace kelvane::bench
