/*
 * Filters the mouse events of a QCustomPlot to add panning by drag, dragging of the legend, a
 * reset request on double-click and a readout of the values under the pointer. The constructor
 * installs the filter and turns on mouse tracking, so moves arrive without a button held. Three
 * flags carry state between events: m_panning from a middle or Shift+left press to the release,
 * m_movingLegend from a left press on the legend to its release, and m_overLegend for the hover
 * cursor. The wheel zoom is handled here so each step is painted at once. The readout and the
 * reset leave only as signals for the owner.
 */
#include "plot/PlotInteraction.h"

#include "plot/QCustomPlot.h"
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

constexpr double nearEnough = 8; // pixels from a curve for its point to be read out

QString number(double value)
{
    // Uses seven significant digits in the shorter of fixed and exponent form, so 1234567.8 reads
    // 1234568.
    return QString::number(value, 'g', 7);
}

// The key and value of the point at index of a graph or a curve.
bool pointOf(const QCPAbstractPlottable* plottable, int index, double& key, double& value)
{
    // Only graphs and curves give a point. For any other plottable the readout falls back to plain
    // coordinates.
    if (const auto* graph = qobject_cast<const QCPGraph*>(plottable)) {
        if (index < 0 || index >= graph->data()->size())
            return false;
        const auto point = graph->data()->at(index);
        key = point->key;
        value = point->value;
        return true;
    }
    if (const auto* curve = qobject_cast<const QCPCurve*>(plottable)) {
        if (index < 0 || index >= curve->data()->size())
            return false;
        const auto point = curve->data()->at(index);
        key = point->key;
        value = point->value;
        return true;
    }
    return false;
}

} // namespace

PlotInteraction::PlotInteraction(QCustomPlot& plot) : QObject(&plot), m_plot(plot)
{
    m_plot.setMouseTracking(true);
    m_plot.installEventFilter(this);
}

QString PlotInteraction::readoutAt(QPointF pos) const
{
    // Outside the axis rect the result is empty, which clears the owner's label.
    if (!m_plot.axisRect() || !m_plot.axisRect()->rect().contains(pos.toPoint()))
        return QString();
    // The columns by name, as the owner has set them, else the axis labels.
    auto nameOf = [this](const char* property, const QCPAxis* axis, const QString& fallback) {
        // "xColumn", "yColumns" and "y2Columns" are dynamic properties the owner sets on the plot.
        // An empty one falls back to the axis label, then to fallback.
        const QString name = m_plot.property(property).toString();
        if (!name.isEmpty())
            return name;
        return axis->label().isEmpty() ? fallback : axis->label();
    };
    const QString xName = nameOf("xColumn", m_plot.xAxis, QStringLiteral("x"));
    const QCPAbstractPlottable* nearest = nullptr;
    int nearestIndex = -1;
    // Starting at nearEnough means only a plottable within 8 pixels counts, and the closest of
    // several wins.
    double distance = nearEnough;
    for (int i = 0; i < m_plot.plottableCount(); ++i) {
        const QCPAbstractPlottable* plottable = m_plot.plottable(i);
        QVariant details;
        // selectTest gives the distance in pixels, or a negative value when not near. details
        // carries the data selection of the nearest point, whose first index is read below.
        const double d = plottable->selectTest(pos, false, &details);
        if (d >= 0 && d < distance) {
            const auto selection = details.value<QCPDataSelection>();
            if (!selection.isEmpty()) {
                distance = d;
                nearest = plottable;
                nearestIndex = selection.dataRange().begin();
            }
        }
    }
    double key = 0;
    double value = 0;
    // Gives, for example, "A: t = 1.5, v = 2", where the names come from the plottable's name and
    // its "column" property.
    if (nearest && pointOf(nearest, nearestIndex, key, value)) {
        return QStringLiteral("%1: %2 = %3, %4 = %5")
            .arg(nearest->name(), xName, number(key), nearest->property("column").toString(), number(value));
    }
    QString text = QStringLiteral("%1 = %2").arg(xName, number(m_plot.xAxis->pixelToCoord(pos.x())));
    // The left y value is shown unless the right axis is visible and no left columns are named,
    // which is the case where every curve is on the right.
    if (!m_plot.yAxis2->visible() || !m_plot.property("yColumns").toString().isEmpty())
        text += QStringLiteral(", %1 = %2")
                    .arg(nameOf("yColumns", m_plot.yAxis, QStringLiteral("y")),
                         number(m_plot.yAxis->pixelToCoord(pos.y())));
    if (m_plot.yAxis2->visible())
        text += QStringLiteral(", %1 = %2")
                    .arg(nameOf("y2Columns", m_plot.yAxis2, QStringLiteral("y2")),
                         number(m_plot.yAxis2->pixelToCoord(pos.y())));
    return text;
}

bool PlotInteraction::onLegend(QPointF pos) const
{
    // realVisibility also requires the legend's layer and parents to be visible, so a hidden layer
    // does not catch clicks.
    return m_plot.legend && m_plot.legend->visible() && m_plot.legend->realVisibility() &&
           m_plot.legend->outerRect().contains(pos.toPoint());
}

void PlotInteraction::moveLegend(QPointF topLeft)
{
    QCPAxisRect* rect = m_plot.axisRect();
    if (!rect || !m_plot.legend)
        return;
    QCPLayoutInset* inset = rect->insetLayout();
    // Within the axes' inner margin, as the legend sits in a corner.
    const QRect area = inset->rect();
    const QSize size = m_plot.legend->outerRect().size();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // Clamps the corner so the whole legend stays inside area. For example, with area x from 0 to
    // 499 and a legend 100 wide, asking for x 450 gives 400.
    const double left =
        std::max(double(area.left()), std::min(topLeft.x(), double(area.right() + 1 - size.width())));
    const double top =
        std::max(double(area.top()), std::min(topLeft.y(), double(area.bottom() + 1 - size.height())));
    // Placement calls take the legend's index in the inset layout. A legend not in that layout is
    // left where it is.
    const int index = inset->elements(false).indexOf(m_plot.legend);
    if (index < 0)
        return;
    // A share of the axes, so that it keeps its place as the plot is resized; the legend's own size
    // follows its contents.
    inset->setInsetPlacement(index, QCPLayoutInset::ipFree);
    // Stored as fractions of the inset area. With area left 0 and width 400, a left edge at 200 is
    // stored as 0.5.
    inset->setInsetRect(index, QRectF(std::max(0.0, (left - area.left()) / area.width()),
                                      std::max(0.0, (top - area.top()) / area.height()), 0, 0));
    // A queued replot merges the many moves of one drag into as few paints as the event loop
    // allows.
    m_plot.replot(QCustomPlot::rpQueuedReplot);
}

void PlotInteraction::pan(QPointF pixels)
{
    const QRect area = m_plot.axisRect()->rect();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const QCPRange x = m_plot.xAxis->range();
    // A drag to the right moves the range down. For example, range 0 to 10 over 500 pixels,
    // dragged 50 pixels right, becomes -1 to 9. Pixel y grows downward, so the y ranges are
    // shifted up instead.
    m_plot.xAxis->setRange(x - pixels.x() * x.size() / area.width());
    for (QCPAxis* axis : {m_plot.yAxis, m_plot.yAxis2}) {
        const QCPRange y = axis->range();
        axis->setRange(y + pixels.y() * y.size() / area.height());
    }
    m_plot.replot(QCustomPlot::rpQueuedReplot);
}

bool PlotInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_plot)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool panButton =
            mouse->button() == Qt::MiddleButton ||
            (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier));
        if (panButton) {
            m_panning = true;
            m_panFrom = mouse->position();
            m_plot.setCursor(Qt::ClosedHandCursor);
            // Returning true keeps QCustomPlot from starting its rubber-band zoom on this press.
            return true;
        }
        // The legend is taken with the left button, before the rubber band would start on it.
        if (mouse->button() == Qt::LeftButton && onLegend(mouse->position())) {
            m_movingLegend = true;
            m_legendGrip = mouse->position() - QPointF(m_plot.legend->outerRect().topLeft());
            m_plot.setCursor(Qt::ClosedHandCursor);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_panning) {
            pan(mouse->position() - m_panFrom);
            // m_panFrom follows each move, so each pan is by the step since the last event, not
            // since the press.
            m_panFrom = mouse->position();
        } else if (m_movingLegend) {
            moveLegend(mouse->position() - m_legendGrip);
            return true;
        } else if (onLegend(mouse->position()) != m_overLegend) {
            // An open hand over the legend tells that it can be moved.
            m_overLegend = !m_overLegend;
            if (m_overLegend)
                m_plot.setCursor(Qt::OpenHandCursor);
            else
                m_plot.unsetCursor();
        }
        // The readout follows the pointer while panning too. While the legend is dragged, the
        // return above skips it.
        Q_EMIT readoutChanged(readoutAt(mouse->position()));
        // Moves while panning are swallowed. Other moves reach QCustomPlot, which needs them for
        // its rubber band.
        return m_panning;
    }
    case QEvent::MouseButtonRelease:
        // Panning ends on the release of any button, not only the one that started it.
        if (m_panning) {
            m_panning = false;
            m_plot.unsetCursor();
            m_overLegend = false;
            return true;
        }
        if (m_movingLegend && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_movingLegend = false;
            // After the drop the pointer is still on the legend, so the open hand and m_overLegend
            // are set to match.
            m_plot.setCursor(Qt::OpenHandCursor);
            m_overLegend = true;
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Q_EMIT resetRequested();
            return true;
        }
        return false;
    case QEvent::Wheel: {
        // The wheel zooms around the pointer and the plot is painted at once, not on a later turn of the
        // event loop: a step is on the screen before the next one comes.
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A usual wheel notch is 120 units of angleDelta, so steps counts notches, fractional on
        // finer devices. Purely horizontal scrolling gives 0 and is passed on to the plot.
        const double steps = wheel->angleDelta().y() / 120.0;
        QCPAxisRect* rect = m_plot.axisRect();
        if (steps == 0 || !rect || !rect->rect().contains(wheel->position().toPoint()))
            return false;
        const QPointF at = wheel->position();
        for (QCPAxis* axis : rect->rangeZoomAxes(Qt::Horizontal)) {
            // Raising the factor to steps makes two notches zoom as far as two single steps.
            // scaleRange scales around the coordinate under the pointer, which therefore stays in
            // place.
            const double factor = std::pow(rect->rangeZoomFactor(Qt::Horizontal), steps);
            axis->scaleRange(factor, axis->pixelToCoord(at.x()));
        }
        for (QCPAxis* axis : rect->rangeZoomAxes(Qt::Vertical)) {
            const double factor = std::pow(rect->rangeZoomFactor(Qt::Vertical), steps);
            axis->scaleRange(factor, axis->pixelToCoord(at.y()));
        }
        m_plot.replot(QCustomPlot::rpImmediateRefresh);
        return true;
    }
    case QEvent::Leave:
        // The readout is cleared when the pointer leaves the plot, so no stale values are left
        // showing.
        Q_EMIT readoutChanged(QString());
        return false;
    default:
        return false;
    }
}

} // namespace kelvane
