/*
 * Limits work to one run per FrameMs. Ask either lets the caller do the work now or arms a
 * single-shot timer for the rest of the frame, and both paths restart lastRun.
 */
#include "ui/FrameGate.h"

namespace tolvar_ui {

FrameGate::FrameGate(QObject* parent, std::function<void()> work)
    : QObject(parent), work(std::move(work)) {
    frame.setSingleShot(true);
    connect(&frame, &QTimer::timeout, this, [this] {
        lastRun.start();
        this->work();
    });
}

bool FrameGate::Ask() {
    if (frame.isActive()) return false;
    // Before any run, the first ask goes through at once. Asked 6 ms after a run, the timer waits
    // 10 ms.
    const qint64 since = lastRun.isValid() ? lastRun.elapsed() : FrameMs;
    if (since < FrameMs) {
        frame.start(static_cast<int>(FrameMs - since));
        return false;
    }
    lastRun.start();
    return true;
}

}  // namespace tolvar_ui
