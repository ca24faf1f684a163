#pragma once
// Work that is asked for far more often than a display shows frames (painting, handling a
// stream of incoming dumps), done at most once per frame.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace tolvar_ui {

constexpr int FrameMs = 16;  // one frame at 60 Hz

// Asked within a frame of the last run, the work waits for the next frame and runs once then;
// asking again while it waits adds nothing, so that one run takes everything asked for
// meanwhile.
class FrameGate : public QObject {
public:
    // work runs at the frame; the gate is a child of parent.
    FrameGate(QObject* parent, std::function<void()> work);

    // True when a frame has passed since the last run: the caller does the work now, and that
    // counts as the run. Otherwise the work is left to the frame.
    bool Ask();

private:
    std::function<void()> work;
    QTimer frame;
    QElapsedTimer lastRun;
};

}  // namespace tolvar_ui
