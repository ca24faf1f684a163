#pragma once
// The clock of a range receive's late-answer window, driven by the test: it stands still until
// Advance moves it, and the real clock is back at the end of the scope.

#include <chrono>

#include "midi/BulkReceiveState.h"

class ScopedLateAnswerClock {
public:
    ScopedLateAnswerClock() : saved(BulkReceiveState::LateAnswerClock) {
        BulkReceiveState::LateAnswerClock = [this] { return now; };
    }
    ~ScopedLateAnswerClock() { BulkReceiveState::LateAnswerClock = saved; }
    ScopedLateAnswerClock(const ScopedLateAnswerClock&) = delete;
    ScopedLateAnswerClock& operator=(const ScopedLateAnswerClock&) = delete;

    void Advance(std::chrono::milliseconds by) { now += by; }

private:
    BulkReceiveState::ClockHook saved;
    std::chrono::steady_clock::time_point now{};
};
