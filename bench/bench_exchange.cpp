// The MIDI exchange's speed: how long the UI thread takes per incoming dump, and how long Get
// All and Set All take against the simulated instrument over JACK (and what they lose).
//
// The JACK runs need a running server (JACK_DEFAULT_SERVER) and the simulator program: the
// environment variable TOLVAR_SIM, else tools/sim/ravade-sim of this build tree. Without them
// those runs are skipped.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "midi/MidiInCallback.h"
#include "midi/ProgramMidi.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SysExDumps.h"
#include "tests/support/TestHooks.h"

namespace {

// An open input port whose own thread hands queued messages to the installed callback, as a
// MIDI system's input thread does.
class FloodIn : public MidiInPort {
public:
    ~FloodIn() override { Join(); }
    bool isPortOpen() const override { return true; }
    void setCallback(Callback cb) override { callback = std::move(cb); }
    void cancelCallback() override { callback = nullptr; }

    // Delivers every message back to back from a thread of its own.
    void Flood(const std::vector<MidiMsg>* messages) {
        Join();
        worker = std::thread([this, messages] {
            for (const MidiMsg& m : *messages) callback(0.0, m);
        });
    }
    // The same, one message every gap.
    void Stream(const std::vector<MidiMsg>* messages, std::chrono::microseconds gap) {
        Join();
        worker = std::thread([this, messages, gap] {
            auto next = std::chrono::steady_clock::now();
            for (const MidiMsg& m : *messages) {
                std::this_thread::sleep_until(next += gap);
                callback(0.0, m);
            }
        });
    }
    void Join() {
        if (worker.joinable()) worker.join();
    }

private:
    Callback callback;
    std::thread worker;
};

// An open output port that delivers every message at once.
class NullOut : public MidiOutPort {
public:
    bool isPortOpen() const override { return true; }
    std::uint64_t deliveredThrough() const override { return lastTicket(); }
    std::string failureIn(std::uint64_t, std::uint64_t) const override { return std::string(); }
    bool stalled() const override { return false; }

protected:
    void send(const MidiMsg&, std::uint64_t) override {}
};

// Printable bytes, so names and categories read as the instrument would send them.
MidiMsg Data(int size, int seed) {
    MidiMsg data(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(0x20 + (seed + i * 3) % 95);
    return data;
}

MidiMsg Dump(unsigned char id, unsigned char bank, unsigned char number, int seed) {
    return ProgramDump(id, bank, number, Data(id == 0x10 ? 383 : 384, seed));
}

// The instrument's answer to Get All: global, 300 sounds, 100 multis, 20 drum maps.
std::vector<MidiMsg> WholeMemory(int seed) {
    std::vector<MidiMsg> all{GlobalDump(Data(GlobalParamsSize, seed))};
    for (int s = 0; s < 300; ++s)
        all.push_back(Dump(0x10, static_cast<unsigned char>(s / 100),
                           static_cast<unsigned char>(s % 100), seed + s));
    for (int s = 0; s < 100; ++s)
        all.push_back(Dump(0x11, 0, static_cast<unsigned char>(s), seed + s));
    for (int s = 0; s < 20; ++s)
        all.push_back(Dump(0x12, 0, static_cast<unsigned char>(s), seed + s));
    return all;
}

// The UI thread's own processor time, which its idle waits do not add to.
double UiThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the event loop, sleeping while idle, until done() holds, then for `settle` more
// milliseconds so the paints due by then are made too. False on timeout.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs, int settle) {
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            poll.stop();
            QTimer::singleShot(settle, &loop, &QEventLoop::quit);
        } else if (timer.elapsed() > timeoutMs) {
            ok = false;
            loop.quit();
        }
    });
    poll.start(5);
    loop.exec();
    return ok;
}

// The main window, shown, connected to the flood port, its list showing sound bank A.
struct FloodSession {
    // A receive ended short says so in a box; nobody is there to close it.
    tolvar_ui::ScriptedMessageBoxes boxes;
    FloodIn* in = new FloodIn;
    std::unique_ptr<TForm1> form;
    FloodSession() {
        midiIn.reset(in);
        midiOut.reset(new NullOut);
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
        // The ports are open: what Connect does once they are.
        InstallMidiInCallback();
        form->UpdateControlStates();
        QCoreApplication::processEvents();
    }
    ~FloodSession() {
        in->Join();
        Named<QPushButton>(*form, "BtnDisconnect")->click();
        form.reset();
        ResetMidiInState();
        midiOut.reset();
        midiIn.reset();
    }
    // Waits until every dump handed over is handled.
    bool Drain(int settle) {
        return RunEventsUntil([] { return PendingMidiMessages() == 0; }, 10000, settle);
    }
};

// Sound dumps for bank A's rows that the list shows in its viewport, each time with other
// contents (an identical dump would not change the row).
std::vector<MidiMsg> DumpsForShownRows(TForm1& form, int seed) {
    QTreeWidget* list = Named<QTreeWidget>(form, "lvPrograms");
    const QRect viewport = list->viewport()->rect();
    std::vector<MidiMsg> dumps;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (!viewport.intersects(list->visualItemRect(list->topLevelItem(row)))) continue;
        dumps.push_back(Dump(0x10, 0, static_cast<unsigned char>(row), seed + row));
    }
    return dumps;
}

// UI-thread time per dump of a Get All answer that arrived while the UI thread was busy: every
// dump is stored, its row refreshed (the sound page shows bank A), the button states and the
// progress bar recomputed, and what changed painted. Each round's dumps differ from the last.
void BM_FloodHandling(benchmark::State& state) {
    FloodSession session;
    double totalSeconds = 0;
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<MidiMsg> answer = WholeMemory(seed += 7);
        ResetMidiInState();
        Named<QPushButton>(*session.form, "BtnGetAll")->click();
        QCoreApplication::processEvents();
        session.in->Flood(&answer);
        session.in->Join();  // everything waits in the hand-over queue now
        state.ResumeTiming();
        const double start = UiThreadSeconds();
        const bool done = RunEventsUntil([] { return BulkReceiveState::Active == 0; }, 10000, 40);
        const double seconds = UiThreadSeconds() - start;
        if (!done) state.SkipWithError("not every dump was handled");
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    state.counters["us_per_dump"] =
        benchmark::Counter(totalSeconds * 1e6 / (421.0 * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_FloodHandling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// UI-thread time per dump during a Get All, for dumps whose rows the list shows, arriving one
// by one state.range(0) microseconds apart (a fast stream, as over JACK): what the UI thread
// spends per dump, its share of the paints included.
void BM_DumpWithRowShown(benchmark::State& state) {
    FloodSession session;
    const auto gap = std::chrono::microseconds(state.range(0));
    double totalSeconds = 0;
    double dumps = 0;
    int seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ResetMidiInState();
        Named<QPushButton>(*session.form, "BtnGetAll")->click();
        std::vector<MidiMsg> stream;
        for (int round = 0; round < 4; ++round) {
            const std::vector<MidiMsg> some = DumpsForShownRows(*session.form, seed += 5);
            stream.insert(stream.end(), some.begin(), some.end());
        }
        session.Drain(40);
        state.ResumeTiming();
        const double start = UiThreadSeconds();
        session.in->Stream(&stream, gap);
        const bool done = session.Drain(40);
        const double seconds = UiThreadSeconds() - start;
        if (!done) state.SkipWithError("not every dump was handled");
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        dumps += static_cast<double>(stream.size());
        session.in->Join();
        Named<QPushButton>(*session.form, "BtnDisconnect")->click();  // gives the Get All up
        Named<QPushButton>(*session.form, "BtnConnect")->click();
    }
    state.counters["dumps"] = dumps / static_cast<double>(state.iterations());
    state.counters["us_per_dump"] = benchmark::Counter(totalSeconds * 1e6 / dumps);
}
BENCHMARK(BM_DumpWithRowShown)
    ->Arg(1000)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// UI-thread time to handle dumps for `rows` rows of the list from row `first` on, outside a
// bulk receive, and to paint the changed rows once: a changed row costs the same wherever the
// list shows it, and the paint is what a row costs beyond its handling.
void BM_DumpsAndOnePaint(benchmark::State& state) {
    FloodSession session;
    const int first = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    int seed = 1;
    double handleSeconds = 0;
    double paintSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<MidiMsg> dumps;
        for (int row = first; row < first + rows; ++row)
            dumps.push_back(Dump(0x10, 0, static_cast<unsigned char>(row), seed += 3));
        QCoreApplication::processEvents();
        // A frame after the last paint, so the window paints at once when asked.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.ResumeTiming();
        const double start = UiThreadSeconds();
        for (const MidiMsg& dump : dumps) HandleMidiMessage(dump);
        const double handled = UiThreadSeconds();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(session.form.get(), &request);
        const double painted = UiThreadSeconds();
        state.SetIterationTime(painted - start);
        handleSeconds += handled - start;
        paintSeconds += painted - handled;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["handle_us_per_dump"] = handleSeconds * 1e6 / (n * rows);
    state.counters["paint_us"] = paintSeconds * 1e6 / n;
}
BENCHMARK(BM_DumpsAndOnePaint)
    ->Args({0, 1})
    ->Args({5, 1})
    ->Args({0, 8})
    ->Args({0, 24})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

// The editor's window connected over JACK to a freshly started simulator.
struct JackSession {
    tolvar_ui::ScriptedMessageBoxes boxes;  // for a receive that ends short
    SimProcess sim{SimExecutable(), "bench-sim"};
    std::unique_ptr<TForm1> form;
    std::string error;

    bool Start() {
        if (!sim.Start()) {
            error = "simulator did not start (JACK server running?): " + sim.Error();
            return false;
        }
        ConstructMidiConnection("jack");
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
        if (!WaitForMidiAnswers()) {
            error = "the MIDI engine did not answer";
            return false;
        }
        const int in = Named<QComboBox>(*form, "cbMidiIn")
                           ->findText(QString::fromStdString(sim.OutputPortName()));
        const int out = Named<QComboBox>(*form, "cbMidiOut")
                            ->findText(QString::fromStdString(sim.InputPortName()));
        if (in < 0 || out < 0) {
            error = "simulator ports not listed";
            return false;
        }
        Named<QComboBox>(*form, "cbMidiIn")->setCurrentIndex(in);
        Named<QComboBox>(*form, "cbMidiOut")->setCurrentIndex(out);
        if (!ClickConnectAndWait(*form) || !midiIn->isPortOpen() || !midiOut->isPortOpen()) {
            error = "ports did not open";
            return false;
        }
        return true;
    }
    ~JackSession() {
        if (form) Named<QPushButton>(*form, "BtnDisconnect")->click();
        form.reset();
        ShutDownMidi(std::chrono::milliseconds(2000));
        DestroyMidiConnection();
        ResetMidiInState();
    }
};

// Get All against the simulator: time until the last dump is handled, and dumps lost.
void BM_GetAllOverJack(benchmark::State& state) {
    JackSession session;
    if (!session.Start()) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    double lost = 0;
    for (auto _ : state) {
        ResetMidiInState();
        QElapsedTimer timer;
        timer.start();
        Named<QPushButton>(*session.form, "BtnGetAll")->click();
        // The whole answer takes a few seconds; a receive still short after 20 s has lost dumps.
        ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, 20000);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        lost += 421 - BulkReceiveState::Received;
        if (BulkReceiveState::Active) Named<QPushButton>(*session.form, "BtnDisconnect")->click();
        if (!midiIn->isPortOpen()) ClickConnectAndWait(*session.form);
    }
    state.counters["lost_dumps"] = lost / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetAllOverJack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Set All against the simulator with a 10 ms step: time until the instrument has stored the
// final global dump, and dumps the instrument did not store.
void BM_SetAllOverJack(benchmark::State& state) {
    JackSession session;
    if (!session.Start()) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    const int savedInterval = QueryInterval;
    QueryInterval = 10;
    double lost = 0;
    for (auto _ : state) {
        session.sim.Ok("reset-stats");
        QElapsedTimer timer;
        timer.start();
        Named<QPushButton>(*session.form, "BtnSetAll")->click();
        ProcessEventsUntil([&] { return !session.form->SendingAll; }, 60000);
        // The global dump leaves last; the figures count once the instrument has taken it.
        session.sim.WaitForStat("stored_global", 1, 5000);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        session.sim.WaitIdle(5000);
        const auto stats = session.sim.Stats();
        const auto stored = stats.find("stored");
        lost += 421 - (stored == stats.end() ? 0 : stored->second);
    }
    QueryInterval = savedInterval;
    state.counters["lost_dumps"] = lost / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SetAllOverJack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitValueNameTables();
    ConstructGlobalData();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyGlobalData();
    return 0;
}
