#pragma once

#include "core/WindowDialogs.h"

#include <QWidget>

class QComboBox;
class QTableWidget;
class QTimer;

namespace kelvane {

class PlotPane;
class StudySummary;

// The summary of a study: a row per case with the parameters' values and the figures, filling in as the
// cases' tables are read, and a plot of a figure against a parameter with a curve per value of another.
class SummaryWindow : public QWidget
{
    Q_OBJECT

public:
    SummaryWindow(StudySummary& summary, Dialogs& dialogs, QWidget* parent = nullptr);

    PlotPane& plot() const { return *m_plot; }
    QTableWidget& table() const { return *m_table; }
    // What the plot shows: indexes of a parameter, of a parameter or -1, and of a figure.
    void choosePlot(int xParameter, int curveParameter, int figure);
    void exportCsv();

private:
    void refill();
    void updateRow(int caseIndex);
    void replot();

    StudySummary& m_summary;
    WindowDialogs m_dialogs;
    QTableWidget* m_table = nullptr;
    QComboBox* m_x = nullptr;
    QComboBox* m_curves = nullptr;
    QComboBox* m_figure = nullptr;
    PlotPane* m_plot = nullptr;
    QTimer* m_replot = nullptr;
    QString m_csvFile;
};

} // namespace kelvane
