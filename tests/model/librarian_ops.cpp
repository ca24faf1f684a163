// Update sorting on the memory image and the reference search's texts.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "model/GlobalData.h"
#include "model/Librarian.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/support/TempDir.h"

using namespace tolvar_model;

namespace {

// Returns the offset, within a multi's data, of the bank byte of the given part. `SetRef` and
// `Ref` treat the next byte as the program number.
constexpr int PartBank(int part) {
    return MultiData::Parts[part] + MultiPart::Bank;
}
// Returns the same offset for a drum instrument: the instrument's block start plus its bank field,
// with the number stored in the byte after it.
constexpr int InstBank(int inst) {
    return DrumMapData::Instruments[inst] + DrumInstrument::Bank;
}

// Sets a multi part's or drum instrument's reference in an element's data.
template <class Program>
void SetRef(Program& p, int bankOffset, int bank, int number) {
    // Works on a copy of the data and writes it back with `SetData`, so the element is changed
    // only through its own setter. It writes two bytes, the bank and then the number.
    MidiMsg d = p.Data();
    d[bankOffset] = static_cast<unsigned char>(bank);
    d[bankOffset + 1] = static_cast<unsigned char>(number);
    p.SetData(d);
}

// Reads back the (bank, number) pair that `SetRef` wrote, so expectations can compare both bytes
// at once.
template <class Program>
std::pair<int, int> Ref(const Program& p, int bankOffset) {
    return {p.Data()[bankOffset], p.Data()[bankOffset + 1]};
}

// Builds the sorting order in which row i shows program i, so applying it moves nothing. Tests
// edit single rows of it to describe a move.
std::vector<int> Identity(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// `dir` is a member, so it is constructed with the fixture, before `SetUp` calls
// `ConstructGlobalData`. `TearDown` destroys the image after each test.
class Librarian : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructGlobalData();
        InitValueNameTables();
        // Naming each element after its index makes every program distinct, so equality checks can
        // tell which program ended up in which slot.
        for (int i = 0; i < SoundCount; ++i) Sounds[i].SetName(("S" + std::to_string(i)).c_str());
        for (int i = 0; i < MultiCount; ++i) Multis[i].SetName(("M" + std::to_string(i)).c_str());
        for (int i = 0; i < DrumMapCount; ++i)
            DrumMaps[i].SetName(("D" + std::to_string(i)).c_str());
    }
    void TearDown() override { DestroyGlobalData(); }

    ScopedWorkDir dir;
    // These two programs are held outside the image arrays and are passed to the sorting calls, so
    // the tests show that references in them are remapped as well.
    RavadEMulti editMulti{nullptr};
    RavadEDrums editDrums{nullptr};
};

// Sound index is bank times 100 plus row, so B004 is `Sounds[103]` and B017 is `Sounds[116]`. With
// `order[3]` = 16 and `order[16]` = 3 on bank 1, the two slots swap. Every bank-1 reference to 16
// becomes 3 and the reverse, in multis, drum maps and both edit programs. References in banks 0
// and 2 keep their numbers.
TEST_F(Librarian, SoundSortingMovesProgramsAndRemapsEveryReference) {
    // Bank B: the program of B017 (number 16) is shown in row 3, row 16 shows B004.
    std::vector<int> order = Identity(100);
    std::swap(order[3], order[16]);
    SetRef(Multis[5], PartBank(2), 1, 16);
    SetRef(Multis[5], PartBank(3), 0, 16);  // bank A: not moved
    SetRef(Multis[150], PartBank(0), 1, 3);
    SetRef(editMulti, PartBank(7), 1, 16);
    SetRef(DrumMaps[2], InstBank(31), 1, 16);
    SetRef(DrumMaps[30], InstBank(0), 2, 16);  // bank C: not moved
    SetRef(editDrums, InstBank(4), 1, 3);
    // Copies are taken before sorting because sorting rewrites the slots in place.
    const RavadESound b004 = Sounds[103], b017 = Sounds[116];

    ASSERT_TRUE(ApplySoundSorting(order, 1, editMulti, editDrums));
    EXPECT_EQ(Sounds[103], b017);
    EXPECT_EQ(Sounds[116], b004);
    EXPECT_EQ(Ref(Multis[5], PartBank(2)), std::make_pair(1, 3));
    EXPECT_EQ(Ref(Multis[5], PartBank(3)), std::make_pair(0, 16));
    EXPECT_EQ(Ref(Multis[150], PartBank(0)), std::make_pair(1, 16));
    EXPECT_EQ(Ref(editMulti, PartBank(7)), std::make_pair(1, 3));
    EXPECT_EQ(Ref(DrumMaps[2], InstBank(31)), std::make_pair(1, 3));
    EXPECT_EQ(Ref(DrumMaps[30], InstBank(0)), std::make_pair(2, 16));
    EXPECT_EQ(Ref(editDrums, InstBank(4)), std::make_pair(1, 16));
}

// On bank 3 the reversed order puts the old row 0 (`Sounds[300]`) into row 99 (`Sounds[399]`). The
// bank-0 reference is checked unchanged.
TEST_F(Librarian, SortingBankTMovesProgramsButNoReference) {
    std::vector<int> order = Identity(100);
    std::reverse(order.begin(), order.end());
    SetRef(Multis[0], PartBank(0), 0, 0);
    const RavadESound t001 = Sounds[300];
    ASSERT_TRUE(ApplySoundSorting(order, 3, editMulti, editDrums));
    EXPECT_EQ(Sounds[399], t001);
    EXPECT_EQ(Ref(Multis[0], PartBank(0)), std::make_pair(0, 0));
}

// The bad orders are a duplicate (6 twice, 5 missing), a value out of range (100), a short list
// (99 rows) and an empty one. All three sort functions must refuse each of them. The image and the
// reference must be unchanged afterwards, so a refused sort writes nothing.
TEST_F(Librarian, SortingRefusesRowsThatAreNotTheBankEachOnce) {
    std::vector<int> twice = Identity(100);
    twice[5] = 6;
    std::vector<int> outside = Identity(100);
    outside[0] = 100;
    const std::vector<std::vector<int>> bad{twice, outside, Identity(99), {}};
    SetRef(Multis[5], PartBank(2), 1, 5);
    const RavadESound b001 = Sounds[100];
    for (const auto& order : bad) {
        EXPECT_FALSE(ApplySoundSorting(order, 1, editMulti, editDrums));
        EXPECT_FALSE(ApplyMultiSorting(order, 0));
        EXPECT_FALSE(ApplyDrumSorting(order, 0, editMulti));
    }
    // A valid order with bank 4 is refused too. 400 sounds in banks of 100 give only banks 0 to 3.
    EXPECT_FALSE(ApplySoundSorting(Identity(100), 4, editMulti, editDrums));
    EXPECT_EQ(Sounds[100], b001);
    EXPECT_EQ(Ref(Multis[5], PartBank(2)), std::make_pair(1, 5));
}

// Drum banks hold 20 maps. Row 0 shows old number 4, and old numbers 0 to 3 move down one row. So
// `BankDrums` references to 4 become 0 and those to 0 become 1. The expectations show `BankDrums`
// is stored as 4. A bank-0 sound reference with number 4 is not touched.
TEST_F(Librarian, DrumSortingRemapsMultiPartsOnBankDOnly) {
    // D005 (number 4) moves to row 0.
    std::vector<int> order{4, 0, 1, 2, 3};
    for (int i = 5; i < 20; ++i) order.push_back(i);
    SetRef(Multis[10], PartBank(1), BankCode::BankDrums, 4);
    SetRef(Multis[10], PartBank(2), BankCode::BankDrums, 0);
    SetRef(Multis[11], PartBank(0), 0, 4);  // a sound: not a drum map
    SetRef(editMulti, PartBank(15), BankCode::BankDrums, 4);
    const RavadEDrums d005 = DrumMaps[4];
    ASSERT_TRUE(ApplyDrumSorting(order, 0, editMulti));
    EXPECT_EQ(DrumMaps[0], d005);
    EXPECT_EQ(Ref(Multis[10], PartBank(1)), std::make_pair(4, 0));
    EXPECT_EQ(Ref(Multis[10], PartBank(2)), std::make_pair(4, 1));
    EXPECT_EQ(Ref(Multis[11], PartBank(0)), std::make_pair(0, 4));
    EXPECT_EQ(Ref(editMulti, PartBank(15)), std::make_pair(4, 0));

    // The same order on drum bank 1 moves `DrumMaps[20]` to `DrumMaps[21]`, because `order[1]` is
    // 0. The bank-0 reference is left as it was.
    const RavadEDrums t001 = DrumMaps[20];
    ASSERT_TRUE(ApplyDrumSorting(order, 1, editMulti));
    EXPECT_EQ(DrumMaps[21], t001);
    EXPECT_EQ(Ref(Multis[10], PartBank(1)), std::make_pair(4, 0));
}

// Swapping rows 0 and 99 of multi bank 1 exchanges `Multis[100]` and `Multis[199]`.
TEST_F(Librarian, MultiSortingRewritesTheBankOnly) {
    std::vector<int> order = Identity(100);
    std::swap(order[0], order[99]);
    const RavadEMulti t001 = Multis[100], t100 = Multis[199];
    ASSERT_TRUE(ApplyMultiSorting(order, 1));
    EXPECT_EQ(Multis[100], t100);
    EXPECT_EQ(Multis[199], t001);
}

// Pads a name with spaces to the 16 characters that `GetName` returns.
std::string Name16(const std::string& name) {
    return name + std::string(16 - name.size(), ' ');
}

// A multi at index i is labelled M plus (i+1) when i is below 100, and t plus (i-99) above that;
// 120 gives t021. Drum maps follow the same rule at 20, so index 25 gives t006. The multi section
// ends with an extra blank line before the drum section.
TEST_F(Librarian, ReferenceSearchTexts) {
    // Multis and drum maps that use sound B005 (bank 1, number 4); one multi is the template.
    SetRef(Multis[2], PartBank(0), 1, 4);
    // A second part of the same multi refers to the sound too, yet the multi appears only once.
    SetRef(Multis[2], PartBank(9), 1, 4);  // listed once
    SetRef(Multis[120], PartBank(3), 1, 4);
    // A multi equal to the template is not listed.
    SetRef(*InitMulti, PartBank(0), 1, 4);
    Multis[7] = *InitMulti;
    SetRef(DrumMaps[3], InstBank(5), 1, 4);
    SetRef(DrumMaps[25], InstBank(0), 1, 4);
    EXPECT_EQ(SoundReferencesText("B005", 4, 1),
              "The following Multis or Drumsets that are using the sound B005:\n"
              "Multi M003: " +
                  Name16("M2") +
                  "\n"
                  "Multi t021: " +
                  Name16("M120") +
                  "\n\n"
                  "DrumSet: D004: " +
                  Name16("D3") +
                  "\n"
                  "DrumSet: t006: " +
                  Name16("D25") + "\n");
    // Only drum maps: no blank line in front of them.
    SetRef(DrumMaps[0], InstBank(0), 2, 99);
    // Only a drum map matches, so the text goes straight from the heading to the drum line.
    EXPECT_EQ(SoundReferencesText("C100", 99, 2),
              "The following Multis or Drumsets that are using the sound C100:\n"
              "DrumSet: D001: " +
                  Name16("D0") + "\n");
    // Only a multi matches, and the text still ends with the blank line that closes the multi
    // section.
    SetRef(Multis[50], PartBank(0), 0, 42);
    EXPECT_EQ(SoundReferencesText("A043", 42, 0),
              "The following Multis or Drumsets that are using the sound A043:\n"
              "Multi M051: " +
                  Name16("M50") + "\n\n");
}

// The multis refer to `BankDrums` number 0, which is drum map D001. The third argument picks the
// drum bank, and bank 1 number 0 (t001) has no users. A drum map that nobody uses (D002) gets the
// one-line text with no newline.
TEST_F(Librarian, DrumMapReferenceSearchTexts) {
    SetRef(Multis[0], PartBank(0), BankCode::BankDrums, 0);
    SetRef(Multis[199], PartBank(15), BankCode::BankDrums, 0);
    EXPECT_EQ(DrumMapReferencesText("D001", 0, 0),
              "The following Multis are using the sound D001:\n"
              "M001: " +
                  Name16("M0") +
                  "\n"
                  "t100: " +
                  Name16("M199") + "\n\n");
    EXPECT_EQ(DrumMapReferencesText("t001", 0, 1),
              "There are no programs that are using the sound t001");
    EXPECT_EQ(DrumMapReferencesText("D002", 1, 0),
              "There are no programs that are using the sound D002");
}

// A count of 1 is singular and every other count shown is plural. `leftInBuffer` adds a second
// line saying the programs can still be pasted.
TEST(NotPastedText, OneProgramIsSingularOthersPlural) {
    struct Case {
        int count;
        bool leftInBuffer;
        const char* text;
    };
    const Case cases[] = {
        {1, false,
         "There is 1 program that was not copy-pasted because it did not fit into the memory "
         "bank."},
        {1, true,
         "There is 1 program that was not copy-pasted because it did not fit into the memory "
         "bank.\nIt is still in memory, so you can paste it into a different location/bank"},
        {2, false,
         "There are 2 programs that were not copy-pasted because they did not fit into the "
         "memory bank."},
        {2, true,
         "There are 2 programs that were not copy-pasted because they did not fit into the "
         "memory bank.\nThey are still in memory, so you can paste them into a different "
         "location/bank"},
        {99, true,
         "There are 99 programs that were not copy-pasted because they did not fit into the "
         "memory bank.\nThey are still in memory, so you can paste them into a different "
         "location/bank"},
    };
    // Streams the count and flag so a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(tolvar_model::NotPastedText(c.count, c.leftInBuffer), c.text)
            << c.count << " " << c.leftInBuffer;
}

}  // namespace
