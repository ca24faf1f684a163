#pragma once
// One envelope of a sound, edited as numbers and as a curve whose points can be dragged. The
// frame edits bytes 0-7 of the 12-byte envelope block: byte 0 holds the mode (bits 0-2) and
// the trigger (bits 5-7), bits 3-4 are written as 0; bytes 8-11 are not touched.

#include <QColor>
#include <QWidget>
#include <memory>

#include "ui/ByteBinder.h"

namespace Ui {
class FrameEnvelope;
}
namespace tolvar_ui {
class EnvelopeChart;
}

class TFrameEnvelope : public QWidget {
    Q_OBJECT
public:
    explicit TFrameEnvelope(QWidget* owner = nullptr);
    ~TFrameEnvelope() override;

    void SetData(const unsigned char* p);
    void GetData(unsigned char* p) const { binder.Collect(p); }
    // Only what the user changed since the last SetData.
    void GetChangedData(unsigned char* p) const { binder.CollectChanged(p); }
    // The curve takes the colour at its next drawing.
    void SetColor(const QColor& color) { EnvColor = color; }
    // Rebuilds the curve from the mode and the seven numbers.
    void DrawEnvelope();

    // Handlers: a change of a number or a list; a press on a curve point (index, pixel); a
    // move and a release over the chart (pixels).
    void ebAttackChange(QObject* Sender);
    void Chart2ClickSeries(QObject* Sender, int ValueIndex, Qt::MouseButton Button,
                           Qt::KeyboardModifiers Shift, int X, int Y);
    void Chart2MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Chart2MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                       int Y);

    const tolvar_ui::ByteBinder& Binder() const { return binder; }
    tolvar_ui::EnvelopeChart* Chart() const;

    QColor EnvColor{255, 0, 0};
    int DragPoint = 0;  // curve point being dragged; 0 none
    static constexpr int SustainWidth = 64;

private:
    std::unique_ptr<Ui::FrameEnvelope> ui;
    tolvar_ui::ByteBinder binder;
};
