// The editor's special encodings: program references over a bank and a number byte, the
// shifted global numbers and the signed mix-in level.
#include <gtest/gtest.h>

#include "model/ProgramRefCodec.h"
#include "tables/Globals.h"

using namespace tolvar_model;

namespace {

// One table row: the bank and number bytes as stored, the item count of the list they index, and
// the list position the codec should give, or NoPosition.
struct RefCase {
    unsigned char bank, number;
    int itemCount;
    int position;
};

TEST(ProgramRefCodec, PositionOfAReference) {
    // The expected positions show banks 0 to 2 holding 100 items each, so 1/5 gives 105, and banks
    // 3 and 4 holding the 20 items from 300 on, so 4/5 gives 305. With 300 items that last range
    // is absent, so 4/0 has no position while 2/99 still gives 299.
    const RefCase cases[] = {
        {0, 0, 320, 0},
        {1, 5, 320, 105},
        {2, 99, 320, 299},
        {4, 5, 320, 305},
        {4, 19, 320, 319},
        {3, 19, 320, 319},  // bank 3 reads as drums
        {4, 20, 320, NoPosition},
        {4, 127, 320, NoPosition},
        {2, 120, 320, NoPosition},
        {5, 0, 320, NoPosition},
        {4, 0, 300, NoPosition},
        {2, 99, 300, 299},
        {127, 127, 320, NoPosition},
    };
    for (const RefCase& c : cases)
        EXPECT_EQ(ProgramRefPosition(c.bank, c.number, c.itemCount), c.position)
            << int(c.bank) << "/" << int(c.number) << " of " << c.itemCount;
}

TEST(ProgramRefCodec, ReferenceOfAnItem) {
    struct Case {
        int position;
        bool keepBank3;
        unsigned char bankBefore;
        unsigned char bank, number;
    };
    // Below 300, bank is position / 100 and number is position % 100, whatever bank held before:
    // 105 gives 1/5. From 300 on, number is position − 300 and bankBefore only decides between 3
    // and 4.
    const Case cases[] = {
        {0, false, 9, 0, 0},   {105, false, 9, 1, 5}, {299, false, 0, 2, 99},
        {302, false, 3, 4, 2},  // parts always write 4
        {302, true, 3, 3, 2},   // the global group keeps a loaded 3
        {302, true, 4, 4, 2},  {302, true, 1, 4, 2},  {319, true, 0, 4, 19},
    };
    for (const Case& c : cases) {
        unsigned char bank = c.bankBefore;
        // A number that was never written would show as 77.
        unsigned char number = 77;
        EncodeProgramRef(c.position, 320, c.keepBank3, bank, number);
        EXPECT_EQ(bank, c.bank) << c.position;
        EXPECT_EQ(number, c.number) << c.position;
    }
}

TEST(ProgramRefCodec, NoItemKeepsBothBytes) {
    // With 300 items, each of these positions, NoPosition included, lies outside the list, so
    // neither byte may change.
    for (int position : {NoPosition, 300, 320, 1000}) {
        unsigned char bank = 4;
        unsigned char number = 25;
        EncodeProgramRef(position, 300, false, bank, number);
        EXPECT_EQ(bank, 4);
        EXPECT_EQ(number, 25);
    }
}

TEST(ProgramRefCodec, ShiftedNumbers) {
    struct Case {
        ShiftedNumber field;
        unsigned char byte;
        int position;
        unsigned char writtenBack;
    };
    // For TuneNumber the expected rows give position = byte + 376 within bytes 54 to 74, so byte 0
    // reads as 430 and writes back as 54. For MultiNumber, position = byte + 1, capped at 100, so
    // 127 reads as 100 and writes back as 99.
    const Case cases[] = {
        {TuneNumber, 64, 440, 64},  {TuneNumber, 54, 430, 54},   {TuneNumber, 74, 450, 74},
        {TuneNumber, 0, 430, 54},   {TuneNumber, 127, 450, 74},  {MultiNumber, 0, 1, 0},
        {MultiNumber, 99, 100, 99}, {MultiNumber, 127, 100, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.field.Position(c.byte), c.position) << int(c.byte);
        EXPECT_EQ(c.field.Byte(c.field.Position(c.byte)), c.writtenBack) << int(c.byte);
    }
    // Byte clamps positions as well: 500 gives the top byte 74, and −5 gives the bottom byte 54.
    EXPECT_EQ(TuneNumber.Byte(500), 74);
    EXPECT_EQ(TuneNumber.Byte(-5), 54);
    EXPECT_EQ(MultiNumber.Byte(0), 0);
}

TEST(ProgramRefCodec, MixLevelIsSevenBitTwosComplement) {
    struct Case {
        unsigned char byte;
        int position;
    };
    // In these rows, bytes up to 63 read as positive and capped at 12, so 13 and 63 give 12. Bytes
    // from 64 read as byte − 128, floored at −12: 127 gives −1, 116 gives −12, and 64 also gives
    // −12.
    const Case cases[] = {{0, 0},   {12, 12}, {127, -1}, {116, -12},
                          {13, 12}, {63, 12}, {64, -12}, {115, -12}};
    for (const Case& c : cases) EXPECT_EQ(MixLevelPosition(c.byte), c.position) << int(c.byte);
    // Every level from −12 to 12 must encode to a 7-bit byte that decodes back to the same level.
    for (int level = -12; level <= 12; ++level) {
        const unsigned char byte = MixLevelByte(level);
        EXPECT_LT(byte, 128);
        EXPECT_EQ(MixLevelPosition(byte), level);
    }
    EXPECT_EQ(MixLevelByte(-1), 127);
    EXPECT_EQ(MixLevelByte(-12), 116);
    // Levels past ±12 clamp before they are encoded, so −40 gives the byte for −12.
    EXPECT_EQ(MixLevelByte(-40), 116);
    EXPECT_EQ(MixLevelByte(40), 12);
}

}  // namespace
