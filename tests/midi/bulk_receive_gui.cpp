// The bulk receive record's steps: how a receive starts, counts, ends and is given up.
#include <gtest/gtest.h>

#include "midi/BulkReceiveState.h"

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

TEST_F(BulkReceive, GetAllEndsWithTheDumpThatReachesTheTotal) {
    BulkReceiveState::StartRange(MultiRange, 4, 7, 2);
    BulkReceiveState::CountDump();
    BulkReceiveState::StartGetAll(3);  // a new start forgets everything before
    EXPECT_EQ(Now(), (Fields{1, GetAll, 0, 0, 0, 3}));
    for (int i = 1; i <= 2; ++i) {
        BulkReceiveState::CountDump();
        BulkReceiveState::EndIfComplete();
        EXPECT_EQ(Now(), (Fields{1, GetAll, 0, 0, i, 3}));
    }
    BulkReceiveState::CountDump();
    BulkReceiveState::EndIfComplete();
    EXPECT_EQ(Now(), (Fields{0, GetAll, 0, 0, 3, 3}));
}

TEST_F(BulkReceive, RangeReceiveRecordsWhereItsProgramsComeFromAndGo) {
    BulkReceiveState::StartRange(DrumsRange, 5, 30, 4);
    EXPECT_EQ(Now(), (Fields{1, DrumsRange, 5, 30, 0, 4}));
    BulkReceiveState::EndIfComplete();
    EXPECT_EQ(BulkReceiveState::Active, 1);
}

TEST_F(BulkReceive, ShortenedReceiveEndsAtOnceWhenItsAnswersAreIn) {
    struct Case {
        int counted, shortenTo, active;
    } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 2, 0}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counted << " counted, " << c.shortenTo << " sent");
        BulkReceiveState::StartRange(SoundRange, 0, 0, 10);
        for (int i = 0; i < c.counted; ++i) BulkReceiveState::CountDump();
        BulkReceiveState::ShortenTo(c.shortenTo);
        EXPECT_EQ(BulkReceiveState::Active, c.active);
        EXPECT_EQ(BulkReceiveState::Total, c.shortenTo);
    }
}

TEST_F(BulkReceive, GiveUpStopsWaitingAndResetClearsAll) {
    BulkReceiveState::StartGetAll(421);
    BulkReceiveState::CountDump();
    BulkReceiveState::GiveUp();
    EXPECT_EQ(Now(), (Fields{0, GetAll, 0, 0, 1, 421}));
    BulkReceiveState::Reset();
    EXPECT_EQ(Now(), (Fields{0, 0, 0, 0, 0, 0}));
}
