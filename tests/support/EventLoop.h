#pragma once
// Waiting in tests and benchmarks for what the UI thread's event loop brings about.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

class QWidget;

// Runs the event loop until done() holds; false when timeoutMs pass first.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000);

// The UI thread's longest stall while it lives: a 10 ms timer notes the longest gap between its
// ticks (and the time since the last one).
class UiHeartbeat {
public:
    UiHeartbeat();
    qint64 LongestMs() const;

private:
    QTimer timer;
    QElapsedTimer sinceLast;
    qint64 longest = 0;
};

// The longest the UI thread may go without running its timers in a test: a frame and the
// slack of a busy test machine's timers under the sanitizers. A call that hangs on the UI
// thread shows as 2 s or more.
constexpr qint64 LongestUiStallMs = 400;
