// Refreshing the multi and drum map pages: the program lists of the 16 strips (320 items each)
// and 32 drum lines (300 items each) when their page is shown, the pages' maps, and the whole
// activation refresh after a dialog closes. "Renamed" runs change every program name first, so
// every list item is rebuilt; the others find the names unchanged. The first switch to the
// multi and to the drum map page, which builds the page, is timed on fresh windows. "Paint" runs
// include the window's paint of what the switch changed (the page, the program list, the bank
// tabs), as at the first frame after the user's click.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QThread>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "editor/PartClipboard.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ByteBinder.h"
#include "ui/FrameGate.h"

namespace {

std::unique_ptr<TForm1> form;
int renameRound = 0;

void RenameEverything() {
    ++renameRound;
    for (int i = 0; i < InstrumentSounds; ++i)
        Sounds[i].SetName(
            ("Sound " + std::to_string(i) + "/" + std::to_string(renameRound)).c_str());
    for (int i = 0; i < InstrumentDrumMaps; ++i)
        DrumMaps[i].SetName(
            ("Kit " + std::to_string(i) + "/" + std::to_string(renameRound)).c_str());
}

// The window paints at most once a frame: a repaint asked for within a frame of its last paint
// waits for the next frame. Letting frames pass before the timed part makes the timed
// repaint() paint there and then, as the first frame after the user's action would.
void LetFramesPass() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3 * tolvar_ui::FrameMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, tolvar_ui::FrameMs);
        QThread::msleep(1);
    }
}

QTabWidget* Pages() {
    return qobject_cast<QTabWidget*>(tolvar_ui::FindControl(form.get(), "ProgramPage"));
}

// Refreshing a page's shared program lists, with names unchanged (0) or all renamed (1).
void PageNames(benchmark::State& state, void (TForm1::*show)(QObject*)) {
    const bool renamed = state.range(0) != 0;
    for (auto _ : state) {
        if (renamed) {
            state.PauseTiming();
            RenameEverything();
            state.ResumeTiming();
        }
        (form.get()->*show)(nullptr);
    }
}

void BM_MultiPageNames(benchmark::State& state) {
    PageNames(state, &TForm1::TabMultiShow);
}
void BM_DrumPageNames(benchmark::State& state) {
    PageNames(state, &TForm1::TabDrumsShow);
}

void BM_MultiToControls(benchmark::State& state) {
    for (auto _ : state) form->MultiToControls();
}

void BM_DrumsToControls(benchmark::State& state) {
    for (auto _ : state) form->DrumsToControls();
}

// The user switches to the page (show events, the names refresh and layout), with or without
// the page control's paint.
void SwitchTo(benchmark::State& state, bool paint) {
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Pages()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        RenameEverything();
        if (paint) LetFramesPass();
        state.ResumeTiming();
        Pages()->setCurrentIndex(page);
        if (paint) Pages()->repaint();
    }
}

void BM_ShowPageAndPaint(benchmark::State& state) {
    SwitchTo(state, true);
}
void BM_SwitchPage(benchmark::State& state) {
    SwitchTo(state, false);
}

// Painting the page control alone, page already shown: what the page costs to draw, for
// comparison with the line above (page 0 is the sound page).
void BM_PaintShownPage(benchmark::State& state) {
    Pages()->setCurrentIndex(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        LetFramesPass();
        state.ResumeTiming();
        Pages()->repaint();
    }
}

// The first switch to a page in a window just started: the page's construction, its refresh
// and its first paint.
void BM_FirstSwitchAndPaint(benchmark::State& state) {
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<TForm1>();
        fresh->show();
        fresh->FormActivate();
        QCoreApplication::processEvents();
        auto* pages = qobject_cast<QTabWidget*>(tolvar_ui::FindControl(fresh.get(), "ProgramPage"));
        LetFramesPass();
        state.ResumeTiming();
        pages->setCurrentIndex(page);
        pages->repaint();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}

// After a dialog closes, with the multi page shown (every page is refreshed).
void BM_ActivationRefresh(benchmark::State& state) {
    Pages()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    for (auto _ : state) form->FormActivate();
}

}  // namespace

BENCHMARK(BM_MultiPageNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrumPageNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiToControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrumsToControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPageAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchPage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintShownPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivationRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSwitchAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConstructPartClipboard();
    InitGlobalParams();
    ConstructGlobalData();
    InitValueNameTables();
    form = std::make_unique<TForm1>();
    form->show();
    form->FormActivate();
    // The benchmarks below that refresh pages time them built, as after their first show.
    form->BuildPages();
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    form.reset();
    DestroyGlobalData();
    DestroyPartClipboard();
    midiOut.reset();
    midiIn.reset();
    return 0;
}
