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
#include <QPushButton>
#include <QSpinBox>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/MainForm.h"
#include "midi/MidiInCallback.h"
#include "midi/MidiPorts.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SysExDumps.h"

namespace {

// An input port whose own thread hands queued messages to the installed callback, as the
// library's input thread does.
class FloodIn : public MidiInPort {
public:
    ~FloodIn() override { Join(); }
    unsigned getPortCount() override { return 1; }
    std::string getPortName(unsigned) override { return "Flood In"; }
    void openPort(unsigned, const std::string&) override { open = true; }
    void closePort() override { open = false; }
    bool isPortOpen() const override { return open; }
    void setCallback(Callback cb) override { callback = std::move(cb); }
    void cancelCallback() override { callback = nullptr; }
    void ignoreTypes(bool, bool, bool) override {}

    // Delivers every message back to back from a thread of its own.
    void Flood(const std::vector<MidiMsg>* messages) {
        Join();
        worker = std::thread([this, messages] {
            for (const MidiMsg& m : *messages) callback(0.0, m);
        });
    }
    void Join() {
        if (worker.joinable()) worker.join();
    }

private:
    bool open = false;
    Callback callback;
    std::thread worker;
};

class NullOut : public MidiOutPort {
public:
    unsigned getPortCount() override { return 1; }
    std::string getPortName(unsigned) override { return "Null Out"; }
    void openPort(unsigned, const std::string&) override { open = true; }
    void closePort() override { open = false; }
    bool isPortOpen() const override { return open; }

protected:
    void send(const MidiMsg&) override {}

private:
    bool open = false;
};

MidiMsg Data(int size, int seed) {
    MidiMsg data(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) data[i] = static_cast<unsigned char>((seed + i * 3) & 0x7F);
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

// UI-thread time per dump of a Get All answer that arrived while the UI thread was busy: every
// dump is stored, its row refreshed (the sound page shows bank A), the button states and the
// progress bar recomputed.
void BM_FloodHandling(benchmark::State& state) {
    auto* in = new FloodIn;
    auto* out = new NullOut;
    midiIn.reset(in);
    midiOut.reset(out);
    auto form = std::make_unique<TForm1>();
    form->show();
    form->FormActivate();
    Named<QPushButton>(*form, "BtnConnect")->click();
    const std::vector<MidiMsg> answer = WholeMemory(1);

    double totalSeconds = 0;
    for (auto _ : state) {
        ResetMidiInState();
        Named<QPushButton>(*form, "BtnGetAll")->click();
        in->Flood(&answer);
        in->Join();  // everything waits in the hand-over queue now
        QElapsedTimer timer;
        timer.start();
        const bool done = ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, 10000);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        if (!done) state.SkipWithError("not every dump was handled");
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    state.counters["us_per_dump"] =
        benchmark::Counter(totalSeconds * 1e6 / (421.0 * static_cast<double>(state.iterations())));
    Named<QPushButton>(*form, "BtnDisconnect")->click();
    form.reset();
    ResetMidiInState();
    midiOut.reset();
    midiIn.reset();
}
BENCHMARK(BM_FloodHandling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The editor's window connected over JACK to a freshly started simulator.
struct JackSession {
    SimProcess sim{SimExecutable(), "bench-sim"};
    std::unique_ptr<TForm1> form;
    std::string error;

    bool Start() {
        if (!sim.Start()) {
            error = "simulator did not start (JACK server running?): " + sim.Error();
            return false;
        }
        CreateMidiPorts("jack");
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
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
        Named<QPushButton>(*form, "BtnConnect")->click();
        if (!midiIn->isPortOpen() || !midiOut->isPortOpen()) {
            error = "ports did not open";
            return false;
        }
        return true;
    }
    ~JackSession() {
        if (form) Named<QPushButton>(*form, "BtnDisconnect")->click();
        form.reset();
        DestroyMidiPorts();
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
        if (!midiIn->isPortOpen()) Named<QPushButton>(*session.form, "BtnConnect")->click();
    }
    state.counters["lost_dumps"] = lost / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetAllOverJack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Set All against the simulator with a 10 ms step: time until the global dump has left, and
// dumps the instrument did not store.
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
