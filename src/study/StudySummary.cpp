/*
 * Builds the summary table of a study. For each case with a result it runs the tessary
 * post-processor to turn the result into a table, then reads figures from that table on a worker
 * thread. It keeps one row of figures or one problem message per case. add queues a case, and
 * startNext starts runs up to m_maxRuns; each finished run hands its table to takeTable, and
 * startReadings passes tables to thread-pool readers. Every completion calls startNext again, so
 * the queue drains itself. A generation counter, raised by stop and so by reset, makes late
 * completions from an earlier round drop their output.
 */
#include "study/StudySummary.h"

#include "core/FileMove.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/SafeFile.h"
#include "plot/CsvExport.h"
#include "run/ProgramRun.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"
#include "study/CaseFigures.h"
#include "study/ParameterValues.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kelvane {

namespace {

QString numberText(double value)
{
    // NaN marks a missing figure and becomes an empty CSV field. to_chars writes the shortest text
    // that reads back the same, such as "0.1".
    if (std::isnan(value))
        return QString();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// One or the other: an empty problem means figures holds the case's row.
struct Reading
{
    QList<double> figures;
    QString problem;
};

// On a worker thread: the table's bytes, its figures, and the file gone.
Reading readTable(const QString& output, const QStringList& symbols, const QList<FigureChoice>& figures)
{
    // A missing output file and a FailureError both become the problem text, so the worker always
    // returns a Reading.
    Reading reading;
    try {
        if (!QFileInfo(output).isFile()) {
            reading.problem = QStringLiteral("error running tessary");
        } else {
            reading.figures = caseFigures(readRegularFile(output, readLimits::table), symbols, figures);
        }
    } catch (const FailureError& error) {
        reading.problem = error.failure().description;
    }
    // The table file is removed whatever happened; its temporary name is released on the interface
    // thread, in the watcher's handler.
    removeFileQuietly(output);
    return reading;
}

} // namespace

StudySummary::StudySummary(const Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs), m_names(names)
{
}

StudySummary::~StudySummary()
{
    stop();
}

void StudySummary::reset(const QStringList& parameters, const QList<QStringList>& cases,
                         const TabulationOptions& options, const QList<FigureChoice>& figures)
{
    stop();
    m_parameters = parameters;
    m_cases = cases;
    m_options = options;
    m_figures = figures;
    m_rows.clear();
    m_problems.clear();
    m_found.clear();
    Q_EMIT cleared();
}

bool StudySummary::add(int caseIndex, const QString& resultFile)
{
    // Returns true also for requests it ignores, such as an index out of range or no figures
    // chosen; false only after telling the user.
    if (caseIndex < 0 || caseIndex >= m_cases.size() || m_figures.isEmpty())
        return true;
    if (m_options.symbols.isEmpty()) {
        showInformation(m_dialogs, QStringLiteral("must select variables to tabulate"));
        return false;
    }
    // m_found is empty only before the first add after a reset, so the program is looked up once
    // per round.
    if (m_found.isEmpty()) {
        m_program = readFileSetting(m_settings, fileSettings::tessary());
        m_found = locateProgramOrTell(m_settings, fileSettings::tessary(), m_dialogs,
                                      QStringLiteral("could not find tessary post-processor"));
        if (m_found.isEmpty())
            return false;
    }
    // The case's old row or problem is cleared, so a case added again shows only its new outcome.
    m_rows.remove(caseIndex);
    m_problems.remove(caseIndex);
    m_pending.append({caseIndex, resultFile});
    startNext();
    return true;
}

bool StudySummary::isBusy() const
{
    // The QPointers go null when their run is deleted, so a run counts as busy while its object
    // exists.
    return !m_pending.isEmpty() || !m_tables.isEmpty() || m_readings > 0 ||
           std::any_of(m_runs.begin(), m_runs.end(),
                       [](const QPointer<ProgramRun>& run) { return !run.isNull(); });
}

void StudySummary::stop()
{
    // Raising the generation is what makes the handlers of runs and readings already under way
    // return without touching rows.
    ++m_generation;
    m_pending.clear();
    for (const QPointer<ProgramRun>& run : std::as_const(m_runs)) {
        if (run)
            run->stop();
    }
    m_runs.clear();
    for (const Pending& table : std::as_const(m_tables)) {
        removeFileQuietly(table.result);
        m_names.release(table.result);
    }
    m_tables.clear();
    // Readings of the old generation return before decrementing, so the count is zeroed here
    // instead.
    m_readings = 0;
}

void StudySummary::startNext()
{
    // Clears the entries of deleted runs first, so their slots count as free.
    m_runs.removeAll(QPointer<ProgramRun>());
    while (!m_pending.isEmpty() && m_runs.size() < m_maxRuns) {
        const Pending next = m_pending.takeFirst();
        QString output;
        try {
            output = m_names.next(TempNames::directory(m_settings));
        } catch (const FailureError& error) {
            setProblem(next.caseIndex, error.failure().description);
            continue;
        }
        auto* run = new ProgramRun(
            tabulatorCommand(m_program, m_options, next.result, output).foundAt(m_found), this);
        const int caseIndex = next.caseIndex;
        // Each handler keeps the generation current at its start and compares it when the run
        // ends.
        const int current = m_generation;
        connect(run, &ProgramRun::finished, this, [this, run, caseIndex, output, current] {
            m_runs.removeAll(QPointer<ProgramRun>(run));
            // A stale or stopped run's table is thrown away and its name released; otherwise the
            // name stays reserved until the table is read.
            if (m_generation != current || run->stopRequested()) {
                removeFileQuietly(output);
                m_names.release(output);
                return;
            }
            takeTable(caseIndex, output);
        });
        connect(run, &ProgramRun::failedToStart, this,
                [this, run, caseIndex, output, current](const Failure& failure) {
                    m_runs.removeAll(QPointer<ProgramRun>(run));
                    m_names.release(output);
                    if (m_generation == current)
                        setProblem(caseIndex,
                                   QStringLiteral("error starting tessary: ") + failure.description);
                });
        m_runs.append(run);
        run->start();
    }
    // Idle is checked last, after both queues have had their chance to start work.
    startReadings();
    checkIdle();
}

void StudySummary::takeTable(int caseIndex, const QString& tableFile)
{
    m_tables.append({caseIndex, tableFile});
    startNext();
}

void StudySummary::startReadings()
{
    // A table at a time per processor: the rest wait here, so that handing over a thousand tables costs
    // the interface thread nothing.
    const int atOnce = std::max(1, QThread::idealThreadCount());
    while (!m_tables.isEmpty() && m_readings < atOnce) {
        const auto [caseIndex, output] = m_tables.takeFirst();
        ++m_readings;
        auto* watcher = new QFutureWatcher<Reading>(this);
        const int current = m_generation;
        connect(watcher, &QFutureWatcher<Reading>::finished, this,
                [this, watcher, caseIndex, output, current] {
                    // The name is released whatever the generation, since stop released only the
                    // tables still queued.
                    watcher->deleteLater();
                    m_names.release(output);
                    if (m_generation != current)
                        return;
                    // Only the current generation decrements, because stop already zeroed the
                    // count for older ones.
                    --m_readings;
                    const Reading reading = watcher->result();
                    if (reading.problem.isEmpty()) {
                        m_rows.insert(caseIndex, reading.figures);
                        Q_EMIT rowChanged(caseIndex);
                    } else {
                        setProblem(caseIndex, reading.problem);
                    }
                    startNext();
                });
        watcher->setFuture(QtConcurrent::run(readTable, output, m_options.symbols, m_figures));
    }
}

void StudySummary::setProblem(int caseIndex, const QString& problem)
{
    m_problems.insert(caseIndex, problem);
    Q_EMIT rowChanged(caseIndex);
    // Queued instead of called directly, because startNext itself calls setProblem; a direct call
    // would re-enter its loop.
    QMetaObject::invokeMethod(this, &StudySummary::startNext, Qt::QueuedConnection);
}

void StudySummary::checkIdle()
{
    if (!isBusy())
        Q_EMIT idle();
}

// Columns: case number from 1, each parameter, then each figure's caption. A case with no row, or
// with a problem, has empty figure fields.
QByteArray StudySummary::csv() const
{
    QByteArray out;
    QList<QByteArray> header{"case"};
    for (const QString& name : m_parameters)
        header << csvField(name);
    for (const FigureChoice& figure : m_figures)
        header << csvField(figure.caption());
    out += header.join(',') + "\r\n";
    for (int c = 0; c < m_cases.size(); ++c) {
        QList<QByteArray> fields{QByteArray::number(c + 1)};
        for (const QString& value : m_cases[c])
            fields << csvField(value);
        const QList<double> figures = m_rows.value(c);
        for (qsizetype f = 0; f < m_figures.size(); ++f)
            fields << numberText(figures.value(f, std::nan(""))).toLatin1();
        out += fields.join(',') + "\r\n";
    }
    return out;
}

QString StudySummary::plotText(int xParameter, int curveParameter, int figure) const
{
    // Cases are grouped by the curve parameter's value, in the order first seen; with
    // curveParameter below 0, all cases form one curve. Each curve is a block: an optional "name =
    // value" line, a header line, x y lines sorted by x, and a blank line.
    if (xParameter < 0 || xParameter >= m_parameters.size() || figure < 0 || figure >= m_figures.size())
        return QString();
    // Column names are single words, so that the plot's parser takes the line for the block's header.
    const auto word = [](QString text) { return text.replace(u' ', u'_'); };
    QList<QString> curveValues;
    for (const QStringList& values : m_cases) {
        const QString value = curveParameter >= 0 ? values.value(curveParameter) : QString();
        if (!curveValues.contains(value))
            curveValues.append(value);
    }
    QString text;
    for (const QString& curve : curveValues) {
        QList<std::pair<double, double>> points;
        for (int c = 0; c < m_cases.size(); ++c) {
            if (curveParameter >= 0 && m_cases[c].value(curveParameter) != curve)
                continue;
            const QList<double> figures = m_rows.value(c);
            if (figure < figures.size() && !std::isnan(figures[figure]))
                points.append({numberValue(m_cases[c].value(xParameter)), figures[figure]});
        }
        // A curve whose cases have no figure yet writes no block at all.
        if (points.isEmpty())
            continue;
        // A stable sort keeps the case order among points with equal x.
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (curveParameter >= 0)
            text += m_parameters[curveParameter] + QStringLiteral(" = ") + curve + u'\n';
        text += word(m_parameters[xParameter]) + u' ' + word(m_figures[figure].caption()) + u'\n';
        for (const auto& [x, y] : points)
            text += numberText(x) + u' ' + numberText(y) + u'\n';
        text += u'\n';
    }
    return text;
}

} // namespace kelvane
