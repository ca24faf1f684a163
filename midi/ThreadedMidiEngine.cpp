/*
 * Runs a MIDI backend on a detached thread of its own. The UI thread posts commands (List, Open,
 * Close, Send, Discard) as closures into the shared Link. The engine thread runs them, polls the
 * backend while busy, and hands its answers back through Link::Answer, which queues them and
 * writes to an eventfd. A QSocketNotifier on the UI thread then calls TakeAnswers, which matches
 * answers to the stored done callbacks by id or passes on received messages and system-gone
 * events. Send progress is kept by ticket in the atomic delivered and the failures map, which
 * DeliveredThrough and FailureIn read without a round trip. Abandoning the engine stops the
 * thread, which destroys the backend on itself and lowers a global thread count that
 * WaitForThreads watches.
 */
#include "midi/ThreadedMidiEngine.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "midi/MidiLibraryLog.h"
#include "ui/ExceptionReport.h"

namespace tolvar_midi {

namespace {

// How often the engine looks at the system while a port is open or a message waits: the
// received messages, the deliveries and whether the system is still there.
constexpr std::chrono::milliseconds PollInterval{2};

// NoSystemText is shown when a port cannot open because no backend could be made. NotDeliveredText
// is recorded for tickets cut off by a close or a discard, while failed writes and a vanished
// system record NotAnsweringText.
constexpr const char* NoSystemText = "No MIDI system is available.";
constexpr const char* NotDeliveredText = "The MIDI message was not delivered.";

// Engine threads that have not ended yet.
std::mutex threadsMutex;
// runningThreads is guarded by threadsMutex. It is raised before a thread starts and lowered as
// that thread's last act.
std::condition_variable threadsChanged;
int runningThreads = 0;

}  // namespace

class EngineCore;

// One record serves every kind of answer, and only the fields for its kind are filled. id pairs a
// Listed, Opened or Closed answer with its done callback; Received carries messages, and Gone
// carries nothing.
struct EngineAnswer {
    enum class Kind { Listed, Opened, Closed, Received, Gone };
    Kind kind = Kind::Received;
    std::uint64_t id = 0;
    MidiSystemPorts ports;
    MidiOpenResult open;
    std::vector<MidiMsg> messages;
};

// What the UI thread and the engine thread share; each side keeps it alive while it uses it.
struct ThreadedMidiEngine::Link {
    // eventfd may fail and return -1. Then no notifier is made and no wake-up is written.
    Link() : wakeUi(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Link() {
        if (wakeUi >= 0) ::close(wakeUi);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Engine thread: hands answers over and wakes the UI thread.
    void Answer(std::vector<EngineAnswer>& answers) {
        if (answers.empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (abandoned) {
                answers.clear();
                return;
            }
            for (EngineAnswer& answer : answers) toUi.push_back(std::move(answer));
        }
        answers.clear();
        const std::uint64_t one = 1;
        if (wakeUi >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(wakeUi, &one, sizeof one);
        }
    }

    // The engine thread is notified after the lock is released.
    void Post(std::function<void(EngineCore&)> command) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            commands.push_back(std::move(command));
        }
        wake.notify_one();
    }

    // The map is ordered by ticket, so the loop drops the lowest tickets first. For example, the
    // 4097th entry pushes out the oldest failure.
    void Fail(std::uint64_t ticket, const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex);
        failures[ticket] = why;
        // Only what a caller may still ask about is kept.
        while (failures.size() > 4096) failures.erase(failures.begin());
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable shutDown;
    std::deque<std::function<void(EngineCore&)>> commands;
    std::deque<EngineAnswer> toUi;
    std::map<std::uint64_t, std::string> failures;
    // Set by the UI side. After that, the engine thread finishes, and no answer or callback is
    // delivered any more.
    bool abandoned = false;
    bool finished = false;  // Shutdown's work is done
    const int wakeUi;
    // Read without the lock by DeliveredThrough; it only ever rises, through ResolveThrough.
    std::atomic<std::uint64_t> delivered{0};
};

// The engine thread's own state: the backend and the messages it has not seen taken yet.
class EngineCore {
public:
    EngineCore(std::shared_ptr<ThreadedMidiEngine::Link> link,
               std::function<std::vector<std::string>()> apisToTry, MidiBackendMaker make)
        : link(std::move(link)), apisToTry(std::move(apisToTry)), make(std::move(make)) {}

    // With no backend, or with one whose system is gone, Renew rebuilds it and its listing is
    // reused. A listing that throws leaves the ports empty while systemFound stays true.
    void List(std::uint64_t id) {
        EngineAnswer answer;
        answer.kind = EngineAnswer::Kind::Listed;
        answer.id = id;
        // Objects built anew were listed while they were chosen.
        std::optional<MidiPortLists> listed;
        if (!backend || backend->SystemGone()) listed = Renew();
        if (backend) {
            answer.ports.systemFound = true;
            try {
                answer.ports.ports = listed ? *listed : backend->ListPorts();
            } catch (const std::exception& e) {
                qCInfo(MidiLog, "Listing the MIDI ports: %s", e.what());
            }
        }
        answers.push_back(std::move(answer));
    }

    // Both sides are closed first, which fails their unresolved tickets, and a missing or vanished
    // backend is rebuilt. A side with an empty name is left untouched. opened becomes true when
    // either side opened, and goneTold is reset so that a later disappearance is reported again.
    void Open(std::uint64_t id, const std::string& source, const std::string& destination) {
        EngineAnswer answer;
        answer.kind = EngineAnswer::Kind::Opened;
        answer.id = id;
        CloseBoth();
        if (!backend || backend->SystemGone()) Renew();
        auto openSide = [&](const std::string& name, bool input, bool& open, std::string& error) {
            if (name.empty()) return;
            const char* failed = input ? InputOpenFailedText : OutputOpenFailedText;
            if (!backend) {
                error = MidiErrorText(failed, NoSystemText);
                return;
            }
            try {
                if (input)
                    backend->OpenInput(name);
                else
                    backend->OpenOutput(name);
                // Whether the port is open is read back from the backend rather than assumed from
                // the lack of an exception.
                open = input ? backend->InputOpen() : backend->OutputOpen();
                if (!open) error = failed;
            } catch (const std::exception& e) {
                error = MidiErrorText(failed, e.what());
            }
        };
        openSide(source, true, answer.open.inOpen, answer.open.inError);
        openSide(destination, false, answer.open.outOpen, answer.open.outError);
        opened = answer.open.inOpen || answer.open.outOpen;
        goneTold = false;
        answers.push_back(std::move(answer));
    }

    void Close(std::uint64_t id) {
        CloseBoth();
        EngineAnswer answer;
        answer.kind = EngineAnswer::Kind::Closed;
        answer.id = id;
        answers.push_back(std::move(answer));
    }

    // A write counts only when a backend exists, its system is present and Write returns true; an
    // exception counts as not written. A ticket that was not written is failed and resolved at
    // once, so AwaitDelivered throws promptly. A written ticket stays unresolved until Poll sees
    // the backend's Delivered reach it.
    void Send(const MidiMsg& message, std::uint64_t ticket) {
        bool written = false;
        try {
            written = backend && !backend->SystemGone() && backend->Write(message, ticket);
        } catch (const std::exception& e) {
            qCInfo(MidiLog, "Sending a MIDI message: %s", e.what());
        }
        if (written) {
            unresolved.push_back(ticket);
        } else {
            link->Fail(ticket, NotAnsweringText);
            ResolveThrough(ticket);
        }
    }

    // Every unresolved ticket is failed with NotDeliveredText, and delivered is raised past the
    // newest of them.
    void Discard() {
        if (backend) backend->DiscardPending();
        for (std::uint64_t ticket : unresolved) link->Fail(ticket, NotDeliveredText);
        if (!unresolved.empty()) ResolveThrough(unresolved.back());
        unresolved.clear();
    }

    // The received messages, the deliveries and the system's presence.
    void Poll() {
        if (!backend) return;
        EngineAnswer received;
        received.kind = EngineAnswer::Kind::Received;
        backend->TakeReceived(received.messages);
        if (!received.messages.empty()) answers.push_back(std::move(received));
        const std::uint64_t taken = backend->Delivered();
        while (!unresolved.empty() && unresolved.front() <= taken) {
            ResolveThrough(unresolved.front());
            unresolved.pop_front();
        }
        if (backend->SystemGone()) {
            // The Gone answer is sent once per open, and only when a port was open or a ticket was
            // waiting.
            if (!goneTold && (opened || !unresolved.empty())) {
                EngineAnswer gone;
                gone.kind = EngineAnswer::Kind::Gone;
                answers.push_back(std::move(gone));
                goneTold = true;
            }
            for (std::uint64_t ticket : unresolved) link->Fail(ticket, NotAnsweringText);
            if (!unresolved.empty()) ResolveThrough(unresolved.back());
            unresolved.clear();
            // Nothing more comes from it: the engine stops looking until the next command.
            CloseBoth();
        }
    }

    // Decides between the timed wait of PollInterval and an unbounded wait in RunEngine.
    bool Busy() const { return backend && (opened || !unresolved.empty()); }

    // The backend goes; its objects are closed on this thread, the ports of a system that went
    // away untouched (the backend knows).
    void Release() {
        unresolved.clear();
        backend.reset();
    }

    void Flush() { link->Answer(answers); }

private:
    // opened is cleared even without a backend. Close errors are logged only, and the unresolved
    // tickets are then failed and resolved.
    void CloseBoth() {
        opened = false;
        if (!backend) return;
        try {
            backend->CloseInput();
            backend->CloseOutput();
        } catch (const std::exception& e) {
            qCInfo(MidiLog, "Closing the MIDI ports: %s", e.what());
        }
        for (std::uint64_t ticket : unresolved) link->Fail(ticket, NotDeliveredText);
        if (!unresolved.empty()) ResolveThrough(unresolved.back());
        unresolved.clear();
    }

    // Raises delivered to ticket and never lowers it. On a failed exchange, compare_exchange_weak
    // reloads seen, and the loop ends as soon as seen reaches ticket.
    void ResolveThrough(std::uint64_t ticket) {
        std::uint64_t seen = link->delivered.load();
        while (seen < ticket && !link->delivered.compare_exchange_weak(seen, ticket)) {
        }
    }

    // Builds the objects anew: the first API that offers ports, else the last that started.
    // Returns the chosen objects' listing, when it could be read.
    std::optional<MidiPortLists> Renew() {
        Release();
        std::unique_ptr<MidiBackend> last;
        std::optional<MidiPortLists> lastListed;
        for (const std::string& api : apisToTry()) {
            std::unique_ptr<MidiBackend> made;
            try {
                made = make(api);
            } catch (const std::exception& e) {
                qCInfo(MidiLog, "MIDI API %s: %s", api.c_str(), e.what());
                continue;
            }
            if (!made) continue;
            std::optional<MidiPortLists> lists;
            try {
                lists = made->ListPorts();
            } catch (const std::exception&) {
            }
            last = std::move(made);
            lastListed = std::move(lists);
            if (lastListed && (!lastListed->inputs.empty() || !lastListed->outputs.empty())) break;
        }
        backend = std::move(last);
        goneTold = false;
        return lastListed;
    }

    std::shared_ptr<ThreadedMidiEngine::Link> link;
    std::function<std::vector<std::string>()> apisToTry;
    MidiBackendMaker make;
    std::unique_ptr<MidiBackend> backend;
    std::deque<std::uint64_t> unresolved;  // written, not seen taken yet
    std::vector<EngineAnswer> answers;
    bool opened = false;  // a port was opened and not closed since
    bool goneTold = false;
};

namespace {

// The thread takes ownership of core. Each pass waits for commands or abandonment, and while Busy
// it wakes every PollInterval anyway. Commands are swapped out and run without the lock, then Poll
// and Flush run on every pass, even one that brought no commands.
void RunEngine(std::shared_ptr<ThreadedMidiEngine::Link> link, EngineCore* corePointer) {
    std::unique_ptr<EngineCore> core(corePointer);
    for (;;) {
        std::deque<std::function<void(EngineCore&)>> commands;
        {
            std::unique_lock<std::mutex> lock(link->mutex);
            auto ready = [&] { return !link->commands.empty() || link->abandoned; };
            if (core->Busy())
                link->wake.wait_for(lock, PollInterval, ready);
            else
                link->wake.wait(lock, ready);
            // Abandonment seen at the wait ends the loop before any queued commands run.
            if (link->abandoned) break;
            commands.swap(link->commands);
        }
        for (auto& command : commands) {
            try {
                command(*core);
            } catch (const std::exception& e) {
                qCWarning(MidiLog, "MIDI engine: %s", e.what());
            }
            {
                // A command that hung may find the engine abandoned when it returns.
                std::lock_guard<std::mutex> lock(link->mutex);
                // This break leaves only the command loop. Poll and Flush still run, Flush's
                // answers are dropped because the link is abandoned, and the next wait ends the
                // outer loop.
                if (link->abandoned) break;
            }
        }
        try {
            core->Poll();
        } catch (const std::exception& e) {
            qCWarning(MidiLog, "MIDI engine: %s", e.what());
        }
        core->Flush();
    }
    // Abandoned, or shut down: the objects go here, on the thread that made them.
    core.reset();
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        // Set under the lock because Shutdown's wait predicate reads it.
        link->finished = true;
    }
    link->shutDown.notify_all();
    // The thread gives up its share of the link before it lowers the count.
    link.reset();
    // Told under the lock: once a waiter at exit sees the count, this thread touches nothing of
    // the program's any more.
    std::lock_guard<std::mutex> lock(threadsMutex);
    --runningThreads;
    threadsChanged.notify_all();
}

}  // namespace

// The notifier's connection uses the notifier itself as its context, so the connection goes with
// it. core is handed to the thread, which owns it from then on, and the count is raised before the
// thread starts, so WaitForThreads cannot miss it.
ThreadedMidiEngine::ThreadedMidiEngine(std::function<std::vector<std::string>()> apisToTry,
                                       MidiBackendMaker makeBackend)
    : link(std::make_shared<Link>()) {
    if (link->wakeUi >= 0) {
        notifier = std::make_unique<QSocketNotifier>(link->wakeUi, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this] { tolvar_ui::Guarded([this] { TakeAnswers(); }); });
    }
    auto* core = new EngineCore(link, std::move(apisToTry), std::move(makeBackend));
    {
        std::lock_guard<std::mutex> lock(threadsMutex);
        ++runningThreads;
    }
    // Never joined: a thread inside a call that hangs is left to it.
    std::thread(RunEngine, link, core).detach();
}

// The destructor does not wait for the thread. It marks the link abandoned and drops unread
// answers, and the thread ends on its own.
ThreadedMidiEngine::~ThreadedMidiEngine() {
    ReleaseNotifier();
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        link->abandoned = true;
        link->toUi.clear();
    }
    link->wake.notify_one();
}

// The engine may go inside one of its answers, which the notifier's signal delivers: the
// notifier is let go later, and hears nothing more.
void ThreadedMidiEngine::ReleaseNotifier() {
    if (!notifier) return;
    notifier->setEnabled(false);
    QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
    // The notifier is released from the pointer and deleted later by the event loop, so an answer
    // being delivered through its signal can still return.
    notifier.release()->deleteLater();
}

void ThreadedMidiEngine::SetEvents(MidiEngineEvents newEvents) {
    events = std::move(newEvents);
}

void ThreadedMidiEngine::List(std::function<void(MidiSystemPorts)> done) {
    // Ids start at 1. The callback is stored before the command is posted, so its answer always
    // finds it.
    const std::uint64_t id = ++nextId;
    listed[id] = std::move(done);
    link->Post([id](EngineCore& core) { core.List(id); });
}

void ThreadedMidiEngine::Open(const std::string& source, const std::string& destination,
                              std::function<void(MidiOpenResult)> done) {
    const std::uint64_t id = ++nextId;
    opened[id] = std::move(done);
    link->Post([id, source, destination](EngineCore& core) { core.Open(id, source, destination); });
}

void ThreadedMidiEngine::Close(std::function<void()> done) {
    const std::uint64_t id = ++nextId;
    closed[id] = std::move(done);
    link->Post([id](EngineCore& core) { core.Close(id); });
}

// Send has no id; its outcome is followed through the ticket with DeliveredThrough and FailureIn.
void ThreadedMidiEngine::Send(const MidiMsg& message, std::uint64_t ticket) {
    link->Post([message, ticket](EngineCore& core) { core.Send(message, ticket); });
}

std::uint64_t ThreadedMidiEngine::DeliveredThrough() const {
    return link->delivered.load();
}

// lower_bound finds the first failed ticket at or after first, which counts only when it is no
// later than last. For example, with failures at 3 and 9 and a range of 4 to 8, ticket 9 is past
// 8, so an empty string is returned.
std::string ThreadedMidiEngine::FailureIn(std::uint64_t first, std::uint64_t last) const {
    std::lock_guard<std::mutex> lock(link->mutex);
    const auto found = link->failures.lower_bound(first);
    if (found == link->failures.end() || found->first > last) return std::string();
    return found->second;
}

// Posted like any command, so it runs after every Send posted before it.
void ThreadedMidiEngine::DiscardPending() {
    link->Post([](EngineCore& core) { core.Discard(); });
}

// Callbacks and events are cleared first, so nothing calls back after this point. Queued commands
// and answers are dropped. The return is whether the thread finished within timeout; on false it
// keeps running detached.
bool ThreadedMidiEngine::Shutdown(std::chrono::milliseconds timeout) {
    ReleaseNotifier();
    listed.clear();
    opened.clear();
    closed.clear();
    events = MidiEngineEvents();
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        // Whatever waits is dropped; the objects go at once.
        link->commands.clear();
        link->toUi.clear();
        link->abandoned = true;
    }
    link->wake.notify_one();
    std::unique_lock<std::mutex> lock(link->mutex);
    return link->shutDown.wait_for(lock, timeout, [&] { return link->finished; });
}

void ThreadedMidiEngine::TakeAnswers() {
    std::uint64_t count = 0;
    // The read resets the eventfd counter. The count it returns is not used.
    [[maybe_unused]] const ssize_t got = ::read(link->wakeUi, &count, sizeof count);
    std::deque<EngineAnswer> answers;
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        answers.swap(link->toUi);
    }
    // A callback may destroy this engine (abandoning it): nothing of it is used after that.
    const std::weak_ptr<Link> alive = link;
    // Before each answer, the link's liveness and abandonment are checked again, since the
    // previous callback may have destroyed the engine.
    for (EngineAnswer& answer : answers) {
        const std::shared_ptr<Link> shared = alive.lock();
        if (!shared) return;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->abandoned) return;
        }
        switch (answer.kind) {
            case EngineAnswer::Kind::Listed: {
                // An unknown id makes an empty entry through operator[], which is erased at once;
                // its empty callback is not called.
                auto done = std::move(listed[answer.id]);
                listed.erase(answer.id);
                if (done) done(std::move(answer.ports));
                break;
            }
            case EngineAnswer::Kind::Opened: {
                auto done = std::move(opened[answer.id]);
                opened.erase(answer.id);
                if (done) done(answer.open);
                break;
            }
            case EngineAnswer::Kind::Closed: {
                auto done = std::move(closed[answer.id]);
                closed.erase(answer.id);
                if (done) done();
                break;
            }
            case EngineAnswer::Kind::Received: {
                // The callback is copied before it is called, so SetEvents from inside it does not
                // destroy the function that is running.
                const auto received = events.received;
                if (received)
                    for (const MidiMsg& message : answer.messages) received(message);
                break;
            }
            case EngineAnswer::Kind::Gone: {
                const auto gone = events.systemGone;
                if (gone) gone();
                break;
            }
        }
    }
}

int ThreadedMidiEngine::RunningThreads() {
    std::lock_guard<std::mutex> lock(threadsMutex);
    return runningThreads;
}

// Returns true once every engine thread has ended within timeout.
bool ThreadedMidiEngine::WaitForThreads(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(threadsMutex);
    return threadsChanged.wait_for(lock, timeout, [] { return runningThreads == 0; });
}

}  // namespace tolvar_midi
