#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kelvane::bench {

// Median, fastest and slowest of a series of timings, in seconds.
struct Stats
{
    double median = 0;
    double min = 0;
    double max = 0;
};
Stats statsOf(QList<double> seconds);

// Processor time of this process so far (all threads, user and system, not its children), in seconds.
double processorSeconds();

// One line of the results table.
struct CaseResult
{
    enum class Goal {
        Ratio,    // measured median at most limit x the baseline median
        Absolute, // measured median below limit (seconds)
    };
    QString name;
    Goal goal = Goal::Ratio;
    double limit = 0;
    QString unit = QStringLiteral("ms"); // how times are shown: "ms" or "us"
    QList<double> measured;
    QList<double> baseline;
    // The floor: the least any program could do for the case (read and decode the file), measured in the
    // same run; where given, the median must also be at most floorLimit x the floor's.
    QList<double> floor;
    double floorLimit = 0;
    QStringList failures; // wrong results or broken side conditions: the case fails whatever its times
    QStringList notes;    // further figures worth a look

    bool withinTarget() const;
    double ratio() const;
    double floorRatio() const;
    QString targetText() const;
};

// What every case gets: how many timed runs to make, and where to put its files.
struct BenchContext
{
    int runs = 5;
    QString workDir;
    QString fakesDir;
    QString samplesDir;
};

// Times f once, in seconds.
double timeOnce(const std::function<void()>& f);

// Runs one warm-up pair and then runs timed pairs, baseline first, each function returning its own time
// in seconds (so it can leave its preparation out).
void runPaired(CaseResult& result, int runs, const std::function<double()>& baseline,
               const std::function<double()>& measured);
// The same with the floor measured before each pair.
void runWithFloor(CaseResult& result, int runs, const std::function<double()>& floor,
                  const std::function<double()>& baseline, const std::function<double()>& measured);

// The table as plain text and as Markdown.
QString plainTable(const QList<CaseResult>& results);
QString markdownTable(const QList<CaseResult>& results);

} // namespace kelvane::bench
