// The bulk receive record's steps: how a receive starts, counts, ends and is given up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "midi/BulkReceiveState.h"
#include "tests/support/LateAnswerClock.h"

namespace {

struct Fields {
    int active, kind, firstSource, firstDestination, received, total;
    bool operator==(const Fields& o) const {
        return active == o.active && kind == o.kind && firstSource == o.firstSource &&
               firstDestination == o.firstDestination && received == o.received && total == o.total;
    }
};
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "active " << f.active << " kind " << f.kind << " source " << f.firstSource
        << " destination " << f.firstDestination << " received " << f.received << " total "
        << f.total;
}

Fields Now() {
    using namespace BulkReceiveState;
    return {Active, Kind, FirstSource, FirstDestination, Received, Total};
}

class BulkReceive : public ::testing::Test {
protected:
    void SetUp() override { BulkReceiveState::Reset(); }
    void TearDown() override { BulkReceiveState::Reset(); }
};

}  // namespace

using BulkReceiveState::ItemOf;

TEST_F(BulkReceive, GetAllAwaitsEveryItemOnceAndEndsWithTheLast) {
    BulkReceiveState::StartRange(MultiRange, 4, 7, 2);
    BulkReceiveState::CountDump(ItemOf(MultiRange, 4));
    BulkReceiveState::StartGetAll();  // a new start forgets everything before
    EXPECT_EQ(Now(), (Fields{1, GetAll, 0, 0, 0, 421}));
    for (int item = 0; item < BulkReceiveState::ItemCount - 1; ++item) {
        ASSERT_TRUE(BulkReceiveState::Awaits(item)) << item;
        ASSERT_TRUE(BulkReceiveState::CountDump(item)) << item;
        ASSERT_FALSE(BulkReceiveState::CountDump(item)) << item;  // the same again
        BulkReceiveState::EndIfComplete();
    }
    EXPECT_EQ(Now(), (Fields{1, GetAll, 0, 0, 420, 421}));
    EXPECT_EQ(BulkReceiveState::Missing(), std::vector<int>{420});
    EXPECT_EQ(BulkReceiveState::DestinationOf(123), 123);
    BulkReceiveState::CountDump(420);
    BulkReceiveState::EndIfComplete();
    EXPECT_EQ(Now(), (Fields{0, GetAll, 0, 0, 421, 421}));
    EXPECT_TRUE(BulkReceiveState::Missing().empty());
}

TEST_F(BulkReceive, RangeReceiveRecordsWhereItsProgramsComeFromAndGo) {
    BulkReceiveState::StartRange(DrumsRange, 5, 30, 4);
    EXPECT_EQ(Now(), (Fields{1, DrumsRange, 5, 30, 0, 4}));
    for (int slot = 0; slot < 20; ++slot)
        EXPECT_EQ(BulkReceiveState::Awaits(ItemOf(DrumsRange, slot)), slot >= 5 && slot <= 8)
            << slot;
    EXPECT_FALSE(BulkReceiveState::Awaits(ItemOf(MultiRange, 6)));
    EXPECT_FALSE(BulkReceiveState::Awaits(BulkReceiveState::GlobalsItem));
    EXPECT_EQ(BulkReceiveState::DestinationOf(7), 32);
    BulkReceiveState::EndIfComplete();
    EXPECT_EQ(BulkReceiveState::Active, 1);
}

// Sounds A006 to A009 (slots 5 to 8): what counts, and when the receive ends.
TEST_F(BulkReceive, RangeReceiveCountsEachAwaitedProgramOnce) {
    const int sound6 = ItemOf(SoundRange, 6);
    struct Case {
        const char* what;
        std::vector<int> items;
        int received, active;
        std::vector<int> missing;
    } cases[] = {
        {"nothing yet", {}, 0, 1, {6, 7, 8, 9}},
        {"one twice", {sound6, sound6}, 1, 1, {6, 8, 9}},
        {"outside the range",
         {ItemOf(SoundRange, 4), ItemOf(SoundRange, 9), ItemOf(MultiRange, 6),
          BulkReceiveState::GlobalsItem},
         0,
         1,
         {6, 7, 8, 9}},
        {"all, one twice",
         {ItemOf(SoundRange, 8), sound6, ItemOf(SoundRange, 5), sound6, ItemOf(SoundRange, 7)},
         4,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BulkReceiveState::StartRange(SoundRange, 5, 12, 4);
        for (int item : c.items) {
            BulkReceiveState::CountDump(item);
            BulkReceiveState::EndIfComplete();
        }
        EXPECT_EQ(BulkReceiveState::Received, c.received);
        EXPECT_EQ(BulkReceiveState::Active, c.active);
        std::vector<int> missing;  // as slot numbers from 1
        for (int item : BulkReceiveState::Missing())
            missing.push_back(item - BulkReceiveState::FirstSoundItem + 1);
        EXPECT_EQ(missing, c.missing);
    }
}

TEST_F(BulkReceive, DumpsCountWhileNoReceiveWaits) {
    BulkReceiveState::CountDump(ItemOf(SoundRange, 3));
    BulkReceiveState::CountDump(ItemOf(SoundRange, 3));
    BulkReceiveState::CountDump(BulkReceiveState::GlobalsItem);
    EXPECT_EQ(Now(), (Fields{0, 0, 0, 0, 3, 0}));
}

TEST_F(BulkReceive, ItemsAreNamedAsTheirSlots) {
    using BulkReceiveState::ItemName;
    EXPECT_EQ(ItemName(BulkReceiveState::GlobalsItem), "Globals");
    EXPECT_EQ(ItemName(ItemOf(SoundRange, 0)), "A001");
    EXPECT_EQ(ItemName(ItemOf(SoundRange, 16)), "A017");
    EXPECT_EQ(ItemName(ItemOf(SoundRange, 199)), "B100");
    EXPECT_EQ(ItemName(ItemOf(SoundRange, 299)), "C100");
    EXPECT_EQ(ItemName(ItemOf(MultiRange, 4)), "M005");
    EXPECT_EQ(ItemName(ItemOf(DrumsRange, 19)), "D020");
    EXPECT_EQ(ItemOf(SoundRange, 300), -1);
    EXPECT_EQ(ItemOf(DrumsRange, 20), -1);
}

TEST_F(BulkReceive, ShortenedReceiveEndsAtOnceWhenItsAnswersAreIn) {
    struct Case {
        int counted, shortenTo, active;
    } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 2, 0}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counted << " counted, " << c.shortenTo << " sent");
        BulkReceiveState::StartRange(SoundRange, 0, 0, 10);
        for (int i = 0; i < c.counted; ++i) BulkReceiveState::CountDump(ItemOf(SoundRange, i));
        BulkReceiveState::ShortenTo(c.shortenTo);
        EXPECT_EQ(BulkReceiveState::Active, c.active);
        EXPECT_EQ(BulkReceiveState::Total, c.shortenTo);
        EXPECT_FALSE(BulkReceiveState::Awaits(ItemOf(SoundRange, c.shortenTo)));
    }
}

TEST_F(BulkReceive, GiveUpStopsWaitingAndResetClearsAll) {
    BulkReceiveState::StartGetAll();
    BulkReceiveState::CountDump(BulkReceiveState::GlobalsItem);
    BulkReceiveState::GiveUp();
    EXPECT_EQ(Now(), (Fields{0, GetAll, 0, 0, 1, 421}));
    EXPECT_TRUE(BulkReceiveState::Missing().empty());
    BulkReceiveState::Reset();
    EXPECT_EQ(Now(), (Fields{0, 0, 0, 0, 0, 0}));
}

// Sounds A006 to A009 (slots 5 to 8) into t013 on, ended each way a receive ends: its late
// answers are dropped until 5 s pass without one, then dumps are unsolicited again.
TEST_F(BulkReceive, LateAnswersOfARangeAreDroppedForAWhileAfterEveryEnd) {
    using std::chrono::milliseconds;
    const auto sound = [](int slot) { return ItemOf(SoundRange, slot); };
    struct Case {
        const char* how;
        std::function<void()> end;
        std::vector<int> late;  // slots whose dumps are late answers
    } cases[] = {
        {"complete",
         [&] {
             for (int slot = 5; slot <= 8; ++slot) BulkReceiveState::CountDump(sound(slot));
             BulkReceiveState::EndIfComplete();
         },
         {5, 6, 7, 8}},
        {"given up with some arrived",
         [&] {
             BulkReceiveState::CountDump(sound(6));
             BulkReceiveState::GiveUp();
         },
         {5, 6, 7, 8}},
        {"given up with none arrived", [] { BulkReceiveState::GiveUp(); }, {5, 6, 7, 8}},
        {"two requests went out, both answered",
         [&] {
             BulkReceiveState::CountDump(sound(5));
             BulkReceiveState::CountDump(sound(6));
             BulkReceiveState::ShortenTo(2);
         },
         {5, 6}},
        {"no request went out", [] { BulkReceiveState::ShortenTo(0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScopedLateAnswerClock clock;
        BulkReceiveState::Reset();
        BulkReceiveState::StartRange(SoundRange, 5, 12, 4);
        clock.Advance(milliseconds(60000));  // a long receive: the window starts at its end
        c.end();
        ASSERT_EQ(BulkReceiveState::Active, 0);
        const int received = BulkReceiveState::Received;
        for (int slot = 4; slot <= 9; ++slot) {
            const bool late = std::find(c.late.begin(), c.late.end(), slot) != c.late.end();
            EXPECT_EQ(BulkReceiveState::IsLateAnswer(sound(slot)), late) << slot;
        }
        EXPECT_FALSE(BulkReceiveState::IsLateAnswer(ItemOf(MultiRange, 6)));
        EXPECT_FALSE(BulkReceiveState::IsLateAnswer(BulkReceiveState::GlobalsItem));
        EXPECT_FALSE(BulkReceiveState::IsLateAnswer(-1));
        if (c.late.empty()) continue;
        const int slot = c.late.back();
        // Each late answer starts the 5 s again: 12 s after the end, 4.999 s after the last.
        for (int i = 0; i < 3; ++i) {
            clock.Advance(milliseconds(4000));
            EXPECT_TRUE(BulkReceiveState::IsLateAnswer(sound(slot))) << i;
        }
        clock.Advance(milliseconds(4999));
        EXPECT_TRUE(BulkReceiveState::IsLateAnswer(sound(slot)));
        EXPECT_EQ(BulkReceiveState::Received, received);
        clock.Advance(milliseconds(5000));
        EXPECT_FALSE(BulkReceiveState::IsLateAnswer(sound(slot)));
        clock.Advance(milliseconds(-4000));  // once closed the window stays closed
        EXPECT_FALSE(BulkReceiveState::IsLateAnswer(sound(slot)));
    }
}

// M011..M013, then M012..M014 ending 2 s later: each keeps its own window, which its own late
// answers start again; a receive under way takes the dumps it awaits itself.
TEST_F(BulkReceive, EachRangeReceiveKeepsItsOwnLateAnswerWindow) {
    using std::chrono::milliseconds;
    const auto multi = [](int slot) { return ItemOf(MultiRange, slot); };
    ScopedLateAnswerClock clock;
    BulkReceiveState::StartRange(MultiRange, 10, 150, 3);  // M011..M013 into t051 on
    BulkReceiveState::GiveUp();
    // The next range receive awaits M012 itself; M011 is still a late answer of the first.
    BulkReceiveState::StartRange(MultiRange, 11, 190, 3);  // M012..M014 into t091 on
    EXPECT_FALSE(BulkReceiveState::IsLateAnswer(multi(11)));
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(10)));
    clock.Advance(milliseconds(2000));
    BulkReceiveState::GiveUp();
    // Its own end does not take the first one's window over.
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(10)));
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(13)));
    EXPECT_FALSE(BulkReceiveState::IsLateAnswer(multi(14)));

    // Get All awaits every slot itself; the windows are left as they were.
    BulkReceiveState::StartGetAll();
    EXPECT_FALSE(BulkReceiveState::IsLateAnswer(multi(10)));
    BulkReceiveState::GiveUp();

    // Both windows run to 7 s. M011 at 6 s starts the first's again, not the second's.
    clock.Advance(milliseconds(4000));
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(10)));
    clock.Advance(milliseconds(1000));
    EXPECT_FALSE(BulkReceiveState::IsLateAnswer(multi(13)));  // the second's alone
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(11)));   // of both, the first's still open
    clock.Advance(milliseconds(4999));
    EXPECT_TRUE(BulkReceiveState::IsLateAnswer(multi(12)));
    BulkReceiveState::Reset();
    EXPECT_FALSE(BulkReceiveState::IsLateAnswer(multi(12)));
}
