#pragma once
// A small painted chart: one series of (x, y) points drawn as a line with the area below it
// filled, on fixed axis ranges set by the program. The plot fills the whole widget (no
// margins, no axes, no legend, no background of its own).
//
// Mouse: a press near a point emits pointPressed with the point's index; every move emits
// mouseMoved and every release mouseReleased, with the pixel position. ToSeries converts a
// pixel position into axis values, also outside the widget (a drag may leave it). A chart
// without area reports no press and no move.

#include <QColor>
#include <QPointF>
#include <QVector>
#include <QWidget>

namespace tolvar_ui {

class EnvelopeChart : public QWidget {
    Q_OBJECT
public:
    explicit EnvelopeChart(QWidget* parent = nullptr);

    void ClearPoints();
    void AddPoint(double x, double y);
    const QVector<QPointF>& Points() const { return points; }

    void SetBottomAxis(double min, double max);
    void SetLeftAxis(double min, double max);
    double BottomMin() const { return xMin; }
    double BottomMax() const { return xMax; }
    double LeftMin() const { return yMin; }
    double LeftMax() const { return yMax; }

    void SetSeriesColor(const QColor& color);
    QColor SeriesColor() const { return color; }
    // Percentage of the area fill that lets the background through (0 opaque .. 100 none).
    void SetTransparency(int percent);

    // The index of the point nearest to pixel within HitRadius pixels, or -1. Of points at the
    // same place the last wins, so stacked points come apart in drawing order from the end.
    int PointAt(const QPoint& pixel) const;
    QPointF ToSeries(const QPoint& pixel) const;
    QPointF ToPixel(const QPointF& value) const;

    static constexpr int HitRadius = 6;

    // A chart of zero width or height has no plot to point into: presses and moves are
    // ignored.
    bool HasArea() const { return width() > 0 && height() > 0; }

signals:
    void pointPressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      const QPoint& pixel);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& pixel);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       const QPoint& pixel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVector<QPointF> points;
    double xMin = 0, xMax = 100, yMin = 0, yMax = 100;
    QColor color = Qt::red;
    int transparency = 60;
};

}  // namespace tolvar_ui
