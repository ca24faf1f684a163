#pragma once
// A thread of the program's own for the MIDI library's calls. Opening, closing, listing and
// sending can hang for as long as the MIDI server does (a stopped JACK server, a broken JACK
// metadata store), so none of them runs on the UI thread: they run here, one after the other.
//
// A thread that hangs can be left behind: it is never joined, the program stops handing it
// work, and the next Current() is a new thread. Its jobs still run if the library ever returns.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

class MidiThread {
public:
    using Clock = std::chrono::steady_clock;

    // How long a call into the library may take before the window says the MIDI system does
    // not answer.
    static constexpr std::chrono::milliseconds AnswerTime{2000};

    // The thread new port objects and the window's port jobs use; started when there is none.
    static std::shared_ptr<MidiThread> Current();
    // From now on Current() is a new thread; this one keeps its jobs and is never joined.
    static void LeaveCurrentBehind();
    // True when a thread was left behind with a job still unfinished: the process must not
    // run its exit handlers under it.
    static bool AnyLeftBehindBusy();
    // Waits up to timeout for the threads left behind to finish what they hold; false when
    // one still hangs.
    static bool WaitForLeftBehind(std::chrono::milliseconds timeout);

    MidiThread();
    // Asks the thread to end after its jobs and lets it go; never waits for it.
    ~MidiThread();
    MidiThread(const MidiThread&) = delete;
    MidiThread& operator=(const MidiThread&) = delete;

    // Runs job on the thread after the jobs posted before. An exception out of it is logged.
    void Post(std::function<void()> job);

    bool OnThread() const;

    // Runs f on the thread and waits for its result or exception; on the thread itself, runs
    // it at once. Only for callers that may wait as long as the library does (tests, helpers
    // already off the UI thread).
    template <class F>
    auto Call(F&& f) -> decltype(f()) {
        if (OnThread()) return f();
        using Result = decltype(f());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(f));
        std::future<Result> result = task->get_future();
        Post([task] { (*task)(); });
        return result.get();
    }

    // True when a job posted more than `limit` ago has not finished.
    bool BusyLongerThan(std::chrono::milliseconds limit) const;
    // Waits until every job posted so far has finished; false when timeout passed first.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state;
};
