/*
 * Runs MIDI library jobs one at a time, in posting order, on a detached worker thread. Each
 * MidiThread and its worker share one State through a shared_ptr, so the worker and its queue
 * outlive the MidiThread object. Post stamps each job with its time and counts it, Run takes jobs
 * from the front and counts them finished, and WaitIdle and BusyLongerThan judge progress from
 * those counts and stamps. A process-wide current thread is started on demand; LeaveCurrentBehind
 * moves it to a list that is never destroyed, where AnyLeftBehindBusy and WaitForLeftBehind keep
 * polling it.
 */
#include "midi/MidiThread.h"

#include <QLoggingCategory>
#include <atomic>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(MidiLog)

struct MidiThread::State {
    // One mutex guards every field; `changed` wakes Run on a new job or on ending, and wakes
    // WaitIdle when a job finishes.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    struct Job {
        std::function<void()> run;
        Clock::time_point posted;
    };
    std::deque<Job> jobs;
    // When the job running now was posted; unset while none runs.
    bool running = false;
    Clock::time_point runningPosted;
    // posted and finished only grow. WaitIdle takes a snapshot of posted: with posted 5 and
    // finished 3 it waits until finished reaches 5, and jobs posted later are not waited for.
    std::uint64_t posted = 0;
    std::uint64_t finished = 0;
    // Set by the destructor; Run ends only once ending is set and the queue is empty, so jobs
    // posted before the object went still run.
    bool ending = false;
    // Written under the mutex right after the thread starts, because OnThread reads it under the
    // same lock.
    std::thread::id id;
};

namespace {

// Guards both the current thread and the left-behind list.
std::mutex currentMutex;
// Never destroyed: a thread's last reference may go at exit, under a library call that hangs.
std::shared_ptr<MidiThread>& CurrentThread() {
    static auto* current = new std::shared_ptr<MidiThread>;
    return *current;
}
// Holding these references keeps ~MidiThread from running for them, so their workers are never
// told to end, and AnyLeftBehindBusy can still ask them.
std::vector<std::shared_ptr<MidiThread>>& LeftBehind() {
    static auto* threads = new std::vector<std::shared_ptr<MidiThread>>;
    return *threads;
}

}  // namespace

std::shared_ptr<MidiThread> MidiThread::Current() {
    std::lock_guard<std::mutex> lock(currentMutex);
    std::shared_ptr<MidiThread>& current = CurrentThread();
    // Started lazily: the first call after start-up or after LeaveCurrentBehind creates a new
    // thread.
    if (!current) current = std::make_shared<MidiThread>();
    return current;
}

void MidiThread::LeaveCurrentBehind() {
    std::lock_guard<std::mutex> lock(currentMutex);
    std::shared_ptr<MidiThread>& current = CurrentThread();
    if (current) LeftBehind().push_back(std::move(current));
    current.reset();
}

// A zero timeout makes WaitIdle a plain check: busy while finished is below posted.
bool MidiThread::AnyLeftBehindBusy() {
    std::lock_guard<std::mutex> lock(currentMutex);
    for (const std::shared_ptr<MidiThread>& thread : LeftBehind())
        if (!thread->WaitIdle(std::chrono::milliseconds(0))) return true;
    return false;
}

// Polls every 10 ms. With a zero timeout and one busy thread it returns false after a single
// check.
bool MidiThread::WaitForLeftBehind(std::chrono::milliseconds timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    while (AnyLeftBehindBusy()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

MidiThread::MidiThread() : state(std::make_shared<State>()) {
    // The lambda holds its own copy of the State pointer, which keeps the queue alive for as long
    // as Run runs.
    std::thread thread([s = state] { Run(s); });
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->id = thread.get_id();
    }
    // Never joined: the thread may be inside a library call that does not return.
    thread.detach();
}

// Only marks the end and wakes the worker; it neither joins nor waits, and queued jobs still run
// first.
MidiThread::~MidiThread() {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ending = true;
    state->changed.notify_all();
}

void MidiThread::Run(const std::shared_ptr<State>& s) {
    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;) {
        s->changed.wait(lock, [&] { return !s->jobs.empty() || s->ending; });
        // Woken with an empty queue means ending was set; the worker returns, and State is freed
        // when its last owner goes.
        if (s->jobs.empty()) return;
        State::Job job = std::move(s->jobs.front());
        s->jobs.pop_front();
        // running and runningPosted let BusyLongerThan see a job that is in the library now.
        s->running = true;
        s->runningPosted = job.posted;
        // The lock is released around the job so Post, WaitIdle and BusyLongerThan never block
        // behind a hanging library call.
        lock.unlock();
        // A job that throws is logged and the loop goes on; Call's packaged_task keeps its own
        // exception and passes it to the caller.
        try {
            job.run();
        } catch (const std::exception& e) {
            qCWarning(MidiLog, "MIDI job failed: %s", e.what());
        } catch (...) {
            qCWarning(MidiLog, "MIDI job failed");
        }
        // The job's captures go here, off the lock: they may hold port objects.
        job.run = nullptr;
        // finished is counted only after the job's captures are gone, so a true WaitIdle also
        // means any port objects they held are released.
        lock.lock();
        s->running = false;
        ++s->finished;
        s->changed.notify_all();
    }
}

void MidiThread::Post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->jobs.push_back({std::move(job), Clock::now()});
    ++state->posted;
    state->changed.notify_all();
}

bool MidiThread::OnThread() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return std::this_thread::get_id() == state->id;
}

// Measures from the post time, not the start time, so a job queued behind a slow one also counts
// its waiting. Example: the front job was posted 2500 ms ago; with limit 2000 the result is true.
bool MidiThread::BusyLongerThan(std::chrono::milliseconds limit) const {
    std::lock_guard<std::mutex> lock(state->mutex);
    Clock::time_point oldest;
    if (state->running)
        oldest = state->runningPosted;
    else if (!state->jobs.empty())
        oldest = state->jobs.front().posted;
    else
        return false;
    return Clock::now() - oldest > limit;
}

bool MidiThread::WaitIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state->mutex);
    const std::uint64_t target = state->posted;
    return state->changed.wait_for(lock, timeout, [&] { return state->finished >= target; });
}
