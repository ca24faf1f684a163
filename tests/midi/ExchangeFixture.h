#pragma once
// Shared set-up of the exchange tests: tables, memory image, port doubles, scripted boxes and
// a pause hook that records instead of sleeping.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeProgramTransfer.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/Named.h"
#include "tests/support/ScopedGlobals.h"
#include "tests/support/SysExDumps.h"
#include "tests/support/TestHooks.h"

namespace exchange_test {

// Dumps with given data (tests/support/SysExDumps.h) beside the seeded ones below.
using ::ProgramDump;

inline std::size_t DataSizeOf(unsigned char id) {
    return id == 0x10 ? 383 : 384;
}

// Data with a recognisable name at the element's name offset is not needed here: every byte is
// seed-dependent, so a stored dump is told apart from any other.
inline MidiMsg ProgramData(unsigned char id, int seed) {
    MidiMsg data(DataSizeOf(id));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>((seed * 7 + static_cast<int>(i) * 3 + id) & 0x7F);
    return data;
}

inline MidiMsg ProgramDump(unsigned char id, unsigned char bank, unsigned char number, int seed,
                           unsigned char device = 0) {
    return ProgramDump(id, bank, number, ProgramData(id, seed), device);
}

inline MidiMsg GlobalDumpMsg(int seed, unsigned char device = 0) {
    MidiMsg data(GlobalParamsSize);
    for (int i = 0; i < GlobalParamsSize; ++i)
        data[i] = static_cast<unsigned char>((seed + i * 5) & 0x7F);
    return GlobalDump(data, device);
}

class ExchangeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitValueNameTables();
        ConstructGlobalData();
        FillMemoryImage(0);
    }

public:
    // Every program of the image gets bytes of its own, so that one is told from another.
    static void FillMemoryImage(int salt) {
        for (int i = 0; i < SoundCount; ++i) Sounds[i].SetData(ProgramData(0x10, salt + i));
        for (int i = 0; i < MultiCount; ++i) Multis[i].SetData(ProgramData(0x11, salt + 500 + i));
        for (int i = 0; i < DrumMapCount; ++i)
            DrumMaps[i].SetData(ProgramData(0x12, salt + 800 + i));
    }

protected:
    static void TearDownTestSuite() { DestroyGlobalData(); }

    void SetUp() override {
        ResetMidiInState();
        DeviceId = 0;
        savedInterval = QueryInterval;
        pauses.clear();
        PauseUiThread = [this](int ms) { pauses.push_back(ms); };
    }
    void TearDown() override {
        PauseUiThread = DefaultPauseUiThread;
        QueryInterval = savedInterval;
        ResetMidiInState();
    }

    ScopedGlobals globals;  // the tests change the device id and the global block
    ScopedMidiDoubles ports;
    ScopedMidiConnection connection{ports};
    tolvar_ui::ScriptedUi ui;
    std::vector<int> pauses;
    int savedInterval = 300;
};

// Answers requests like the instrument: each program's data is ProgramData(id, Seed(...)).
class FakeInstrument {
public:
    explicit FakeInstrument(ScopedMidiDoubles& ports) : ports(ports) {
        ports.out().setOnSend([this](const MidiMsg& m) { Answer(m); });
    }
    ~FakeInstrument() { ports.out().setOnSend(nullptr); }

    static int Seed(unsigned char id, int slot) { return 3000 + id * 1000 + slot; }
    static int EditSeed(unsigned char id) { return 9000 + id; }
    static int GlobalSeed() { return 77; }

    bool answering = true;
    // Sees each answer before it goes out, and may repeat, drop or add dumps.
    std::function<void(std::vector<MidiMsg>& dumps)> alter;

private:
    void Answer(const MidiMsg& m) {
        if (!answering || m.size() < 6 || m[0] != 0xF0 || m[1] != 0x3E) return;
        const unsigned char device = m[3];
        const unsigned char id = m[4];
        std::vector<MidiMsg> dumps;
        if (id == 0x04) {
            dumps.push_back(GlobalDumpMsg(GlobalSeed(), device));
        } else if (id <= 0x02 && m.size() == 8) {
            const unsigned char dumpId = static_cast<unsigned char>(0x10 + id);
            const unsigned char bank = m[5];
            const unsigned char number = m[6];
            if (bank == 0x20) {
                dumps.push_back(ProgramDump(dumpId, 0x20, 0, EditSeed(dumpId), device));
            } else if (bank == 0x10) {
                const int count = id == 0 ? 300 : id == 1 ? 100 : 20;
                for (int s = 0; s < count; ++s) {
                    const unsigned char b = static_cast<unsigned char>(id == 0 ? s / 100 : 0);
                    const unsigned char n = static_cast<unsigned char>(id == 0 ? s % 100 : s);
                    dumps.push_back(ProgramDump(dumpId, b, n, Seed(dumpId, s), device));
                }
            } else {
                const int slot = id == 0 ? bank * 100 + number : number;
                dumps.push_back(ProgramDump(dumpId, bank, number, Seed(dumpId, slot), device));
            }
        }
        if (alter) alter(dumps);
        ports.in().deliverAll(std::move(dumps));
    }

    ScopedMidiDoubles& ports;
};

// The real main window, offscreen, on port doubles with two ports on each side.
class FormTest : public ExchangeTest {
protected:
    FormTest() : ExchangeTest() {}

    void SetUp() override {
        ExchangeTest::SetUp();
        ports.in().setPortNames({std::string("In A"), std::string("In B")});
        ports.out().setPortNames({std::string("Out A"), std::string("Out B")});
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
        connection.readLists();
    }
    void TearDown() override {
        form.reset();
        ExchangeTest::TearDown();
    }

    // A new window on port lists with these names, as one started on such a system.
    void ReopenWithPorts(PortNames inNames, PortNames outNames) {
        form.reset();
        ports.in().setPortNames(std::move(inNames));
        ports.out().setPortNames(std::move(outNames));
        connection.restart();
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
        connection.readLists();
    }

    // Waits for the double's thread to hand everything over, then lets the UI thread handle it.
    void Settle() {
        ASSERT_TRUE(ports.in().waitDelivered());
        ASSERT_TRUE(ProcessEventsUntil([] { return PendingMidiMessages() == 0; }));
    }
    void Deliver(const std::vector<MidiMsg>& messages) {
        ports.in().deliverAll(messages);
        Settle();
    }
    ProgramListView* List() const { return Named<ProgramListView>(*form, "lvPrograms"); }
    QPushButton* Button(const char* name) const { return Named<QPushButton>(*form, name); }
    QProgressBar* Progress() const { return Named<QProgressBar>(*form, "pgProgramList"); }
    void Connect() { ClickConnectAndWait(*form); }
    // Runs the event loop until the deliveries the commands wait for were all answered (the
    // connection looks at them on a timer of its own).
    bool WaitForDeliveries(int timeoutMs = 5000) {
        auto* timer = midiConnection->findChild<QTimer*>(QStringLiteral("MidiDeliveryTimer"));
        return timer && ProcessEventsUntil([timer] { return !timer->isActive(); }, timeoutMs);
    }

    std::unique_ptr<TForm1> form;
};

}  // namespace exchange_test
