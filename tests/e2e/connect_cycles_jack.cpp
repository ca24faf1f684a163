// Connect and Disconnect pressed a thousand times while the simulated instrument streams dumps
// and the JACK server stops (SIGSTOP) and goes on at random moments, a quarter of the times
// with Disconnect pressed while the Connect is under way. The window never looks connected with
// a port closed, the UI thread never stalls for long, and whenever it looks connected on a
// server that runs, the ports really carry the dumps in and the window's messages out.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "midi/MidiConnection.h"
#include "midi/MidiInCallback.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/EditorOverJack.h"
#include "tests/e2e/PrivateJackServer.h"
#include "tests/e2e/ProcessFigures.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"

namespace {

constexpr int Cycles = 1000;
constexpr qint64 LongestStallMs = 250;
// Every so many connected cycles the ports are tried both ways.
constexpr int ProbeEvery = 20;
constexpr qint64 AnswerWaitMs = 2000;
constexpr int MaxLongFreezes = 8;

// Keeps the instrument sending all its sounds, again whenever little is left to send. On a
// thread of its own: the instrument answers its commands late while the server is stopped.
class DumpStream {
public:
    explicit DumpStream(SimProcess& sim)
        : thread([this, &sim] {
              std::unique_lock<std::mutex> lock(mutex);
              while (!stopping) {
                  lock.unlock();
                  auto stats = sim.Stats();
                  if (!stats.empty()) {
                      storedGlobal = stats["stored_global"];
                      if (stats["pending"] < 100 && sim.Ok("send sound all")) ++sends;
                  }
                  lock.lock();
                  stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; });
              }
          }) {}
    ~DumpStream() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        stop.notify_one();
        thread.join();
    }
    DumpStream(const DumpStream&) = delete;
    DumpStream& operator=(const DumpStream&) = delete;

    std::atomic<long> storedGlobal{0};  // global dumps the instrument stored
    std::atomic<int> sends{0};

private:
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;
    std::thread thread;
};

// Stops the server and lets it go on again at random moments, on the UI thread's timers: now
// and then for longer than the window waits for an answer.
class RandomFreezes {
public:
    RandomFreezes(PrivateJackServer& server, std::mt19937& random)
        : server(server), random(random) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] { Flip(); });
        timer.start(Between(300, 2500));
    }
    ~RandomFreezes() { Stop(); }
    RandomFreezes(const RandomFreezes&) = delete;
    RandomFreezes& operator=(const RandomFreezes&) = delete;

    void Stop() {
        timer.stop();
        if (frozen) server.Thaw();
        frozen = false;
    }
    bool Frozen() const { return frozen; }
    // Whether the server was stopped at some moment of the last ms.
    bool StoppedWithin(qint64 ms) const {
        return frozen || (sinceThaw.isValid() && sinceThaw.elapsed() < ms);
    }
    int Freezes() const { return freezes; }
    int LongFreezes() const { return longFreezes; }
    bool Failed() const { return failed; }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    void Flip() {
        if (frozen) {
            failed = failed || !server.Thaw();
            frozen = false;
            sinceThaw.start();
            timer.start(Between(300, 2500));
            return;
        }
        failed = failed || !server.Freeze();
        frozen = true;
        ++freezes;
        // A few last longer than the window waits for an answer: each costs seconds.
        const bool longer = Between(0, 3) == 0 && longFreezes < MaxLongFreezes;
        if (longer) ++longFreezes;
        timer.start(longer ? Between(2100, 3000) : Between(5, 400));
    }

    PrivateJackServer& server;
    std::mt19937& random;
    QTimer timer;
    QElapsedTimer sinceThaw;
    bool frozen = false;
    bool failed = false;
    int freezes = 0;
    int longFreezes = 0;
};

class ConnectCycles : public EditorOverPrivateJackTest {
protected:
    ConnectCycles() : EditorOverPrivateJackTest("tolvar-cycles") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorOverPrivateJackTest::SetUp());
        ASSERT_TRUE(sim.Start({"--device", "3"})) << sim.Error();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
        connectButton = Named<QPushButton>(*form, "BtnConnect");
        disconnectButton = Named<QPushButton>(*form, "BtnDisconnect");
    }
    void TearDown() override {
        server.Thaw();
        EXPECT_TRUE(ProcessEventsUntil(
            [] { return tolvar_midi::ThreadedMidiEngine::RunningThreads() <= 1; }, 15000));
        CloseWindow();
    }

    bool ConnectedLook() const {
        return disconnectButton->isEnabled() && !connectButton->isEnabled() &&
               !midiConnection->Connecting();
    }
    // The window looks connected only with both ports open.
    void Check() {
        // The server that did not answer had been stopped, or the MIDI system of the machine
        // hangs for another reason (told, not judged).
        for (; seenBoxes < ui.boxes.shown.size(); ++seenBoxes)
            if (ui.boxes.shown[seenBoxes].text == NotAnsweringText && freezer &&
                !freezer->StoppedWithin(AnswerWaitMs + 200))
                ++unexplained;
        if (!ConnectedLook() || (midiIn->isPortOpen() && midiOut->isPortOpen())) return;
        if (++falseLooks == 1)
            firstFalseLook = "cycle " + std::to_string(cycle) + ": input " +
                             (midiIn->isPortOpen() ? "open" : "closed") + ", output " +
                             (midiOut->isPortOpen() ? "open" : "closed");
    }
    // Runs the event loop for ms, checking the look after every step.
    void RunFor(int ms) {
        ProcessEventsUntil(
            [this] {
                Check();
                return false;
            },
            ms);
    }
    bool RunUntil(const std::function<bool()>& done, int ms) {
        return ProcessEventsUntil(
            [&] {
                Check();
                return done();
            },
            ms);
    }
    void TallyBoxes() {
        Check();
        for (const auto& box : ui.boxes.shown) ++boxes[box.text.toStdString()];
        ui.boxes.shown.clear();
        seenBoxes = 0;
    }

    SimProcess sim{SimExecutable(), "cycles-sim"};
    QPushButton* connectButton = nullptr;
    QPushButton* disconnectButton = nullptr;
    RandomFreezes* freezer = nullptr;
    std::size_t seenBoxes = 0;
    int unexplained = 0;
    int cycle = 0;
    int falseLooks = 0;
    std::string firstFalseLook;
    std::map<std::string, int> boxes;
};

TEST_F(ConnectCycles, NeverLookConnectedWithAPortClosed) {
    unsigned seed = std::random_device()();
    if (const char* given = std::getenv("TOLVAR_TEST_SEED"))
        seed = std::strtoul(given, nullptr, 10);
    std::printf("seed %u (TOLVAR_TEST_SEED repeats a run's choices)\n", seed);
    std::mt19937 random(seed);
    const auto chance = [&](int inN) {
        return std::uniform_int_distribution<int>(1, inN)(random) == 1;
    };
    const auto upTo = [&](int ms) { return std::uniform_int_distribution<int>(0, ms)(random); };

    DumpStream stream(sim);
    int received = 0;
    int connected = 0;
    int cancelled = 0;
    int probes = 0;
    int cutShort = 0;
    int inFailed = 0;
    int outFailed = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    UiHeartbeat beat;
    RandomFreezes freezes(server, random);
    freezer = &freezes;
    for (cycle = 0; cycle < Cycles; ++cycle) {
        ASSERT_TRUE(RunUntil([&] { return connectButton->isEnabled(); }, 5000))
            << "cycle " << cycle;
        QTest::mouseClick(connectButton, Qt::LeftButton);
        Check();
        if (chance(4)) {
            RunFor(upTo(15));
            if (midiConnection->Connecting()) {
                QTest::mouseClick(disconnectButton, Qt::LeftButton);
                ++cancelled;
                Check();
            }
        }
        ASSERT_TRUE(RunUntil([] { return !midiConnection->Connecting(); }, 10000))
            << "cycle " << cycle;
        if (ConnectedLook()) {
            ++connected;
            if (connected % ProbeEvery == 0 && !freezes.Frozen()) {
                // Both ways, judged only when the server ran all the time.
                const int freezesBefore = freezes.Freezes();
                received = 0;
                midiIn->setCallback([&received](double time, const MidiMsg& message) {
                    ++received;
                    MidiInCallback(time, &message, nullptr);
                });
                const long globalsBefore = stream.storedGlobal;
                QTest::mouseClick(Named<QPushButton>(*form, "BtnSetGlobals"), Qt::LeftButton);
                const auto interrupted = [&] {
                    return freezes.Freezes() != freezesBefore || !ConnectedLook();
                };
                const bool in = RunUntil([&] { return received > 0 || interrupted(); }, 2000);
                const bool out = RunUntil(
                    [&] { return stream.storedGlobal > globalsBefore || interrupted(); }, 3000);
                if (interrupted()) {
                    ++cutShort;
                } else {
                    ++probes;
                    if (!in) ++inFailed;
                    if (!out) ++outFailed;
                }
                InstallMidiInCallback();
            }
            RunFor(upTo(30));
            if (disconnectButton->isEnabled()) QTest::mouseClick(disconnectButton, Qt::LeftButton);
            Check();
        }
        if (chance(2)) RunUntil([] { return !midiConnection->AnswersAwaited(); }, 3000);
        TallyBoxes();
    }
    const qint64 stall = beat.LongestMs();
    TallyBoxes();
    freezes.Stop();
    freezer = nullptr;

    std::printf(
        "%d cycles in %.1f s: %d connected, %d Connects called off under way; %d stops of the "
        "server (%d longer than the wait for an answer); %d sends of all sounds; longest UI "
        "stall %lld ms; %d probes of both ports (%d without input, %d without output), %d cut "
        "short\n",
        Cycles, static_cast<double>(elapsed.elapsed()) / 1000, connected, cancelled,
        freezes.Freezes(), freezes.LongFreezes(), stream.sends.load(),
        static_cast<long long>(stall), probes, inFailed, outFailed, cutShort);
    for (const auto& [text, count] : boxes) std::printf("  %4d x %s\n", count, text.c_str());
    std::printf("  %d times the server had not been stopped for %lld ms before\n", unexplained,
                static_cast<long long>(AnswerWaitMs + 200));

    EXPECT_FALSE(freezes.Failed());
    EXPECT_EQ(falseLooks, 0) << firstFalseLook;
    EXPECT_LE(stall, LongestStallMs);
    EXPECT_EQ(inFailed, 0);
    EXPECT_EQ(outFailed, 0);
    EXPECT_GE(probes, 10);
    EXPECT_GE(connected, Cycles / 4);
    EXPECT_GE(cancelled, Cycles / 20);
    EXPECT_GE(freezes.LongFreezes(), 1);
    // Stopped, the server leaves the window waiting in vain; a Set Globals of a probe that a
    // stop cut short may be overtaken by the Disconnect. Nothing else is said.
    for (const auto& [text, count] : boxes) {
        if (text == "The MIDI message was not delivered.")
            EXPECT_LE(count, cutShort);
        else
            EXPECT_EQ(text, NotAnsweringText) << count << " times";
    }

    // Once the server goes on, everything works as before.
    ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->AnswersAwaited(); }, 5000));
    ASSERT_TRUE(ClickConnectAndWait(*form));
    EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString() << "\n"
                                        << ThreadStates() << server.Log();
    EXPECT_TRUE(midiIn->isPortOpen());
    EXPECT_TRUE(midiOut->isPortOpen());
    disconnectButton->click();
}

}  // namespace
