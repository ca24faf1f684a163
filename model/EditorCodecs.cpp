/*
 * Each function converts one special control between a data byte and its list position. A position
 * the control cannot have returns the previous byte, or only its kept bits, so the caller can
 * always store the result.
 */
#include "model/EditorCodecs.h"

#include "model/DataLayouts.h"

namespace tolvar_model {

int OctaveItem(unsigned char byte) {
    // Byte 5 gives -11 / 12 = 0, which is item 0. Byte 4 gives -1, which shows nothing. Byte 123
    // gives item 8, and byte 124 gives 9, which is past the last item.
    const int item = (static_cast<int>(byte) - 16) / 12;  // C++ division truncates toward zero
    return item >= 0 && item < OctaveItemCount ? item : NoPosition;
}

unsigned char OctaveByte(int item, unsigned char previous) {
    if (item < 0 || item >= OctaveItemCount) return previous;
    return static_cast<unsigned char>(16 + 12 * item);
}

int LfoSpeedItem(unsigned char byte, bool clocked) {
    // A byte with bit 7 set shows nothing. A clocked byte of 9 selects item 4, and writing item 4
    // back stores 8.
    if (byte > 127) return NoPosition;
    return clocked ? byte / 2 : byte;
}

unsigned char LfoSpeedByte(int item, bool clocked, unsigned char previous) {
    const int count = clocked ? ClockedSpeedCount : FreeSpeedCount;
    if (item < 0 || item >= count) return previous;
    return static_cast<unsigned char>(clocked ? 2 * item : item);
}

int PortaModeItem(unsigned char byte) {
    if (byte == 4) return 3;
    return byte < PortaModeCount ? byte : NoPosition;
}

unsigned char PortaModeByte(int item, unsigned char previous) {
    if (item < 0 || item >= PortaModeCount) return previous;
    return static_cast<unsigned char>(item == 3 ? 4 : item);
}

unsigned char PolyModeByte(int item, unsigned char previous) {
    // The mask 0x71 clears bits 1-3 and bit 7 even when the item is out of range.
    const unsigned char kept = previous & 0x71;  // unison count and poly bit
    if (item < 0 || item > 1) return kept;
    return SoundData::PolyMode.Put(kept, static_cast<unsigned>(item));
}

unsigned char EnvModeByte(int item, unsigned char previous) {
    const unsigned char kept = previous & 0x67;  // trigger and mode bits
    if (item < 0 || item > 4) return kept;
    return EnvelopeBlock::EnvMode.Put(kept, static_cast<unsigned>(item));
}

std::string PrintableAscii(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace tolvar_model
