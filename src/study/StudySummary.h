#pragma once

#include "post/Tabulation.h"
#include "study/StudyDefinition.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace kelvane {

class Dialogs;
class ProgramRun;
class Settings;
class TempNames;

// The summary of a study: one row per case, the parameters' values and the figures of its table. A case
// with a result is tabulated as Tabulate Results tabulates (the tabulator in the background, several at
// once); its table is read and reduced to the figures on a worker thread, so the window keeps answering.
class StudySummary : public QObject
{
    Q_OBJECT

public:
    StudySummary(const Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent = nullptr);
    ~StudySummary() override;

    // A new summary, every figure unknown; whatever still runs for the old one is stopped.
    void reset(const QStringList& parameters, const QList<QStringList>& cases,
               const TabulationOptions& options, const QList<FigureChoice>& figures);
    // Tabulates the result of a case, now or when a run is free. False (after telling the user) when the
    // tabulator is nowhere or nothing is chosen to tabulate.
    bool add(int caseIndex, const QString& resultFile);
    // Reads a table the tabulator wrote for a case, on a worker thread, and removes its file.
    void takeTable(int caseIndex, const QString& tableFile);
    void setMaxRuns(int runs) { m_maxRuns = std::max(1, runs); }
    int maxRuns() const { return m_maxRuns; }
    // Tabulator runs and table readings that have not ended.
    bool isBusy() const;
    void stop();

    const QStringList& parameters() const { return m_parameters; }
    const QList<FigureChoice>& figures() const { return m_figures; }
    int caseCount() const { return int(m_cases.size()); }
    const QStringList& valuesOf(int caseIndex) const { return m_cases.at(caseIndex); }
    // The figures of a case; empty until its table has been read.
    QList<double> figuresOf(int caseIndex) const { return m_rows.value(caseIndex); }
    // Why a case has no figures (the tabulator wrote nothing, the table could not be read); else empty.
    QString problemOf(int caseIndex) const { return m_problems.value(caseIndex); }

    // The summary as CSV: "case", the parameters and the figures; a figure not known is an empty field.
    QByteArray csv() const;
    // The figure against one parameter, a block per value of another (curves < 0: one block), as a table the
    // plot reads: the block's name line, then the column names, then the rows sorted by the x value.
    QString plotText(int xParameter, int curveParameter, int figure) const;

Q_SIGNALS:
    // A new summary: new cases, parameters or figures.
    void cleared();
    // A case's figures (or its problem) are known.
    void rowChanged(int caseIndex);
    // Nothing is left to do.
    void idle();

private:
    struct Pending
    {
        int caseIndex;
        QString result;
    };
    void startNext();
    void startReadings();
    void read(int caseIndex, const QString& output);
    void setProblem(int caseIndex, const QString& problem);
    void checkIdle();

    const Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_names;
    QStringList m_parameters;
    QList<QStringList> m_cases;
    TabulationOptions m_options;
    QList<FigureChoice> m_figures;
    QHash<int, QList<double>> m_rows;
    QHash<int, QString> m_problems;
    QList<Pending> m_pending; // results to tabulate
    QList<Pending> m_tables;  // tables to read
    QList<QPointer<ProgramRun>> m_runs;
    int m_readings = 0;
    int m_maxRuns = 4;
    QString m_program;
    QString m_found;
    // Bumped by reset and stop: what ends for an older summary is dropped.
    int m_generation = 0;
};

} // namespace kelvane
