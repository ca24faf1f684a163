// Each encoding both ways, with the edges: positions a control cannot show, values past a
// range, bit fields beside other bits, and bit 7 never set.
#include <gtest/gtest.h>

#include "model/ByteCodec.h"

using namespace tolvar_model;

namespace {

// One row of the decode table: the field, the byte as stored, and the position the control must
// show. NoPosition marks a byte the control cannot show.
struct DecodeCase {
    ByteField field;
    unsigned char byte;
    int position;
};

// An empty fixture over DecodeCase, so each row of the table runs and fails as its own test.
class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, ByteToPosition) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodePosition(c.field, c.byte), c.position);
}

// The rows read the first value as the mask and the second as the shift. With Low3, 0x7B & 0x07
// gives 3. With High2, 0x20 & 0x30 is 0x20, and shifting it right by 4 gives 2.
constexpr BitField Low3{0x07, 0};
constexpr BitField High2{0x30, 4};

// Worked rows. Plus64Field subtracts 64 and then clamps, so 100 becomes 36 and is clamped to 12,
// and 3 becomes -61 and is clamped to -12. ValueField clamps 120 to 99, and clamps 0 to its
// minimum of 1. FlagField maps any nonzero byte to 1. In a bit field, 0x7F & 0x07 is 7, which is
// past the 5 items and so shows NoPosition. For High2, 0x30 gives 3, which clamps to the value
// maximum of 2.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeTable,
    testing::Values(
        DecodeCase{IndexField(0, 4), 0, 0}, DecodeCase{IndexField(0, 4), 3, 3},
        DecodeCase{IndexField(0, 4), 4, NoPosition}, DecodeCase{IndexField(0, 4), 127, NoPosition},
        DecodeCase{RadioField(0, 2), 1, 1}, DecodeCase{RadioField(0, 2), 2, NoPosition},
        DecodeCase{PageField(0, 7), 6, 6}, DecodeCase{PageField(0, 7), 7, NoPosition},
        DecodeCase{ValueField(0, 0, 99), 50, 50}, DecodeCase{ValueField(0, 0, 99), 120, 99},
        DecodeCase{ValueField(0, 1, 16), 0, 1}, DecodeCase{Plus64Field(0, -64, 63), 0, -64},
        DecodeCase{Plus64Field(0, -64, 63), 64, 0}, DecodeCase{Plus64Field(0, -64, 63), 127, 63},
        DecodeCase{Plus64Field(0, -12, 12), 100, 12}, DecodeCase{Plus64Field(0, -12, 12), 3, -12},
        DecodeCase{FlagField(0), 0, 0}, DecodeCase{FlagField(0), 1, 1},
        DecodeCase{FlagField(0), 7, 1}, DecodeCase{OnBits(IndexField(0, 5), Low3), 0x7B, 3},
        DecodeCase{OnBits(IndexField(0, 5), Low3), 0x7F, NoPosition},
        DecodeCase{OnBits(FlagField(0), High2), 0x20, 1},
        DecodeCase{OnBits(ValueField(0, 0, 2), High2), 0x30, 2}));

// previous is the byte already stored. Rows that write nothing expect it back unchanged, apart
// from bit 7.
struct EncodeCase {
    ByteField field;
    int position;
    unsigned char previous;
    unsigned char expected;
};

class EncodeTable : public testing::TestWithParam<EncodeCase> {};

// Each encoded byte is checked against 0x80 as well as against the expected value, so no row may
// leave bit 7 set.
TEST_P(EncodeTable, PositionToByte) {
    const EncodeCase& c = GetParam();
    const unsigned char got = EncodePosition(c.field, c.position, c.previous);
    EXPECT_EQ(got, c.expected);
    EXPECT_LT(got, 0x80);
}

// Worked rows. Plus64 adds 64, so -64 gives 0, 0 gives 64, and 999 clamps to 63 and gives 127.
// Index 4 of 4 items is out of range and keeps 9. For the bit fields, 4 over 0x78 gives (0x78 &
// ~0x07) | 4 = 0x7C. A flag of 1 over 0x4F sets bit 4 and gives 0x5F. A flag of 0 over 0x7F clears
// 0x30 and gives 0x4F. Position 1 over 0xF8 gives 0xF9, and with bit 7 cleared that is 0x79.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodeTable,
    testing::Values(
        EncodeCase{IndexField(0, 4), 2, 9, 2},
        // a list showing nothing keeps the byte, never writes 0xFF
        EncodeCase{IndexField(0, 4), NoPosition, 9, 9}, EncodeCase{IndexField(0, 4), 4, 9, 9},
        EncodeCase{RadioField(0, 3), NoPosition, 2, 2}, EncodeCase{PageField(0, 11), 10, 0, 10},
        EncodeCase{ValueField(0, 0, 127), 127, 0, 127},
        EncodeCase{ValueField(0, 0, 99), 200, 0, 99}, EncodeCase{ValueField(0, 1, 16), -5, 0, 1},
        EncodeCase{Plus64Field(0, -64, 63), -64, 5, 0},
        EncodeCase{Plus64Field(0, -64, 63), 63, 5, 127},
        EncodeCase{Plus64Field(0, -64, 63), 0, 5, 64},
        EncodeCase{Plus64Field(0, -64, 63), 999, 5, 127}, EncodeCase{FlagField(0), 1, 7, 1},
        EncodeCase{FlagField(0), 0, 7, 0}, EncodeCase{FlagField(0), 5, 0, 1},
        // bit fields keep the other bits and the field's own bits when nothing shows
        EncodeCase{OnBits(IndexField(0, 5), Low3), 4, 0x78, 0x7C},
        EncodeCase{OnBits(IndexField(0, 5), Low3), NoPosition, 0x7B, 0x7B},
        EncodeCase{OnBits(FlagField(0), High2), 1, 0x4F, 0x5F},
        EncodeCase{OnBits(FlagField(0), High2), 0, 0x7F, 0x4F},
        // bit 7 of a stray previous byte is cleared by a bit field write
        EncodeCase{OnBits(IndexField(0, 5), Low3), 1, 0xF8, 0x79},
        // ... and by a list showing nothing, which keeps every other bit (bit 3 of a length)
        EncodeCase{IndexField(0, 4), NoPosition, 0xC9, 0x49},
        EncodeCase{OnBits(IndexField(0, 8), ArpPatternBlock::LengthClearingBit3), NoPosition, 0xAD,
                   0x2D},
        EncodeCase{OnBits(IndexField(0, 8), ArpPatternBlock::LengthClearingBit3), 2, 0x0D, 0x25}));

// The first argument of a field is its offset into the block. Encode and Decode at offset 2 must
// leave bytes 0, 1 and 3 as they were.
TEST(ByteCodec, BlockHelpersTouchOnlyTheirOffset) {
    unsigned char block[4] = {1, 2, 3, 4};
    Encode(ValueField(2, 0, 127), 77, block);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], 2);
    EXPECT_EQ(block[2], 77);
    EXPECT_EQ(block[3], 4);
    EXPECT_EQ(Decode(ValueField(2, 0, 127), block), 77);
}

// Each of these fields can show all 128 bytes. For b from 1 to 127, a decode to NoPosition would
// keep the previous 0 and fail the check, so each such byte must map to a position and back to
// itself.
TEST(ByteCodec, RoundTripOfEveryShowableByte) {
    const ByteField fields[] = {IndexField(0, 128), ValueField(0, 0, 127), Plus64Field(0, -64, 63),
                                RadioField(0, 128), PageField(0, 128)};
    for (const ByteField& f : fields)
        for (int b = 0; b < 128; ++b)
            EXPECT_EQ(EncodePosition(f, DecodePosition(f, static_cast<unsigned char>(b)), 0), b);
}

}  // namespace
