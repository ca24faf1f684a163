/*
 * Helpers that run the Qt event loop for tests. ProcessEventsUntil alternates short event batches
 * with 1 ms sleeps until a condition holds or a timeout passes. UiHeartbeat measures the longest
 * gap between ticks of a 10 ms timer.
 */
#include "tests/support/EventLoop.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    // The condition is checked again right after each event batch, so the test does not wait out a
    // sleep once the work is done.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Only checked while done() is still false, so a condition that already holds returns true
        // even after the timeout.
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done()) return true;
        // Leaves the MIDI threads (and JACK's) the processor while nothing is due.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

UiHeartbeat::UiHeartbeat() {
    timer.setInterval(10);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout,
                     [this] { longest = std::max(longest, sinceLast.restart()); });
    sinceLast.start();
    timer.start();
}

qint64 UiHeartbeat::LongestMs() const {
    // The gap still running counts too, so a stall under way shows before the next tick.
    return std::max(longest, sinceLast.elapsed());
}
