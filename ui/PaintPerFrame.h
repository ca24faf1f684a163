#pragma once
// Widget changes that arrive faster than the display shows them, painted with the next frame
// instead of at once.

class QProgressBar;
class QWidget;

namespace tolvar_ui {

// The window paints at most once per display frame: a paint asked for (or forced by
// repaint()) sooner than a frame after the last one waits for the next frame, and then shows
// every change made meanwhile in one go.
void PaintAtMostOncePerFrame(QWidget& window);

// Sets the bar's value at once (value() reports it), but paints it with the next frame, the
// bar showing its last painted value until then; QProgressBar::setValue alone repaints at
// once whenever the shown percentage changes.
void SetValuePaintedPerFrame(QProgressBar& bar, int value);

}  // namespace tolvar_ui
