// The sound page's refresh from the edit buffer and its collect back, on a shown main window.
// Both should stay well under one 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/MainForm.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"

namespace {

// Two sounds that differ in every shown byte, so each refresh changes the controls.
MidiMsg Sound(int seed) {
    MidiMsg bytes(SoundData::Size);
    for (int i = 0; i < SoundData::Size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>((i * 13 + seed * 29) % 100 + 1);
    return bytes;
}

struct Page {
    Page() {
        ConstructGlobalData();
        InitValueNameTables();
        form = std::make_unique<TForm1>();
        form->show();
        QCoreApplication::processEvents();
    }
    ~Page() {
        form.reset();
        DestroyGlobalData();
        midiOut.reset();
        midiIn.reset();
    }
    std::unique_ptr<TForm1> form;
};

void BM_SoundToControls(benchmark::State& state) {
    Page page;
    const MidiMsg sounds[2] = {Sound(1), Sound(2)};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.form->EditSound.SetData(sounds[n++ & 1]);
        state.ResumeTiming();
        page.form->SoundToControls();
    }
}

void BM_ControlsToSound(benchmark::State& state) {
    Page page;
    page.form->EditSound.SetData(Sound(1));
    page.form->SoundToControls();
    for (auto _ : state) {
        page.form->ControlsToSound();
        benchmark::DoNotOptimize(page.form->EditSound.Data().data());
    }
}

}  // namespace

BENCHMARK(BM_SoundToControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlsToSound)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
