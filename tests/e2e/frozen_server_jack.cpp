// A JACK server that stops where it is (SIGSTOP), as a hanging MIDI system does: Connect gives
// up after 2 s and the window goes on, Set Globals and Set All stop with their messages, a
// server killed while stopped leaves no thread spinning, Connects given up on leave no threads
// behind once the server goes on, and closing the window ends the editor quickly. The UI
// thread's longest stall is measured throughout.
#include <gtest/gtest.h>
#include <time.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "midi/BulkReceiveState.h"
#include "midi/MidiInCallback.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/EditorOverJack.h"
#include "tests/e2e/ProcessFigures.h"
#include "tests/e2e/RoundTrips.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"

namespace {

// Fixture on a private JACK server of its own; SetUp starts the simulated instrument with device
// ID 3, and each test opens the window itself, so a test can stop the server before or after the
// window exists.
class FrozenServer : public EditorOverPrivateJackTest {
protected:
    FrozenServer() : EditorOverPrivateJackTest("tolvar-frozen") {}

    void SetUp() override {
        // Wrapped so that a failed server start ends SetUp here instead of starting the simulator
        // on no server.
        ASSERT_NO_FATAL_FAILURE(EditorOverPrivateJackTest::SetUp());
        ASSERT_TRUE(sim.Start({"--device", "3"})) << sim.Error();
    }
    void TearDown() override {
        // Thaw comes first because threads blocked in calls to the stopped server can only end
        // once it answers. Without it the thread count below would not drop within the 10 s.
        server.Thaw();
        // What was left behind ends once the thawed server answers its calls; the engine in
        // use runs on.
        EXPECT_TRUE(ProcessEventsUntil(
            [] { return tolvar_midi::ThreadedMidiEngine::RunningThreads() <= 1; }, 10000));
        // The window closes only after the leftover threads are gone, so the engine still in use
        // is the only one left to end.
        CloseWindow();
    }

    SimProcess sim{SimExecutable(), "frozen-sim"};
};

TEST_F(FrozenServer, ConnectSaysTheSystemDoesNotAnswerAndTheWindowGoesOn) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
    // Frozen after the window is open but before the click, so that Connect itself is what meets
    // the stopped server.
    ASSERT_TRUE(server.Freeze());
    // Started just before the click, so the stall it reports covers the whole 2 s wait for the
    // give-up.
    UiHeartbeat beat;
    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 10000));
    const qint64 answeredAfter = waited.elapsed();
    std::printf("Connect gave up after %lld ms; longest UI stall %lld ms\n",
                static_cast<long long>(answeredAfter), static_cast<long long>(beat.LongestMs()));
    // The give-up is expected at 2 s. The lower bound of 1990 ms leaves a little for timer
    // rounding, and 4000 ms bounds a late answer.
    EXPECT_GE(answeredAfter, 1990);
    EXPECT_LT(answeredAfter, 4000);
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer.");
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
    EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());

    // Once the server goes on, the next Connect reaches it with new port objects.
    ASSERT_TRUE(server.Thaw());
    // Cleared so that the check below sees only what the second Connect shows.
    ui.boxes.shown.clear();
    ASSERT_TRUE(ClickConnectAndWait(*form));
    // The streamed message is evaluated only on failure, that is when shown is not empty, so
    // shown[0] is never read from an empty list.
    EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
    EXPECT_TRUE(midiIn->isPortOpen());
    EXPECT_TRUE(midiOut->isPortOpen());
    // The window's output goes to the simulator's input, so cbMidiOut must show the simulator's
    // input port.
    EXPECT_EQ(Named<QComboBox>(*form, "cbMidiOut")->currentText().toStdString(),
              sim.InputPortName());
    Button("BtnDisconnect")->click();
}

TEST_F(FrozenServer, SetAllStopsWithItsMessage) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_TRUE(ui.boxes.shown.empty());
    // Slower steps keep Set All under way long enough to freeze the server in its middle; the
    // progress of at least 3 confirms it has started sending.
    QueryInterval = 250;
    auto* progress = Named<QProgressBar>(*form, "pgProgramList");
    QTest::mouseClick(Button("BtnSetAll"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return progress->value() >= 3; }, 5000));
    // Started before the freeze, so any stall caused by the stopped server falls in the measured
    // span.
    UiHeartbeat beat;
    ASSERT_TRUE(server.Freeze());
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 10000));
    std::printf("Set All stopped %lld ms after the server; longest UI stall %lld ms\n",
                static_cast<long long>(waited.elapsed()), static_cast<long long>(beat.LongestMs()));
    EXPECT_LT(waited.elapsed(), 4000);
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer; the transfer was stopped.");
    // After the stop the transfer state is reset and Set All can be clicked again.
    EXPECT_FALSE(form->SendingAll);
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    ASSERT_TRUE(server.Thaw());
    Button("BtnDisconnect")->click();
}

TEST_F(FrozenServer, SetGlobalsSaysTheSystemDoesNotAnswerWithinThreeSeconds) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_TRUE(ui.boxes.shown.empty());
    // Frozen before the click, so the globals block cannot be delivered in time.
    ASSERT_TRUE(server.Freeze());
    UiHeartbeat beat;
    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(Button("BtnSetGlobals"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 10000));
    const qint64 answeredAfter = waited.elapsed();
    std::printf("Set Globals said so after %lld ms; longest UI stall %lld ms\n",
                static_cast<long long>(answeredAfter), static_cast<long long>(beat.LongestMs()));
    EXPECT_LT(answeredAfter, 3000);
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer.");

    // The block that was not delivered in time is never sent later, and the next Set Globals
    // is not charged with that failure.
    ASSERT_TRUE(server.Thaw());
    // A predicate that never holds makes this a 500 ms wait that keeps events flowing. It gives a
    // held-back block time to reach the simulator if it were still sent.
    ProcessEventsUntil([] { return false; }, 500);
    EXPECT_EQ(sim.Stats()["stored_global"], 0);
    ui.boxes.shown.clear();
    QTest::mouseClick(Button("BtnSetGlobals"), Qt::LeftButton);
    // The second Set Globals must store exactly one block, with no box, so it carries no error
    // left from the first.
    EXPECT_TRUE(sim.WaitForStat("stored_global", 1, 3000));
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
    EXPECT_EQ(sim.Stats()["stored_global"], 1);
    Button("BtnDisconnect")->click();
}

TEST_F(FrozenServer, SetAllOnAStoppedServerThatIsKilledLeavesNoThreadBusy) {
    // Either the transfer gives up on the stopped server first, or the kill is noticed first.
    const struct {
        const char* when;
        int killAfterMs;  // after the stop; -1: once the transfer has given up
        std::vector<QString> boxes;
    } cases[] = {
        {"killed after the transfer gave up",
         -1,
         {"The MIDI system does not answer; the transfer was stopped.",
          "The MIDI system went away; the ports were closed."}},
        {"killed before the transfer gave up",
         500,
         {"The MIDI system went away; the ports were closed."}},
    };
    // Saves QueryInterval and restores it when the test body ends, including when an ASSERT
    // returns early; the 250 ms steps keep Set All running when the freeze comes.
    struct Interval {
        const int saved = QueryInterval;
        Interval() { QueryInterval = 250; }
        ~Interval() { QueryInterval = saved; }
    } slowSteps;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
    auto* progress = Named<QProgressBar>(*form, "pgProgramList");
    // Each case ends with the server killed and a new one started with a new simulator, so the
    // second case runs on a fresh server.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ui.boxes.shown.clear();
        ASSERT_TRUE(ClickConnectAndWait(*form));
        ASSERT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
        QTest::mouseClick(Button("BtnSetAll"), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([&] { return progress->value() >= 3; }, 5000));
        ASSERT_TRUE(server.Freeze());
        // With -1 the kill waits for the transfer's own message. Otherwise a fixed 500 ms after
        // the stop lets the kill be noticed before the transfer gives up.
        if (c.killAfterMs < 0) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 5000));
        } else {
            ProcessEventsUntil([] { return false; }, c.killAfterMs);
        }
        ASSERT_TRUE(server.Kill());
        // The output port closing marks that the window has handled the server's loss, not only
        // shown its message.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return ui.boxes.shown.size() >= c.boxes.size() && !midiOut->isPortOpen(); },
            5000));
        // Anything that would still come.
        ProcessEventsUntil([] { return false; }, 300);
        std::vector<QString> shown;
        for (const auto& box : ui.boxes.shown) shown.push_back(box.text);
        EXPECT_EQ(shown, c.boxes);
        EXPECT_FALSE(form->SendingAll);
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());

        // Measured over 2 s with nothing going on; below a tenth of one core means no thread spins
        // on the dead server. idle.busiest is printed on failure.
        const IdleFigures idle = MeasureIdle(2000);
        std::printf("%s: the process used %.2f %% of a core while idle\n", c.when,
                    idle.coreShare * 100);
        EXPECT_LT(idle.coreShare, 0.10) << idle.busiest;

        // A new server with the instrument on it: the first Connect works.
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(sim.Start({"--device", "3"})) << sim.Error();
        ui.boxes.shown.clear();
        ASSERT_TRUE(ClickConnectAndWait(*form));
        EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
        EXPECT_TRUE(midiIn->isPortOpen());
        EXPECT_TRUE(midiOut->isPortOpen());
        EXPECT_TRUE(GetGlobalsRoundTrip(*form));
        Button("BtnDisconnect")->click();
    }
}

TEST_F(FrozenServer, ConnectsGivenUpOnLeaveNoThreadsOnceTheServerGoesOn) {
    constexpr int Connects = 20;
    // Allows up to two threads the toolkit may start on its own on top of the count taken before.
    constexpr int QtThreadsSlack = 2;
    ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
    // Baseline taken before the freeze, with the window open but not connected.
    const int before = ThreadCount();
    ASSERT_TRUE(server.Freeze());
    UiHeartbeat beat;
    int most = before;
    int mostEngines = 0;
    for (int i = 0; i < Connects; ++i) {
        SCOPED_TRACE(i);
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        // Each given-up Connect adds exactly one box, so waiting for i + 1 boxes ties each click
        // to its own message.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return ui.boxes.shown.size() == static_cast<std::size_t>(i) + 1; }, 5000));
        EXPECT_EQ(ui.boxes.shown.back().text, "The MIDI system does not answer.");
        most = std::max(most, ThreadCount());
        mostEngines = std::max(mostEngines, tolvar_midi::ThreadedMidiEngine::RunningThreads());
    }
    // Read before the thaw, so the settling of threads afterwards does not count as a stall.
    const qint64 stall = beat.LongestMs();
    ASSERT_TRUE(server.Thaw());
    QElapsedTimer settling;
    settling.start();
    const bool back =
        ProcessEventsUntil([&] { return ThreadCount() <= before + QtThreadsSlack; }, 15000);
    std::printf(
        "%d threads before, at most %d (%d of MIDI engines) during %d Connects on the stopped "
        "server, %d %lld ms after it went on; longest UI stall %lld ms\n",
        before, most, mostEngines, Connects, ThreadCount(),
        static_cast<long long>(settling.elapsed()), static_cast<long long>(stall));
    EXPECT_TRUE(back);
    EXPECT_LT(stall, LongestUiStallMs);

    ui.boxes.shown.clear();
    ASSERT_TRUE(ClickConnectAndWait(*form));
    EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
    EXPECT_TRUE(midiIn->isPortOpen());
    EXPECT_TRUE(midiOut->isPortOpen());
    EXPECT_TRUE(GetGlobalsRoundTrip(*form));
    Button("BtnDisconnect")->click();
}

#if defined(TOLVAR_EDITOR_PATH) && defined(TOLVAR_AUTOCLOSE_LIB)

// Milliseconds of the monotonic clock, e.g. tv_sec 12 and tv_nsec 345678901 give 12000 + 345 =
// 12345; the editor's printed closing time is subtracted from it.
long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads the editor's standard output until a line starts with prefix; returns that line.
QString WaitForLine(QProcess& editor, const QString& prefix, QString& seen, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    // Reads every complete line, adding each to seen for failure messages. It returns an empty
    // string on timeout or when the editor has ended.
    while (waited.elapsed() < timeoutMs) {
        while (editor.canReadLine()) {
            const QString line = QString::fromLocal8Bit(editor.readLine()).trimmed();
            seen += line + '\n';
            if (line.startsWith(prefix)) return line;
        }
        // Checked only after the buffered lines are drained, so lines written just before the
        // editor exits are still read.
        if (editor.state() == QProcess::NotRunning) break;
        editor.waitForReadyRead(100);
    }
    return QString();
}

TEST_F(FrozenServer, ClosingTheWindowEndsTheEditorQuickly) {
    const struct {
        const char* server;
        bool stopped;
        long long boundMs;
    } cases[] = {
        {"a server that answers", false, 500},
        {"a stopped server", true, 2000},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The editor runs offscreen on JACK, with the autoclose library preloaded and connected to the
    // simulator's ports crossed. It closes its window 500 ms after connecting. The ASan option
    // stops the preloaded library from failing ASan's link-order check.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TOLVAR_MIDI_API", "jack");
    env.insert("LD_PRELOAD", TOLVAR_AUTOCLOSE_LIB);
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("TOLVAR_TEST_CONNECT_IN", QString::fromStdString(sim.OutputPortName()));
    env.insert("TOLVAR_TEST_CONNECT_OUT", QString::fromStdString(sim.InputPortName()));
    env.insert("TOLVAR_TEST_CLOSE_AFTER_MS", "500");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        QProcess editor;
        editor.setProgram(TOLVAR_EDITOR_PATH);
        editor.setProcessEnvironment(env);
        editor.setWorkingDirectory(dir.path());
        editor.start();
        ASSERT_TRUE(editor.waitForStarted(10000));
        QString seen;
        ASSERT_FALSE(WaitForLine(editor, "autoclose: connected", seen, 60000).isEmpty())
            << seen.toStdString() << editor.readAllStandardError().toStdString();
        // Frozen after the editor reports it is connected, so its window closes against a stopped
        // server.
        if (c.stopped) {
            ASSERT_TRUE(server.Freeze());
        }

        const QString closing = WaitForLine(editor, "autoclose: closing at ", seen, 10000);
        ASSERT_FALSE(closing.isEmpty()) << seen.toStdString();
        // The fourth space-separated field, e.g. "autoclose: closing at 123456" gives 123456.
        const long long closedAt = closing.section(' ', 3, 3).toLongLong();
        const bool ended = editor.waitForFinished(10000);
        // Computed even when the editor did not end, so the printed figure shows how long it ran
        // past the close.
        const long long exitMs = MonotonicMs() - closedAt;
        if (!ended) editor.kill();
        std::printf("with %s the editor ended %lld ms after its window closed\n", c.server, exitMs);
        // Thawed before the checks, so the next case, which needs a server that answers, does not
        // meet a stopped one.
        ASSERT_TRUE(server.Thaw());
        ASSERT_TRUE(ended);
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
        EXPECT_LT(exitMs, c.boundMs);
    }
}

#endif

}  // namespace
