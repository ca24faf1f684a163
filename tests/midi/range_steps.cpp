// The steps of a range transfer without its dialog: which requests or dumps go out, where each
// program goes, the progress shown and the pause after every step.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "midi/BulkReceiveState.h"
#include "midi/RangeSteps.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/ScopedGlobals.h"
#include "ui/ProgramPages.h"

namespace {

// Type, bank and number of a request or dump.
MidiMsg Prefix(const MidiMsg& m) {
    // The slice is bytes 4 to 6, so every message passed here must hold at least seven bytes.
    return MidiMsg(m.begin() + 4, m.begin() + 7);
}

// The global program data is built once for the whole suite. Each test starts with device id 0,
// output port 0 open and no bulk receive pending. The receive state is reset again afterwards so
// that a receive armed by one test cannot leak into the next.
class RangeStepsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ConstructGlobalData(); }
    static void TearDownTestSuite() { DestroyGlobalData(); }
    void SetUp() override {
        DeviceId = 0;
        ports.out().openPort(0, "out");
        BulkReceiveState::Reset();
    }
    void TearDown() override { BulkReceiveState::Reset(); }

    // Runs steps, recording what they show and how long they pause.
    void Run(const tolvar_midi::RangeSteps& steps) {
        // The last argument is the pause between steps, so every recorded pause should read 7.
        // Progress values and pauses are appended to shown and pauses in call order.
        steps.Run([this](int progress) { shown.push_back(progress); },
                  [this](int ms) { pauses.push_back(ms); }, 7);
    }
    std::vector<MidiMsg> SentPrefixes() {
        std::vector<MidiMsg> prefixes;
        for (const MidiMsg& m : ports.out().sent()) prefixes.push_back(Prefix(m));
        return prefixes;
    }

    ScopedGlobals globals;
    ScopedMidiDoubles ports;
    std::vector<int> shown;
    std::vector<int> pauses;
};

// Slots are numbered from 0 across banks of 100, so slot 100 is bank 1, number 0. The sounds past
// C100 case covers destinations 298 to 301, but only 298 and 299 exist on the instrument, so just
// two dumps go out; drum maps stop the same way after slot 19.
struct SendCase {
    const char* name;
    int type, firstSource, firstDestination, count;
    std::vector<MidiMsg> prefixes;  // what goes out: a slot one side lacks sends nothing
};

TEST_F(RangeStepsTest, SendsEachProgramToItsInstrumentSlotAndPausesAfterEveryStep) {
    const SendCase cases[] = {
        {"sounds across a bank",
         PageSounds,
         5,
         98,
         3,
         {{0x10, 0, 98}, {0x10, 0, 99}, {0x10, 1, 0}}},
        {"sounds past C100", PageSounds, 0, 298, 4, {{0x10, 2, 98}, {0x10, 2, 99}}},
        {"multis", PageMultis, 150, 10, 2, {{0x11, 0, 10}, {0x11, 0, 11}}},
        {"drum maps past D020", PageDrums, 0, 18, 3, {{0x12, 0, 18}, {0x12, 0, 19}}},
    };
    for (const SendCase& c : cases) {
        ports.out().clearSent();
        shown.clear();
        pauses.clear();
        Run(tolvar_midi::RangeSteps(c.type, false, c.firstSource, c.firstDestination, c.count));
        EXPECT_EQ(SentPrefixes(), c.prefixes) << c.name;
        std::vector<int> progress;
        // A send reports progress 0 to count-1, one value per step, even for steps whose slot is
        // missing.
        for (int i = 0; i < c.count; ++i) progress.push_back(i);
        EXPECT_EQ(shown, progress) << c.name;
        EXPECT_EQ(pauses, std::vector<int>(c.count, 7)) << c.name;
    }
    // The dump carries the PC slot's program.
    ports.out().clearSent();
    Run(tolvar_midi::RangeSteps(PageMultis, false, 150, 10, 1));
    const MidiMsg sent = ports.out().lastSent();
    EXPECT_EQ(MidiMsg(sent.begin() + 7, sent.end() - 2), Multis[150].Data());
}

TEST_F(RangeStepsTest, ReceiveAwaitsTheRangeAndRequestsEachSlot) {
    // Receiving from instrument slot 198 sends requests of type 0x00 for bank 1 numbers 98 and 99,
    // then bank 2 number 0. Progress runs 1 to 3, unlike a send's count that starts at 0.
    Run(tolvar_midi::RangeSteps(PageSounds, true, 198, 310, 3));
    EXPECT_EQ(SentPrefixes(), (std::vector<MidiMsg>{{0x00, 1, 98}, {0x00, 1, 99}, {0x00, 2, 0}}));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pauses, (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_EQ(BulkReceiveState::Kind, SoundRange);
    EXPECT_EQ(BulkReceiveState::Total, 3);
    // Source 199 is the second of the range, so its program lands one past the first destination:
    // 310 + 1 = 311.
    EXPECT_EQ(BulkReceiveState::DestinationOf(199), 311);
}

TEST_F(RangeStepsTest, AFailedRequestLeavesTheReceiveAwaitingOnlyWhatWentOut) {
    ports.out().setOnSend([this](const MidiMsg&) {
        // From the third send on, the port fails. The throw leaves Total and the pauses at the two
        // requests that went out, with no pause for the failed step.
        if (ports.out().sentCount() == 2) ports.out().setSendFails(true);
    });
    EXPECT_ANY_THROW(Run(tolvar_midi::RangeSteps(PageDrums, true, 0, 0, 5)));
    EXPECT_EQ(ports.out().sentCount(), 2u);
    EXPECT_EQ(BulkReceiveState::Total, 2);
    EXPECT_EQ(pauses.size(), 2u);
}

}  // namespace
