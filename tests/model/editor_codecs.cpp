// The editor's special encodings as tables of byte, position and the byte written back.
#include <gtest/gtest.h>

#include "model/EditorCodecs.h"

using namespace tolvar_model;

namespace {

// One row for the editor codecs: a stored byte, the position its Item function gives, and what its
// Byte function writes for that position over the same byte.
struct Case {
    int byte;
    int position;
    int writtenBack;  // collect of that position over the same byte
};

TEST(EditorCodecs, Octave) {
    // Positions are written as 16 + 12 × position: 0 gives 16, 4 gives 64 and 8 gives 112. Bytes
    // 70 and 123 show 4 and 8 but are written back as 64 and 112. Bytes 0, 4, 124 and 127 show
    // nothing and are kept.
    const Case cases[] = {
        {64, 4, 64},        {70, 4, 64},           {5, 0, 16},    {4, NoPosition, 4},
        {16, 0, 16},        {112, 8, 112},         {123, 8, 112}, {124, NoPosition, 124},
        {0, NoPosition, 0}, {127, NoPosition, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(OctaveItem(static_cast<unsigned char>(c.byte)), c.position);
        EXPECT_EQ(OctaveByte(c.position, static_cast<unsigned char>(c.byte)), c.writtenBack);
    }
    // Position 9 is past the last position, 8, so byte 33 is kept.
    EXPECT_EQ(OctaveByte(9, 33), 33);
}

TEST(EditorCodecs, LfoSpeed) {
    // When the flag is true, the item is the byte halved (7 gives 3, 127 gives 63) and the byte is
    // the position doubled (3 gives 6, 63 gives 126). Position 64 is out of range and keeps 9.
    // When the flag is false, values pass through unchanged up to 127.
    EXPECT_EQ(LfoSpeedItem(7, true), 3);
    EXPECT_EQ(LfoSpeedByte(3, true, 7), 6);
    EXPECT_EQ(LfoSpeedItem(7, false), 7);
    EXPECT_EQ(LfoSpeedByte(7, false, 0), 7);
    EXPECT_EQ(LfoSpeedItem(127, true), 63);
    EXPECT_EQ(LfoSpeedByte(63, true, 0), 126);
    EXPECT_EQ(LfoSpeedByte(64, true, 9), 9);
    EXPECT_EQ(LfoSpeedByte(NoPosition, false, 9), 9);
    EXPECT_EQ(LfoSpeedByte(127, false, 9), 127);
}

TEST(EditorCodecs, PortaMode) {
    // Bytes 3 and 4 both show position 3, which is written back as 4. Anything from 5 upward keeps
    // its byte.
    const Case cases[] = {{0, 0, 0},
                          {1, 1, 1},
                          {2, 2, 2},
                          {3, 3, 4},
                          {4, 3, 4},
                          {5, NoPosition, 5},
                          {127, NoPosition, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(PortaModeItem(static_cast<unsigned char>(c.byte)), c.position);
        EXPECT_EQ(PortaModeByte(c.position, static_cast<unsigned char>(c.byte)), c.writtenBack);
    }
}

TEST(EditorCodecs, MiddleBitsWrittenAsZero) {
    // PolyModeByte clears bits 1 to 3 and writes the position in bit 0. So 0x5E with 1 gives 0x51,
    // and with NoPosition 0x5F keeps bit 0 and also gives 0x51. EnvModeByte clears 0x18 and puts
    // the mode in the low 3 bits, so 0x39 with 1 gives 0x21.
    EXPECT_EQ(PolyModeByte(1, 0x5E), 0x51);
    EXPECT_EQ(PolyModeByte(0, 0x21), 0x20);
    EXPECT_EQ(PolyModeByte(NoPosition, 0x5F), 0x51);
    EXPECT_EQ(EnvModeByte(1, 0x39), 0x21);
    EXPECT_EQ(EnvModeByte(4, 0x7F), 0x64);
    EXPECT_EQ(EnvModeByte(NoPosition, 0x7F), 0x67);  // mode 7 kept, bits 3-4 cleared
}

TEST(EditorCodecs, PrintableAscii) {
    // Tab and each non-ASCII code point become '?'. The second string has ü, ß, a tab and €, so
    // four characters are replaced.
    EXPECT_EQ(PrintableAscii(U"Bass 01~"), "Bass 01~");
    EXPECT_EQ(PrintableAscii(U"Gr\u00fc\u00dfe\t\u20ac"), "Gr??e??");
    EXPECT_EQ(PrintableAscii(U""), "");
}

}  // namespace
