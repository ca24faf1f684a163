// Start-up to the main window shown (splash, value-name tables, memory image, main window
// with its activation refresh) against a bare Qt window of the same size shown in the same
// run. The counter "ratio" on the start-up line is start-up time / bare window time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <memory>

#include "app/MainForm.h"
#include "app/Startup.h"
#include "midi/MidiPorts.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"

namespace {

using Clock = std::chrono::steady_clock;
double bareSeconds = 0;  // mean time to show the bare window

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_BareWindowShown(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto w = std::make_unique<QWidget>();
        w->resize(1368, 736);
        w->show();
        QCoreApplication::processEvents();
        total += Seconds(start);
        w.reset();
    }
    bareSeconds = total / double(state.iterations());
}

void BM_StartUpToMainWindowShown(benchmark::State& state) {
    // Port objects without ports: the MIDI system's own start-up is not ours to measure.
    midiIn = std::make_unique<NoMidiInPort>();
    midiOut = std::make_unique<NoMidiOutPort>();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        InitGlobalParams();
        ConstructGlobalData();
        std::unique_ptr<TForm1> form = StartMainWindow(*qApp);
        QCoreApplication::processEvents();
        total += Seconds(start);
        state.PauseTiming();
        form.reset();
        DestroyGlobalData();
        state.ResumeTiming();
    }
    if (bareSeconds > 0) state.counters["ratio"] = total / double(state.iterations()) / bareSeconds;
    midiOut.reset();
    midiIn.reset();
}

}  // namespace

BENCHMARK(BM_BareWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
