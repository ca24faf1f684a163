// The main window's exchange with the simulated instrument over a real JACK server: connect,
// edit buffers, globals, single programs, short ranges both ways, late answers of a range
// receive and the sound test. Every exchange is a request and its answer, waited for at most
// 500 ms and tried up to 3 times.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeProgramTransfer.h"
#include "midi/ReceiveWatch.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/EditorOverJack.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LateAnswerClock.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"
#include "tools/sim/SimInstrument.h"

namespace {

using ravadesim::InitialGlobal;
using ravadesim::InitialProgram;
using ravadesim::Type;

constexpr int kWaitMs = 500;
constexpr int kTries = 3;

// Runs action until done() holds, waiting kWaitMs after each try.
bool RoundTrip(const std::function<void()>& action, const std::function<bool()>& done) {
    for (int i = 0; i < kTries; ++i) {
        action();
        if (ProcessEventsUntil(done, kWaitMs)) return true;
    }
    return false;
}

MidiMsg Bytes(const std::vector<unsigned char>& v) {
    return MidiMsg(v.begin(), v.end());
}

std::string Hex(const MidiMsg& data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : data) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

// Sound data told apart from the simulator's own by its seed.
MidiMsg SoundData(int seed) {
    MidiMsg data(RavadESound::DataSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>((seed + i * 13) % 128);
    return data;
}

class ExchangeSim : public EditorOverJackTest {
protected:
    void SetUp() override {
        EditorOverJackTest::SetUp();
        PauseUiThread = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        ASSERT_TRUE(sim.Start({"--device", "3"})) << sim.Error();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(sim, 3));
        ASSERT_TRUE(ClickConnectAndWait(*form));
        ASSERT_TRUE(ui.boxes.shown.empty());
        ASSERT_TRUE(midiIn->isPortOpen());
        ASSERT_TRUE(midiOut->isPortOpen());
    }
    void TearDown() override {
        if (form) Named<QPushButton>(*form, "BtnDisconnect")->click();
        CloseWindow();
        PauseUiThread = DefaultPauseUiThread;
    }

    void ShowPage(int page) {
        Named<QTabWidget>(*form, "ProgramPage")->setCurrentIndex(page);
        form->FormActivate();
    }

    // The simulator's stored data for an address, e.g. "multi 9".
    MidiMsg SimData(const std::string& what) { return Bytes(sim.Get(what)); }

    SimProcess sim{SimExecutable(), "exchange-sim"};
};

TEST_F(ExchangeSim, ConnectEnablesTheTransferButtons) {
    EXPECT_FALSE(Named<QPushButton>(*form, "BtnConnect")->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(*form, "BtnDisconnect")->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(*form, "BtnGetAll")->isEnabled());
    EXPECT_TRUE(Named<QPushButton>(*form, "BtnSetAll")->isEnabled());
    EXPECT_EQ(DeviceId.load(), 3);
}

TEST_F(ExchangeSim, GetEditBuffersOfEachPage) {
    const struct {
        int page;
        Type type;
        RavadEElement* buffer;
    } cases[] = {{0, Type::Sound, &form->EditSound},
                 {1, Type::Multi, &form->EditMulti},
                 {2, Type::Drums, &form->EditDrums}};
    for (const auto& c : cases) {
        ShowPage(c.page);
        const MidiMsg expected = Bytes(InitialProgram(c.type, -1));
        EXPECT_TRUE(RoundTrip([&] { Named<QPushButton>(*form, "BtnGetEditBuffer")->click(); },
                              [&] { return c.buffer->Data() == expected; }))
            << c.page;
    }
}

TEST_F(ExchangeSim, SetEditBufferReachesTheInstrument) {
    ShowPage(1);
    MidiMsg data(RavadEMulti::DataSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 11 % 128);
    form->EditMulti.SetData(data);
    EXPECT_TRUE(RoundTrip([&] { Named<QPushButton>(*form, "BtnSetEditBuffer")->click(); },
                          [&] { return SimData("multi edit") == form->EditMulti.Data(); }));
}

TEST_F(ExchangeSim, GlobalsBothWays) {
    const MidiMsg initial = Bytes(InitialGlobal());
    std::fill(GlobalParams, GlobalParams + GlobalParamsSize, 0);
    EXPECT_TRUE(RoundTrip([&] { Named<QPushButton>(*form, "BtnGetGlobals")->click(); },
                          [&] {
                              return std::equal(GlobalParams, GlobalParams + GlobalParamsSize,
                                                initial.begin());
                          }));

    for (int i = 0; i < GlobalParamsSize; ++i)
        GlobalParams[i] = static_cast<unsigned char>(i % 100);
    // "Set Globals" sends the block with the group's controls collected into it: shown first,
    // as after a received dump, so the block sent is the one the group shows.
    form->GlobalsToControls();
    form->ControlsToGlobals();
    const MidiMsg mine(GlobalParams, GlobalParams + GlobalParamsSize);
    EXPECT_TRUE(RoundTrip([&] { Named<QPushButton>(*form, "BtnSetGlobals")->click(); },
                          [&] { return SimData("global") == mine; }));
}

TEST_F(ExchangeSim, SingleProgramsTheInstrumentSendsAreStored) {
    const MidiMsg b006 = Bytes(InitialProgram(Type::Sound, 105));
    const MidiMsg d020 = Bytes(InitialProgram(Type::Drums, 19));
    EXPECT_TRUE(
        RoundTrip([&] { sim.Ok("send sound 1 5"); }, [&] { return Sounds[105].Data() == b006; }));
    EXPECT_TRUE(
        RoundTrip([&] { sim.Ok("send drums 19"); }, [&] { return DrumMaps[19].Data() == d020; }));
    EXPECT_EQ(QString::fromLatin1(Sounds[105].GetName()).trimmed(), "Sim Snd B006");
}

TEST_F(ExchangeSim, ShortRangeFromTheInstrument) {
    ShowPage(0);
    // B011..B013 into t021..t023.
    auto run = [&] {
        ResetMidiInState();
        ui.modals.handlers.push_back([](QDialog& d) {
            auto& dialog = static_cast<TFormRangeTransfer&>(d);
            Named<QComboBox>(dialog, "cbSrcFirst")->setCurrentIndex(110);
            Named<QComboBox>(dialog, "cbSrcLast")->setCurrentIndex(112);
            Named<QComboBox>(dialog, "cbDestFirst")->setCurrentIndex(320);
            Named<QPushButton>(dialog, "BitBtnTransfer")->click();
            Named<QPushButton>(dialog, "BitBtnCancel")->click();
        });
        Named<QPushButton>(*form, "BtnGetProgramRange")->click();
    };
    auto arrived = [&] {
        for (int j = 0; j < 3; ++j)
            if (Sounds[320 + j].Data() != Bytes(InitialProgram(Type::Sound, 110 + j))) return false;
        return true;
    };
    EXPECT_TRUE(RoundTrip(run, arrived));
    EXPECT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, kWaitMs));
    EXPECT_NE(Sounds[110].Data(), Bytes(InitialProgram(Type::Sound, 110)));
}

// B011..B013 into t021..t023 with "Get Programs...", each try from a fresh state: the range's
// own slots and destinations hold a mark, so that a dump stored at either shows. A late answer
// of the range is dropped: stored nowhere and counted nowhere.
class LateAnswers : public ExchangeSim {
protected:
    void SetUp() override {
        ExchangeSim::SetUp();
        ShowPage(0);
        savedSilence = ReceiveWatch::SilenceMs;
        savedInterval = QueryInterval;
    }
    void TearDown() override {
        ReceiveWatch::SilenceMs = savedSilence;
        QueryInterval = savedInterval;
        ExchangeSim::TearDown();
    }

    static const MidiMsg& Mark() {
        static const MidiMsg mark = SoundData(1);
        return mark;
    }
    static MidiMsg Initial(int slot) { return Bytes(InitialProgram(Type::Sound, slot)); }

    // beforeTransfer runs in the dialog just before Transfer is clicked.
    void GetB011ToB013(const std::function<void()>& beforeTransfer = [] {}) {
        ResetMidiInState();
        for (int j = 0; j < 3; ++j) {
            Sounds[110 + j].SetData(Mark());
            Sounds[320 + j].SetData(Mark());
        }
        ui.modals.handlers.push_back([beforeTransfer](QDialog& d) {
            Named<QComboBox>(d, "cbSrcFirst")->setCurrentIndex(110);
            Named<QComboBox>(d, "cbSrcLast")->setCurrentIndex(112);
            Named<QComboBox>(d, "cbDestFirst")->setCurrentIndex(320);
            beforeTransfer();
            Named<QPushButton>(d, "BitBtnTransfer")->click();
            Named<QPushButton>(d, "BitBtnCancel")->click();
        });
        Named<QPushButton>(*form, "BtnGetProgramRange")->click();
    }
    // The receive got all three answers, each at its destination.
    bool Completed() const {
        if (BulkReceiveState::Active != 0 || BulkReceiveState::Received != 3) return false;
        for (int j = 0; j < 3; ++j)
            if (Sounds[320 + j].Data() != Initial(110 + j)) return false;
        return true;
    }
    // Everything the simulator sent so far has been handled by the window: it sends its drum
    // map edit buffer with new data, counted nowhere and stored apart from every sound, until
    // the window holds it.
    bool AllHandled() {
        const MidiMsg fence = Bytes(InitialProgram(Type::Drums, fences++));
        if (!sim.WaitIdle(5000) || !sim.Ok("set drums edit " + Hex(fence))) return false;
        return RoundTrip([&] { sim.Ok("send drums edit"); },
                         [&] { return form->EditDrums.Data() == fence; });
    }
    // The simulator sends its B0xx (slot) with data on its own: the window drops it.
    void ExpectDropped(int slot, const MidiMsg& data) {
        const std::string address =
            "sound " + std::to_string(slot / 100) + " " + std::to_string(slot % 100);
        const auto held = SoundsHeld();
        const int received = BulkReceiveState::Received;
        const MidiMsg editSound = form->EditSound.Data();
        ASSERT_TRUE(sim.Ok("set " + address + " " + Hex(data)));
        ASSERT_TRUE(sim.Ok("send " + address));
        ASSERT_TRUE(AllHandled());
        EXPECT_TRUE(SoundsHeld() == held);
        EXPECT_EQ(BulkReceiveState::Received, received);
        EXPECT_EQ(form->EditSound.Data(), editSound);
    }
    // After 5 s without a late answer a dump is stored at the slot it names again.
    void ExpectUnsolicitedAfterTheWindow(ScopedLateAnswerClock& clock, int slot) {
        clock.Advance(BulkReceiveState::LateAnswerWindow);
        const int received = BulkReceiveState::Received;
        const MidiMsg data = SoundData(slot + 300);
        const std::string address =
            "sound " + std::to_string(slot / 100) + " " + std::to_string(slot % 100);
        ASSERT_TRUE(sim.Ok("set " + address + " " + Hex(data)));
        EXPECT_TRUE(RoundTrip([&] { sim.Ok("send " + address); },
                              [&] { return Sounds[slot].Data() == data; }));
        EXPECT_GE(BulkReceiveState::Received, received + 1);
    }
    static std::vector<MidiMsg> SoundsHeld() {
        std::vector<MidiMsg> held;
        for (int i = 0; i < SoundCount; ++i) held.push_back(Sounds[i].Data());
        return held;
    }

    int savedSilence = 0;
    int savedInterval = 0;
    int fences = 0;
};

// The instrument sends B011 again after the receive ended.
TEST_F(LateAnswers, ARepeatIsDropped) {
    ScopedLateAnswerClock clock;
    ASSERT_TRUE(RoundTrip([&] { GetB011ToB013(); }, [&] { return Completed(); }));
    ExpectDropped(110, SoundData(2));
    EXPECT_EQ(Sounds[320].Data(), Initial(110));
    EXPECT_EQ(Sounds[110].Data(), Mark());
    EXPECT_EQ(BulkReceiveState::Received, 3);
    ExpectUnsolicitedAfterTheWindow(clock, 110);
    EXPECT_EQ(Sounds[320].Data(), Initial(110));
}

// B013 comes on its own just after the receive started, so the receive is complete with B012's
// answer; the answer to B013's request, with newer data, comes after the end and is dropped.
TEST_F(LateAnswers, TheAnswerToARequestWhoseDumpCameEarlyIsDropped) {
    ScopedLateAnswerClock clock;
    const MidiMsg answer = SoundData(3);
    auto run = [&] {
        ASSERT_TRUE(sim.Ok("set sound 1 12 " + Hex(Initial(112))));
        GetB011ToB013([&] {
            ASSERT_TRUE(sim.Ok("send sound 1 12"));
            ASSERT_TRUE(sim.Ok("set sound 1 12 " + Hex(answer)));
        });
    };
    ASSERT_TRUE(RoundTrip(run, [&] { return Completed(); }));
    // The simulator has answered the request for B013 by now.
    ASSERT_TRUE(AllHandled());
    EXPECT_EQ(Sounds[322].Data(), Initial(112));
    EXPECT_EQ(Sounds[112].Data(), Mark());
    EXPECT_EQ(BulkReceiveState::Received, 3);
    ExpectUnsolicitedAfterTheWindow(clock, 112);
    EXPECT_EQ(Sounds[322].Data(), Initial(112));
}

// The instrument answers nothing until the receive gave up and said so; then its answer comes,
// and is dropped.
TEST_F(LateAnswers, ASlowInstrumentsAnswerAfterTheReceiveGaveUpIsDropped) {
    ScopedLateAnswerClock clock;
    ReceiveWatch::SilenceMs = 300;
    QueryInterval = 50;
    ASSERT_TRUE(sim.Ok("withhold on"));
    GetB011ToB013();
    ASSERT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, 10000));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text,
              "Get Programs ended with 3 of 3 dumps missing: B011, B012, B013. The instrument did "
              "not answer: check the MIDI ports and the device ID.");
    ASSERT_TRUE(sim.Ok("withhold off"));
    ExpectDropped(111, SoundData(4));
    EXPECT_EQ(Sounds[111].Data(), Mark());
    EXPECT_EQ(Sounds[321].Data(), Mark());
    EXPECT_EQ(BulkReceiveState::Received, 0);
    ExpectUnsolicitedAfterTheWindow(clock, 111);
    EXPECT_EQ(Sounds[321].Data(), Mark());
}

TEST_F(ExchangeSim, ShortRangeToTheInstrument) {
    ShowPage(1);
    for (int j = 0; j < 2; ++j) {
        MidiMsg data(RavadEMulti::DataSize);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>((i + 7 * j + 1) % 127);
        Multis[150 + j].SetData(data);
    }
    // t051..t052 to M010..M011.
    auto run = [&] {
        ui.modals.handlers.push_back([](QDialog& d) {
            auto& dialog = static_cast<TFormRangeTransfer&>(d);
            Named<QComboBox>(dialog, "cbSrcLast")->setCurrentIndex(151);
            Named<QComboBox>(dialog, "cbSrcFirst")->setCurrentIndex(150);
            Named<QComboBox>(dialog, "cbDestFirst")->setCurrentIndex(9);
            Named<QPushButton>(dialog, "BitBtnTransfer")->click();
            Named<QPushButton>(dialog, "BitBtnCancel")->click();
        });
        Named<QPushButton>(*form, "BtnSetProgramRange")->click();
    };
    EXPECT_TRUE(RoundTrip(run, [&] {
        return SimData("multi 9") == Multis[150].Data() &&
               SimData("multi 10") == Multis[151].Data();
    }));
}

TEST_F(ExchangeSim, TestNotesReachTheInstrument) {
    ASSERT_TRUE(sim.Ok("reset-stats"));
    Named<QPushButton>(*form, "BtnTest1")->click();
    // Six note messages, none of them the instrument's own system-exclusive kind.
    EXPECT_TRUE(sim.WaitForStat("foreign", 6, 3 * kWaitMs));
}

}  // namespace
