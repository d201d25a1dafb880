#pragma once

#include "BenchDialogs.h"
#include "Harness.h"

#include "app/MainWindow.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "editor/ProblemLanguage.h"

#include <QDir>
#include <QList>
#include <memory>

namespace kelvane::bench {

// A main window as the program builds it, with a private settings store in the work folder and dialogs
// that answer at once.
struct BenchApp
{
    explicit BenchApp(const BenchContext& context)
        : settings(QDir(context.workDir).filePath(QStringLiteral("Kelvane.conf")))
    {
    }
    void createWindow() { window = std::make_unique<MainWindow>(state, settings, dialogs); }

    Settings settings;
    SharedState state;
    BenchDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Each function measures one group of cases and returns a line of the table per case.
QList<CaseResult> documentCases(const BenchContext& context);   // open and save a 20 MB problem file
QList<CaseResult> editingCases(const BenchContext& context);    // Replace All, line indicator
QList<CaseResult> libraryCases(const BenchContext& context);    // keyword help, object databases
QList<CaseResult> tableCases(const BenchContext& context);      // tabulator output into the table window
QList<CaseResult> startupCases(const BenchContext& context);    // main window shown
QList<CaseResult> engineCases(const BenchContext& context);     // a quiet and a chatty engine
QList<CaseResult> highlightCases(const BenchContext& context);  // typing into highlighted problems
QList<CaseResult> waitedCases(const BenchContext& context);     // the interface while a program is waited for
QList<CaseResult> batchCases(const BenchContext& context);      // 200 jobs of a 0.2 s engine, N at once
QList<CaseResult> memoryCases(const BenchContext& context);     // peak memory of a child that opened 20 MB,
                                                                // memory back after a big plot
QList<CaseResult> plotCases(const BenchContext& context);       // a table's plot: first drawing, zooms
QList<CaseResult> plotMemoryCases(const BenchContext& context); // memory back after a big plot (child)
QList<CaseResult> studyCases(const BenchContext& context);      // 1,000 cases written, 1,000 tables summed up
QList<CaseResult> largeViewCases(const BenchContext& context);  // 100 MB: open, completion, jumps, typing
QList<CaseResult> largeFileCases(const BenchContext& context);  // 100 MB: save, Replace All, memory

// The problem language of the sample library's keyword help.
ProblemLanguage sampleLanguage(const BenchContext& context);

// The child of the memory case: opens path in a QPlainTextEdit ("plain") or the program's editor, prints
// its peak resident memory in KB.
int reportPeakMemory(const QString& kind, const QString& path);
// The child of the plot memory case: prints its resident memory in KB before and after a big table's plot.
int reportPlotMemory();
// The child of the large-file memory case: opens path as File > Open does in a main window, prints its peak
// resident memory in KB.
int reportOpenPeakMemory(const QString& path);

} // namespace kelvane::bench
