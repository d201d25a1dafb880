#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

class QCustomPlot;

namespace kelvane {

// What the mouse does on the plot besides QCustomPlot's own wheel zoom and rubber band: drag with the
// middle button or with Shift held to pan, drag the legend with the left button to move it, double-click
// to see everything again, and a readout of the values under the pointer.
class PlotInteraction : public QObject
{
    Q_OBJECT

public:
    explicit PlotInteraction(QCustomPlot& plot);

    // The nearest point of a curve within a few pixels of pos, else the coordinates there; empty outside
    // the axes.
    QString readoutAt(QPointF pos) const;
    // Moves the view by a distance in pixels, as a drag would.
    void pan(QPointF pixels);
    // Whether pos is on the legend shown.
    bool onLegend(QPointF pos) const;
    // Puts the legend's top left corner at a point, kept inside the axes. It stays at that place in the
    // axes (as a share of their size) until the owner places it again.
    void moveLegend(QPointF topLeft);

Q_SIGNALS:
    void readoutChanged(const QString& text);
    void resetRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCustomPlot& m_plot;
    bool m_panning = false;
    QPointF m_panFrom;
    bool m_movingLegend = false;
    QPointF m_legendGrip; // where the legend was taken, from its top left corner
    bool m_overLegend = false;
};

} // namespace kelvane
