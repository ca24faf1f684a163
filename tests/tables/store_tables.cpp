/*
 * Tests the global table store and the program index helpers. InitValueNameTables fills 29 tables
 * and the start-up global parameters, ConstructValueNameTables empties the tables and
 * DestroyValueNameTables releases them. TableText returns an empty text for bad indexes.
 * BankNumToIndex and IndexToBankNum map between bank/number pairs and program list indexes. A
 * fixture refills the store before each test, because every test in the program shares these
 * globals.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

// A table with a name for failure messages and the entry count it must have.
struct NamedTable {
    const char* name;
    ValueNameTable* table;
    std::size_t size;
};

// Every table of the store with the number of entries its readers rely on.
std::vector<NamedTable> AllTables() {
    // The pointers refer to the live globals, so tests can spoil and inspect the real tables.
    return {
        {"SoundSlotNames", &SoundSlotNames, 400},
        {"MultiSlotNames", &MultiSlotNames, 200},
        {"DrumSlotNames", &DrumSlotNames, 40},
        {"PartProgramNames", &PartProgramNames, 320},
        {"ControllerNames", &ControllerNames, 121},
        {"DisplayTimeValues", &DisplayTimeValues, 127},
        {"FMSourceNames", &FMSourceNames, 15},
        {"ModSourceNames", &ModSourceNames, 14},
        {"ModDestNames", &ModDestNames, 31},
        {"ModMatrixSourceNames", &ModMatrixSourceNames, 37},
        {"ModMatrixDestNames", &ModMatrixDestNames, 58},
        {"NoteNames", &NoteNames, 128},
        {"LfoPhaseValues", &LfoPhaseValues, 128},
        {"PanValues", &PanValues, 129},
        {"FilterBalanceValues", &FilterBalanceValues, 129},
        {"PercentValues", &PercentValues, 128},
        {"ArpClockValues", &ArpClockValues, 128},
        {"ArpLengthValues", &ArpLengthValues, 128},
        {"TempoValues", &TempoValues, 128},
        {"DelayClockValues", &DelayClockValues, 30},
        {"FeedbackValues", &FeedbackValues, 128},
        {"SampleHoldValues", &SampleHoldValues, 128},
        {"VocoderFreqValues", &VocoderFreqValues, 128},
        {"VocoderOffsetValues", &VocoderOffsetValues, 128},
        {"ReverbSizeValues", &ReverbSizeValues, 128},
        {"ReverbPreDelayValues", &ReverbPreDelayValues, 128},
        {"DelayTimeValues", &DelayTimeValues, 128},
        {"Delay51FilterValues", &Delay51FilterValues, 128},
        {"Delay51TapValues", &Delay51TapValues, 128},
    };
}

// The letter followed by n, zero-padded to digits places: Label("A", 5, 3) gives "A005" and
// Label("D", 5, 2) gives "D05".
std::string Label(const char* letter, int n, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%0*d", letter, digits, n);
    return buf;
}

class TableStore : public ::testing::Test {
protected:
    // Each test starts from freshly filled tables, whatever the previous test left behind.
    void SetUp() override { InitValueNameTables(); }
};

TEST_F(TableStore, EveryTableHasItsSize) {
    const auto tables = AllTables();
    // Keeps the list complete, since a table left out of AllTables would go unchecked.
    EXPECT_EQ(tables.size(), 29u);
    for (const auto& t : tables) EXPECT_EQ(t.table->size(), t.size) << t.name;
}

TEST_F(TableStore, SecondInitGivesIdenticalTables) {
    std::vector<ValueNameTable> first;
    // Taken right after the fixture's fill, as the reference for the second fill.
    for (const auto& t : AllTables()) first.push_back(*t.table);
    // Leftovers of any kind must not survive a refill.
    for (const auto& t : AllTables()) {
        t.table->push_back("stale");
        // An appended entry and an overwritten first entry cover both extra entries and changed
        // texts.
        t.table->front() = "changed";
    }
    InitValueNameTables();
    const auto tables = AllTables();
    for (std::size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(*tables[i].table, first[i]) << tables[i].name;
}

TEST_F(TableStore, ConstructEmptiesAndDestroyReleasesEveryTable) {
    for (const auto& t : AllTables()) t.table->push_back("left over");
    // Must empty tables that already hold entries.
    ConstructValueNameTables();
    for (const auto& t : AllTables()) EXPECT_TRUE(t.table->empty()) << t.name;

    InitValueNameTables();
    DestroyValueNameTables();
    for (const auto& t : AllTables()) {
        EXPECT_TRUE(t.table->empty()) << t.name;
        // Zero capacity shows the memory was released and not just the entries cleared.
        EXPECT_EQ(t.table->capacity(), 0u) << t.name;
    }
    InitValueNameTables();  // the other tests of this program read filled tables
}

TEST_F(TableStore, GlobalParamsHoldStartUpValues) {
    // 0x55 is neither expected value, so any byte the init skips shows up as a mismatch.
    for (int i = 0; i < GlobalParamsSize; ++i) GlobalParams[i] = 0x55;
    InitValueNameTables();
    for (int i = 0; i < GlobalParamsSize; ++i) {
        // Bytes 5, 6, 27 to 29 and 70 to 73 must start at 64, and every other byte at 0.
        const bool mid = i == 5 || i == 6 || i == 27 || i == 28 || i == 29 || (i >= 70 && i <= 73);
        EXPECT_EQ(GlobalParams[i], mid ? 64 : 0) << "byte " << i;
    }
}

TEST_F(TableStore, SlotLabelsEveryEntry) {
    for (int i = 0; i < 300; ++i) {
        // i / 100 picks the bank letter: indexes 0 to 99 give "A", 100 to 199 "B" and 200 to 299
        // "C"; the 0 ends the string.
        const char bank[] = {static_cast<char>('A' + i / 100), 0};
        // i % 100 + 1 numbers each bank from 1 to 100, so index 99 is "A100" and index 100 is
        // "B001".
        EXPECT_EQ(SoundSlotNames[i], Label(bank, i % 100 + 1, 3)) << i;
        EXPECT_EQ(PartProgramNames[i], SoundSlotNames[i]) << i;
    }
    for (int i = 0; i < 100; ++i) {
        // The last 100 sound slots are the "t" entries, numbered from 1 to 100.
        EXPECT_EQ(SoundSlotNames[300 + i], Label("t", i + 1, 3)) << i;
        EXPECT_EQ(MultiSlotNames[i], Label("M", i + 1, 3)) << i;
        EXPECT_EQ(MultiSlotNames[100 + i], Label("t", i + 1, 3)) << i;
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(DrumSlotNames[i], Label("D", i + 1, 3)) << i;
        EXPECT_EQ(DrumSlotNames[20 + i], Label("t", i + 1, 3)) << i;
        // The part program list puts the drum maps after the 300 sounds, with two digits instead
        // of three.
        EXPECT_EQ(PartProgramNames[300 + i], Label("D", i + 1, 2)) << i;
    }
    // No "t" entry may appear in the part program list.
    for (const std::string& text : PartProgramNames) EXPECT_NE(text[0], 't') << text;
}

TEST_F(TableStore, SlotLabelsAtTheEdges) {
    // Entries at the edges of each bank and where one block of labels gives way to the next.
    const std::vector<std::tuple<const ValueNameTable*, int, const char*>> cases = {
        {&SoundSlotNames, 0, "A001"},    {&SoundSlotNames, 9, "A010"},
        {&SoundSlotNames, 10, "A011"},   {&SoundSlotNames, 99, "A100"},
        {&SoundSlotNames, 100, "B001"},  {&SoundSlotNames, 299, "C100"},
        {&SoundSlotNames, 300, "t001"},  {&SoundSlotNames, 399, "t100"},
        {&MultiSlotNames, 99, "M100"},   {&MultiSlotNames, 100, "t001"},
        {&DrumSlotNames, 19, "D020"},    {&DrumSlotNames, 20, "t001"},
        {&DrumSlotNames, 39, "t020"},    {&PartProgramNames, 299, "C100"},
        {&PartProgramNames, 300, "D01"}, {&PartProgramNames, 308, "D09"},
        {&PartProgramNames, 309, "D10"}, {&PartProgramNames, 319, "D20"},
    };
    for (const auto& [table, index, text] : cases) EXPECT_EQ((*table)[index], text) << index;
}

// What the windows rely on in the tables filled by the value-text steps.
TEST_F(TableStore, EntriesTheWindowsRelyOn) {
    EXPECT_EQ(DisplayTimeValues.front(), "0.1s");
    EXPECT_EQ(DisplayTimeValues.back(), "15.5s");
    EXPECT_EQ(LfoPhaseValues[0], "free");
    EXPECT_EQ(PanValues[64], "C");
    EXPECT_EQ(FilterBalanceValues[64], "mid");
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(PercentValues[i], std::to_string(400 * i / 128 - 200) + "%") << i;
    EXPECT_EQ(PercentValues[64], "0%");
    EXPECT_EQ(TempoValues[55], "120");
    // The two tables must hold the same texts, entry for entry.
    EXPECT_EQ(Delay51FilterValues, VocoderFreqValues);
    EXPECT_EQ(ModMatrixSourceNames[0], "Off");
    EXPECT_EQ(FMSourceNames[0], "Off");
}

TEST(TableText, NothingPastEitherEnd) {
    const ValueNameTable table = {"a", "b", "c"};
    EXPECT_EQ(TableText(table, 0), "a");
    EXPECT_EQ(TableText(table, 2), "c");
    EXPECT_EQ(TableText(table, 3), "");
    EXPECT_EQ(TableText(table, 255), "");
    EXPECT_EQ(TableText(table, -1), "");
    // The extremes of long long also give an empty text.
    EXPECT_EQ(TableText(table, LLONG_MIN), "");
    EXPECT_EQ(TableText(table, LLONG_MAX), "");
    // An empty table has no valid index, not even 0.
    EXPECT_EQ(TableText(ValueNameTable{}, 0), "");
}

TEST(BankNumToIndex, Formula) {
    // The cases follow bank * 100 + number, except that bank 4 starts at 300: 2/99 gives 299 and
    // 4/19 gives 319.
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 0, 0},     {0, 99, 99},   {1, 0, 100},
        {2, 99, 299},  {4, 0, 300},   {4, 19, 319},  // drum maps
        {3, 5, 305},  // no range check: bank 3 lands where bank 4 does
        {0, 150, 150}, {4, 255, 555}, {255, 255, 25755},
    };
    for (const auto& [bank, number, index] : cases)
        EXPECT_EQ(
            BankNumToIndex(static_cast<unsigned char>(bank), static_cast<unsigned char>(number)),
            index)
            << bank << "/" << number;
}

TEST(IndexToBankNum, EdgesOfTheRange) {
    // Indexes 300 to 319 map back to bank 4 with number 0 to 19, never to bank 3.
    const std::vector<std::tuple<unsigned, int, int>> cases = {
        {0, 0, 0}, {99, 0, 99}, {100, 1, 0}, {299, 2, 99}, {300, 4, 0}, {309, 4, 9}, {319, 4, 19},
    };
    for (const auto& [index, bank, number] : cases) {
        // Both outputs are preset to 77, so a call that failed to write one of them would show.
        unsigned char b = 77, n = 77;
        EXPECT_TRUE(IndexToBankNum(index, b, n)) << index;
        EXPECT_EQ(b, bank) << index;
        EXPECT_EQ(n, number) << index;
    }
}

TEST(IndexToBankNum, InverseOfBankNumToIndexOnAllProgramIndexes) {
    // Every program index from 0 to 319 must survive the round trip through both helpers.
    for (unsigned index = 0; index < 320; ++index) {
        unsigned char bank = 0, number = 0;
        ASSERT_TRUE(IndexToBankNum(index, bank, number));
        EXPECT_EQ(BankNumToIndex(bank, number), static_cast<int>(index));
    }
}

TEST(IndexToBankNum, OutOfRangeLeavesBankAndNumber) {
    // 4294967295 is the -1 of a list without a selection.
    for (unsigned index : {320u, 399u, 1000u, 4294967295u}) {
        // The outputs hold 2 and 42 beforehand, and a failing call must leave them unchanged.
        unsigned char bank = 2, number = 42;
        EXPECT_FALSE(IndexToBankNum(index, bank, number)) << index;
        EXPECT_EQ(bank, 2) << index;
        EXPECT_EQ(number, 42) << index;
    }
}

}  // namespace
