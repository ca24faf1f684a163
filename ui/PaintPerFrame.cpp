#include "ui/PaintPerFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace tolvar_ui {

namespace {

constexpr int FrameMs = 16;  // one frame at 60 Hz

// Holds back the window's paint requests that come within a frame of its last paint. A held
// request leaves the window's dirty region in place and no new request is posted meanwhile,
// so the one sent at the frame paints it all.
class FramePacer : public QObject {
public:
    explicit FramePacer(QWidget& window) : QObject(&window), window(window) {
        frame.setSingleShot(true);
        connect(&frame, &QTimer::timeout, this, [this] {
            lastPaint.start();
            delivering = true;
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(&this->window, &request);
            delivering = false;
        });
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || watched != &window || delivering)
            return false;
        if (frame.isActive()) return true;
        const qint64 since = lastPaint.isValid() ? lastPaint.elapsed() : FrameMs;
        if (since < FrameMs) {
            frame.start(static_cast<int>(FrameMs - since));
            return true;
        }
        lastPaint.start();
        return false;
    }

private:
    QWidget& window;
    QTimer frame;
    QElapsedTimer lastPaint;
    bool delivering = false;
};

}  // namespace

void PaintAtMostOncePerFrame(QWidget& window) {
    new FramePacer(window);
}

void SetValuePaintedPerFrame(QProgressBar& bar, int value) {
    // Hidden, or already waiting for its frame: the bar's own repaint does nothing now.
    if (!bar.isVisible() || !bar.updatesEnabled()) {
        bar.setValue(value);
        return;
    }
    // Turning updates on again asks for one ordinary paint, which shows whatever value the
    // bar has by then.
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    QTimer::singleShot(FrameMs, &bar, [&bar] { bar.setUpdatesEnabled(true); });
}

}  // namespace tolvar_ui
