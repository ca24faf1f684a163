/*
 * Converts between the bytes the instrument stores and the values the editor shows. It covers a
 * program reference's bank and number bytes as one list item, offset numbers through
 * ShiftedNumber, and the signed mix level.
 */
#include "model/ProgramRefCodec.h"

#include <algorithm>

#include "tables/Globals.h"

namespace tolvar_model {

namespace {
constexpr unsigned char DrumBank = 4;
constexpr unsigned char OldDrumBank = 3;
}  // namespace

int ProgramRefPosition(unsigned char bank, unsigned char number, int itemCount) {
    // Bank 3 reads as a drum map too: 3 * 100 + number is the drum map's item.
    const int item = BankNumToIndex(bank, number);
    return item >= 0 && item < itemCount ? item : NoPosition;
}

void EncodeProgramRef(int position, int itemCount, bool keepBank3, unsigned char& bank,
                      unsigned char& number) {
    if (position < 0 || position >= itemCount) return;
    unsigned char newBank = 0;
    unsigned char newNumber = 0;
    if (!IndexToBankNum(static_cast<unsigned>(position), newBank, newNumber)) return;
    // A reference already stored on bank 3 stays on bank 3, so loading and saving it changes
    // nothing: bank 3, number 5 at position 305 is written back as 3/5.
    if (newBank == DrumBank && keepBank3 && bank == OldDrumBank) newBank = OldDrumBank;
    bank = newBank;
    number = newNumber;
}

int ShiftedNumber::Position(unsigned char byte) const {
    return std::clamp(byte + shift, min, max);
}

unsigned char ShiftedNumber::Byte(int position) const {
    // With TuneNumber, 440 gives byte 64 and 430 gives 54.
    return static_cast<unsigned char>(std::clamp(std::clamp(position, min, max) - shift, 0, 127));
}

int MixLevelPosition(unsigned char byte) {
    // Bytes 64..127 are negative: 127 gives -1 and 116 gives -12. Byte 64 gives -64, which clamps
    // to -12.
    const int level = byte >= 64 ? byte - 128 : byte;
    return std::clamp(level, -12, 12);
}

unsigned char MixLevelByte(int position) {
    const int level = std::clamp(position, -12, 12);
    return static_cast<unsigned char>(level < 0 ? level + 128 : level);
}

}  // namespace tolvar_model
