// The program's MIDI engine over a backend of the test's own: which MIDI system it takes, that
// every answer comes later on the UI thread, that a hung call costs one abandoned engine whose
// thread ends when the call returns, and the deliveries of its messages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/ThreadedMidiEngine.h"
#include "tests/support/EventLoop.h"

namespace {

using namespace std::chrono_literals;
using tolvar_midi::MidiBackend;
using tolvar_midi::MidiOpenResult;
using tolvar_midi::MidiPortLists;
using tolvar_midi::MidiSystemPorts;
using tolvar_midi::ThreadedMidiEngine;

// Holds the backend's calls while closed.
struct Gate {
    // Closing only clears the flag under the mutex and wakes no one, because no waiter needs to
    // react to a close; every Pass that starts after this blocks until Open.
    void Close() {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    // The flag is set inside its own scope so the lock is released before notify_all, and the
    // woken Pass calls can take the mutex at once; all held calls are released together.
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    // A caller counts itself in `waiting` for as long as it is blocked, so a test can poll
    // `waiting` under the same mutex to know a backend call is stuck inside the gate; the
    // predicate returns at once when open and absorbs spurious wakeups.
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.wait(lock, [this] { return open; });
        --waiting;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int waiting = 0;
};

// What the test sees of its backends.
struct Seen {
    Gate gate;
    // Incremented by each FakeBackend constructor and decremented by its destructor, so 0 means
    // every backend built so far has been destroyed.
    std::atomic<int> alive{0};
    // Set by any backend destructor that runs on the thread recorded in SetUp, and never cleared.
    std::atomic<bool> destroyedOnUiThread{false};
    // While true, Write refuses every message.
    std::atomic<bool> refuse{false};
    std::atomic<bool> gone{false};
    // Ticket of the last accepted write, returned as Delivered.
    std::atomic<std::uint64_t> written{0};
    QThread* uiThread = nullptr;
};

// Only ListPorts and OpenInput pass through the gate, so only those two calls can be made to hang;
// every other call returns at once.
class FakeBackend : public MidiBackend {
public:
    // The body must use this->seen: the parameter `seen` has already been moved into the member
    // and is empty there.
    FakeBackend(std::string api, MidiPortLists lists, std::shared_ptr<Seen> seen)
        : api(std::move(api)), lists(std::move(lists)), seen(std::move(seen)) {
        ++this->seen->alive;
    }
    ~FakeBackend() override {
        if (QThread::currentThread() == seen->uiThread) seen->destroyedOnUiThread = true;
        --seen->alive;
    }
    std::string ApiName() const override { return api; }
    MidiPortLists ListPorts() override {
        seen->gate.Pass();
        return lists;
    }
    void OpenInput(const std::string& source) override {
        seen->gate.Pass();
        // Any source other than "in" throws, and the exception text reaches the caller inside
        // MidiOpenResult::inError.
        if (source != "in") throw MidiPortError("no such source");
        inOpen = true;
    }
    void OpenOutput(const std::string&) override { outOpen = true; }
    void CloseInput() override { inOpen = false; }
    void CloseOutput() override { outOpen = false; }
    bool InputOpen() const override { return inOpen; }
    bool OutputOpen() const override { return outOpen; }
    // A refused write leaves `written` untouched, so Delivered keeps reporting the previous
    // ticket.
    bool Write(const MidiMsg&, std::uint64_t ticket) override {
        if (seen->refuse) return false;
        seen->written = ticket;
        return true;
    }
    std::uint64_t Delivered() const override { return seen->written; }
    void DiscardPending() override {}
    // Yields one fixed SysEx message, framed by 0xF0 and 0xF7, once per backend and only after the
    // input is open; every later call adds nothing.
    void TakeReceived(std::vector<MidiMsg>& received) override {
        if (!inOpen) return;
        if (sentOne) return;
        received.push_back({0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7});
        sentOne = true;
    }
    bool SystemGone() const override { return seen->gone; }

private:
    std::string api;
    MidiPortLists lists;
    std::shared_ptr<Seen> seen;
    bool inOpen = false;
    bool outOpen = false;
    bool sentOne = false;
};

// Fails makes the factory throw, NoPorts builds a backend with empty port lists, Ports builds one
// with input "in" and output "out".
enum class Api { Fails, NoPorts, Ports };

class EngineTest : public ::testing::Test {
protected:
    // The running thread count is taken before any engine exists, so TearDown can tell whether
    // this test left threads behind.
    void SetUp() override {
        seen->uiThread = QThread::currentThread();
        threadsBefore = ThreadedMidiEngine::RunningThreads();
    }
    // The gate is opened first so a call the test left held can return and its thread can end;
    // only then is the engine dropped and the threads awaited.
    void TearDown() override {
        seen->gate.Open();
        engine.reset();
        EXPECT_TRUE(ThreadedMidiEngine::WaitForThreads(2000ms) ||
                    ThreadedMidiEngine::RunningThreads() <= threadsBefore);
    }
    // An engine over APIs named "a", "b", ... of these kinds.
    void Make(std::vector<Api> apis) {
        // Make({Api::Fails, Api::Ports}) gives the names "a" and "b".
        std::vector<std::string> names;
        for (std::size_t i = 0; i < apis.size(); ++i)
            names.push_back(std::string(1, char('a' + i)));
        // The factory captures its own copy of the pointer, so Seen stays alive even if the
        // factory runs after the fixture is gone.
        auto shared = seen;
        engine = std::make_unique<ThreadedMidiEngine>(
            [names] { return names; },
            [apis, shared](const std::string& name) -> std::unique_ptr<MidiBackend> {
                // The name's first letter picks the kind: "b" - 'a' = 1, so apis[1].
                const Api kind = apis[static_cast<std::size_t>(name[0] - 'a')];
                if (kind == Api::Fails) throw MidiPortError("not there");
                MidiPortLists lists;
                if (kind == Api::Ports) lists = {{"in"}, {"out"}};
                return std::make_unique<FakeBackend>(name, lists, shared);
            });
    }
    // The callback runs on this thread while ProcessEventsUntil pumps events; if no answer comes
    // within 2000 ms the expectation fails and a default MidiSystemPorts is returned.
    MidiSystemPorts ListAndWait() {
        MidiSystemPorts result;
        bool done = false;
        engine->List([&](MidiSystemPorts ports) {
            result = ports;
            done = true;
        });
        EXPECT_TRUE(ProcessEventsUntil([&] { return done; }, 2000));
        return result;
    }

    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
    std::unique_ptr<ThreadedMidiEngine> engine;
    int threadsBefore = 0;
};

// `found` is the expected systemFound, and `withPorts` whether the chosen system lists any input.
struct ChoiceCase {
    const char* name;
    std::vector<Api> apis;
    bool found;
    bool withPorts;
};

class EngineChoice : public EngineTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EngineChoice, TakesTheFirstSystemWithPortsElseTheLastThatStarted) {
    const ChoiceCase& c = GetParam();
    Make(c.apis);
    const MidiSystemPorts system = ListAndWait();
    EXPECT_EQ(system.systemFound, c.found);
    EXPECT_EQ(!system.ports.inputs.empty(), c.withPorts);
    // Only the chosen system's objects are kept.
    EXPECT_EQ(seen->alive.load(), c.found ? 1 : 0);
}

// In "lastStarted", "a" starts without ports and "b" throws, so "a" is chosen with empty lists; in
// "failedSkipped" the throwing "a" is passed over for "b".
INSTANTIATE_TEST_SUITE_P(
    Apis, EngineChoice,
    ::testing::Values(ChoiceCase{"none", {}, false, false},
                      ChoiceCase{"allFail", {Api::Fails, Api::Fails}, false, false},
                      ChoiceCase{"firstWithPorts", {Api::NoPorts, Api::Ports}, true, true},
                      ChoiceCase{"failedSkipped", {Api::Fails, Api::Ports}, true, true},
                      ChoiceCase{"lastStarted", {Api::NoPorts, Api::Fails}, true, false},
                      ChoiceCase{"firstWins", {Api::Ports, Api::NoPorts}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AnswersComeLaterOnTheUiThread) {
    Make({Api::Ports});
    bool listed = false;
    QThread* answeredOn = nullptr;
    engine->List([&](MidiSystemPorts) {
        listed = true;
        answeredOn = QThread::currentThread();
    });
    EXPECT_FALSE(listed);  // never inside the call
    ASSERT_TRUE(ProcessEventsUntil([&] { return listed; }, 2000));
    EXPECT_EQ(answeredOn, QThread::currentThread());

    MidiOpenResult opened;
    bool answered = false;
    // Opening "missing" makes OpenInput throw; the output is still opened, so one port's failure
    // does not stop the other.
    engine->Open("missing", "out", [&](MidiOpenResult r) {
        opened = r;
        answered = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }, 2000));
    EXPECT_FALSE(opened.inOpen);
    EXPECT_EQ(opened.inError, "The MIDI input port could not be opened.\nno such source");
    EXPECT_TRUE(opened.outOpen);

    std::vector<MidiMsg> received;
    tolvar_midi::MidiEngineEvents events;
    events.received = [&](const MidiMsg& m) { received.push_back(m); };
    // The events are set before the next Open, so the one message TakeReceived produces once the
    // input is open reaches `received`.
    engine->SetEvents(events);
    answered = false;
    engine->Open("in", "out", [&](MidiOpenResult r) {
        opened = r;
        answered = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered && !received.empty(); }, 2000));
    EXPECT_TRUE(opened.inOpen && opened.outOpen);
    EXPECT_EQ(received.front(), (MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7}));
}

TEST_F(EngineTest, DeliveriesAndRefusalsAreToldPerMessage) {
    Make({Api::Ports});
    bool answered = false;
    engine->Open("in", "out", [&](MidiOpenResult) { answered = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }, 2000));
    engine->Send({0x90, 0x3C, 0x40}, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return engine->DeliveredThrough() >= 1; }, 2000));
    EXPECT_EQ(engine->FailureIn(1, 1), "");

    // Refusal makes the engine report ticket 2 with the answer text below, yet DeliveredThrough
    // still reaches 2, so a refused message counts as finished.
    seen->refuse = true;
    engine->Send({0x90, 0x3C, 0x00}, 2);
    ASSERT_TRUE(ProcessEventsUntil([&] { return engine->DeliveredThrough() >= 2; }, 2000));
    EXPECT_EQ(engine->FailureIn(2, 2), "The MIDI system does not answer.");
    // A failure belongs to its own message, no other.
    EXPECT_EQ(engine->FailureIn(1, 1), "");
    seen->refuse = false;
    engine->Send({0x90, 0x3E, 0x40}, 3);
    ASSERT_TRUE(ProcessEventsUntil([&] { return engine->DeliveredThrough() >= 3; }, 2000));
    // Clearing the refusal makes ticket 3 clean again: no failure carries over to later messages.
    EXPECT_EQ(engine->FailureIn(3, 3), "");
}

TEST_F(EngineTest, AHungCallCostsOneAbandonedEngineWhoseThreadEndsWhenTheCallReturns) {
    Make({Api::Ports});
    const MidiSystemPorts system = ListAndWait();
    ASSERT_TRUE(system.systemFound);
    // Taken while idle, to show below that dropping the hung engine leaves its thread counted.
    const int running = ThreadedMidiEngine::RunningThreads();

    seen->gate.Close();
    bool answered = false;
    engine->List([&](MidiSystemPorts) { answered = true; });
    // The worker thread is known to be inside ListPorts only once `waiting` reads 1, read under
    // the gate's own mutex.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            std::lock_guard<std::mutex> lock(seen->gate.mutex);
            return seen->gate.waiting == 1;
        },
        2000));
    engine.reset();  // given up on, with its call
    EXPECT_EQ(ThreadedMidiEngine::RunningThreads(), running);
    // The abandoned engine's backend is still alive, because its thread is still blocked in
    // ListPorts.
    EXPECT_EQ(seen->alive.load(), 1);

    // A new engine works while the old call still hangs.
    Make({Api::Ports});
    // The gate is shared by both engines, so opening it lets the new engine list and also releases
    // the old hung call.
    seen->gate.Open();
    EXPECT_TRUE(ListAndWait().systemFound);
    engine.reset();

    // The old call returned: its engine let its objects go on its own thread and ended.
    ASSERT_TRUE(ProcessEventsUntil([&] { return seen->alive.load() == 0; }, 2000));
    EXPECT_TRUE(ThreadedMidiEngine::WaitForThreads(2000ms) ||
                ThreadedMidiEngine::RunningThreads() <= threadsBefore);
    EXPECT_FALSE(seen->destroyedOnUiThread.load());
    // Pumps once more so any answer the old engine might have queued would have arrived before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);  // an abandoned engine answers nothing
}

TEST_F(EngineTest, ShutdownLetsGoAtOnceOrSaysTheEngineHangs) {
    Make({Api::Ports});
    ASSERT_TRUE(ListAndWait().systemFound);
    // An idle engine shuts down within the limit and has released its backend before Shutdown
    // returns, as the alive check right after shows.
    EXPECT_TRUE(engine->Shutdown(1000ms));
    EXPECT_EQ(seen->alive.load(), 0);
    engine.reset();

    Make({Api::Ports});
    ASSERT_TRUE(ListAndWait().systemFound);
    seen->gate.Close();
    engine->List([](MidiSystemPorts) {});
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            std::lock_guard<std::mutex> lock(seen->gate.mutex);
            return seen->gate.waiting == 1;
        },
        2000));
    // With ListPorts held, Shutdown gives up after 200 ms and returns false; the gate is opened
    // afterwards so the held call can return.
    EXPECT_FALSE(engine->Shutdown(200ms));
    seen->gate.Open();
}

TEST_F(EngineTest, ASystemThatGoesAwayUnderOpenPortsIsToldOnce) {
    Make({Api::Ports});
    int gone = 0;
    tolvar_midi::MidiEngineEvents events;
    events.systemGone = [&] { ++gone; };
    engine->SetEvents(events);
    bool answered = false;
    engine->Open("in", "out", [&](MidiOpenResult) { answered = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }, 2000));
    // Nothing is called here: the engine notices the vanished system by itself while the ports are
    // open.
    seen->gone = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return gone > 0; }, 2000));
    // Waits 50 ms and pumps again so a second report, if one were sent, would be counted.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(gone, 1);
    // The next look for the system builds new objects.
    seen->gone = false;
    EXPECT_TRUE(ListAndWait().systemFound);
}

}  // namespace
