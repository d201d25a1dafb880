// kelvane_bench: times the program's heavy paths against plain Qt baselines measured in the same run and
// prints median, min, max and the ratio for each case. Run through scripts/bench.
//   kelvane_bench [--runs N] [--only TEXT]... [--fakes DIR] [--samples DIR] [--markdown FILE]
// Exit status 0 when every case is within its target.

#include "Cases.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

using namespace kelvane::bench;

namespace {
// The offscreen platform says so for every raise and size hint; the table is what the run is for.
void quietPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Dropped silently; every other message reaches stderr.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Debug messages are printed plain, and every other type gets a "warning: " prefix.
    QTextStream(stderr) << (type == QtDebugMsg ? "" : "warning: ") << message << '\n';
}
} // namespace

int main(int argc, char* argv[])
{
    // Installed before QApplication is built, so the platform's start-up warnings also pass
    // through the filter.
    qInstallMessageHandler(quietPlatformWarnings);
    // Offscreen is used only when the caller has not already chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // These modes match on the exact argument count, run before the option parser and the
    // application names are set, and return their own status.
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--peak-memory"))
        return reportPeakMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--plot-memory"))
        return reportPlotMemory();
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--open-peak-memory"))
        return reportOpenPeakMemory(QString::fromLocal8Bit(argv[2]));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationName(QStringLiteral("Kelvane bench"));

    QCommandLineParser parser;
    parser.addHelpOption();
    // Five runs by default.
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per case."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Only the case groups named."),
                                        QStringLiteral("group"));
    const QCommandLineOption fakesOption(
        QStringLiteral("fakes"), QStringLiteral("Folder of the stand-in programs."), QStringLiteral("dir"));
    const QCommandLineOption samplesOption(QStringLiteral("samples"), QStringLiteral("The sample library."),
                                           QStringLiteral("dir"));
    const QCommandLineOption markdownOption(
        QStringLiteral("markdown"), QStringLiteral("Also write the table here."), QStringLiteral("file"));
    parser.addOptions({runsOption, onlyOption, fakesOption, samplesOption, markdownOption});
    parser.process(app);

    // QTemporaryDir removes the folder and everything in it when work goes out of scope at the end
    // of main.
    QTemporaryDir work;
    if (!work.isValid()) {
        QTextStream(stderr) << "no temporary folder: " << work.errorString() << '\n';
        return 2;
    }
    BenchContext context;
    // A value that is missing or not a number converts to 0 and is raised to 1.
    context.runs = std::max(1, parser.value(runsOption).toInt());
    context.workDir = work.path();
    context.fakesDir = parser.value(fakesOption);
    context.samplesDir = parser.value(samplesOption);

    using Group = QList<CaseResult> (*)(const BenchContext&);
    // Groups run in this order, and the printed table follows it.
    const QList<std::pair<QString, Group>> groups{
        {QStringLiteral("document"), documentCases},
        {QStringLiteral("editing"), editingCases},
        {QStringLiteral("library"), libraryCases},
        {QStringLiteral("table"), tableCases},
        {QStringLiteral("startup"), startupCases},
        {QStringLiteral("engine"), engineCases},
        {QStringLiteral("highlight"), highlightCases},
        {QStringLiteral("waited"), waitedCases},
        {QStringLiteral("batch"), batchCases},
        {QStringLiteral("memory"), memoryCases},
        {QStringLiteral("plot"), plotCases},
        {QStringLiteral("study"), studyCases},
        {QStringLiteral("large-view"), largeViewCases},
        {QStringLiteral("large-file"), largeFileCases},
    };
    const QStringList only = parser.values(onlyOption);
    // Every name is checked before any case runs, so an unknown name exits with status 2 and runs
    // nothing.
    for (const QString& name : only) {
        const bool known = std::any_of(groups.cbegin(), groups.cend(),
                                       [&name](const auto& group) { return group.first == name; });
        if (!known) {
            QStringList names;
            for (const auto& group : groups)
                names << group.first;
            QTextStream(stderr) << "no case group named " << name
                                << "; the groups: " << names.join(QStringLiteral(", ")) << '\n';
            return 2;
        }
    }
    QList<CaseResult> results;
    QTextStream out(stdout);
    for (const auto& [name, group] : groups) {
        // With no --only option, every group runs.
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // Qt::endl flushes, so the line shows before a long group starts.
        out << "running " << name << " cases..." << Qt::endl;
        results += group(context);
    }

    out << '\n' << plainTable(results);
    if (parser.isSet(markdownOption)) {
        QFile file(parser.value(markdownOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write(markdownTable(results).toUtf8());
    }
    // Exit status is 0 when all cases are within target, 1 when any is not, and 2 for the errors
    // above.
    const bool allWithin =
        std::all_of(results.cbegin(), results.cend(), [](const CaseResult& r) { return r.withinTarget(); });
    return allWithin ? 0 : 1;
}
