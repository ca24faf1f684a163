/*
 * Converts a series of points between axis values and widget pixels and paints it as a line over a
 * filled area; every setter stores its value and schedules a repaint. ToPixel and ToSeries share
 * one scaling, so PointAt's hit test and paintEvent agree on where a point lies. The mouse
 * handlers do not move points themselves: they pass positions to the owner through signals.
 */
#include "ui/EnvelopeChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tolvar_ui {

EnvelopeChart::EnvelopeChart(QWidget* parent) : QWidget(parent) {
    // Moves are reported without a button too; the owner keeps its own drag state.
    setMouseTracking(true);
}

void EnvelopeChart::ClearPoints() {
    points.clear();
    update();
}

void EnvelopeChart::AddPoint(double x, double y) {
    points.append(QPointF(x, y));
    update();
}

void EnvelopeChart::SetBottomAxis(double min, double max) {
    xMin = min;
    xMax = max;
    update();
}

void EnvelopeChart::SetLeftAxis(double min, double max) {
    yMin = min;
    yMax = max;
    update();
}

void EnvelopeChart::SetSeriesColor(const QColor& c) {
    color = c;
    update();
}

void EnvelopeChart::SetTransparency(int percent) {
    transparency = qBound(0, percent, 100);
    update();
}

// The plot spans pixels 0 to width-1 and 0 to height-1, with y growing upward. An axis whose max
// is not above its min puts every value at pixel 0 on that axis. Example: x axis 0..100 on a
// 201-pixel wide chart maps x=25 to 0.25*200 = 50.
QPointF EnvelopeChart::ToPixel(const QPointF& v) const {
    const double w = qMax(1, width() - 1);
    const double h = qMax(1, height() - 1);
    const double xs = xMax > xMin ? (v.x() - xMin) / (xMax - xMin) : 0.0;
    const double ys = yMax > yMin ? (v.y() - yMin) / (yMax - yMin) : 0.0;
    return QPointF(xs * w, h - ys * h);
}

// The inverse of ToPixel, without clamping, so a pixel outside the widget gives a value outside
// the axis range. On a 101-pixel high chart with y axis 0..100, pixel y 0 gives 100 and pixel y
// 100 gives 0.
QPointF EnvelopeChart::ToSeries(const QPoint& pixel) const {
    const double w = qMax(1, width() - 1);
    const double h = qMax(1, height() - 1);
    return QPointF(xMin + pixel.x() / w * (xMax - xMin),
                   yMin + (h - pixel.y()) / h * (yMax - yMin));
}

int EnvelopeChart::PointAt(const QPoint& pixel) const {
    int best = -1;
    // Starting at the squared radius keeps only points within HitRadius. The <= lets a later point
    // at the same distance replace an earlier one.
    double bestDist = double(HitRadius) * HitRadius;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF d = ToPixel(points[i]) - QPointF(pixel);
        const double dist = d.x() * d.x() + d.y() * d.y();
        if (dist <= bestDist) {
            bestDist = dist;
            best = i;
        }
    }
    return best;
}

void EnvelopeChart::paintEvent(QPaintEvent*) {
    // Without points nothing is painted, not even a background.
    if (points.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.moveTo(ToPixel(points.first()));
    for (int i = 1; i < points.size(); ++i) line.lineTo(ToPixel(points[i]));

    // The area reaches down to the bottom of the plot, under the first and the last point.
    QPainterPath area = line;
    const double bottom = height() - 1;
    area.lineTo(ToPixel(points.last()).x(), bottom);
    area.lineTo(ToPixel(points.first()).x(), bottom);
    area.closeSubpath();
    QColor fill = color;
    // A transparency of 60 gives the fill an alpha of 0.4, while the line drawn over it keeps the
    // full color.
    fill.setAlphaF(float((100 - transparency) / 100.0));
    p.fillPath(area, fill);
    p.setPen(QPen(color, 1.5));
    p.drawPath(line);
}

void EnvelopeChart::mousePressEvent(QMouseEvent* event) {
    // The event is accepted even when it is ignored here, so it never reaches the parent. A press
    // away from every point emits nothing.
    event->accept();
    if (!HasArea()) return;
    const QPoint pos = event->position().toPoint();
    const int hit = PointAt(pos);
    if (hit >= 0) emit pointPressed(hit, event->button(), event->modifiers(), pos);
}

void EnvelopeChart::mouseMoveEvent(QMouseEvent* event) {
    // Accepted in every case, as with presses, so the parent never sees the chart's mouse moves.
    event->accept();
    if (!HasArea()) return;
    emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

void EnvelopeChart::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release always comes through, so a drag ends even if the chart lost its area.
    emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

}  // namespace tolvar_ui
