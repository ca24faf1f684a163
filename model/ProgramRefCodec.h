#pragma once
// Encodings of the editor that the plain field kinds do not cover: program references (a bank
// and a number byte shown as one list item) and the global numbers shown with an offset or a
// sign. Pure functions, both ways, so both directions are tested as tables.

#include "model/ByteCodec.h"

namespace tolvar_model {

// The list item of a program reference: bank 0-2 give bank * 100 + number, bank 3 or 4 a drum
// map at 300 + number. NoPosition when that item is not among the itemCount items.
int ProgramRefPosition(unsigned char bank, unsigned char number, int itemCount);

// Writes the reference of item into bank and number. Items below 300 are sounds; items from
// 300 on are drum maps, stored with bank 4, or with 3 when keepBank3 and the bank held 3. A
// position outside the itemCount items keeps both bytes.
void EncodeProgramRef(int position, int itemCount, bool keepBank3, unsigned char& bank,
                      unsigned char& number);

// A number shown as byte + shift within min..max; bytes past the range show its nearest end.
struct ShiftedNumber {
    int shift;
    int min;
    int max;
    int Position(unsigned char byte) const;
    unsigned char Byte(int position) const;
};

// The global tuning (440 Hz at 64), the initial multi number (1 at 0).
inline constexpr ShiftedNumber TuneNumber{376, 430, 450};
inline constexpr ShiftedNumber MultiNumber{1, 1, 100};

// The mix-in level, -12..12, negative levels as 7-bit two's complement (-1 is 127).
int MixLevelPosition(unsigned char byte);
unsigned char MixLevelByte(int position);

}  // namespace tolvar_model
