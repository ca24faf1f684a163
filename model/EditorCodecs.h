#pragma once
// The editor's special cases of byte encoding, beside the plain encodings of ByteCodec.h:
// each is a pair of pure functions (byte to position, position to byte) so that both
// directions are tested as tables. As in ByteCodec, NoPosition means the control shows
// nothing, and a NoPosition (or any position the control cannot have) keeps the byte.

#include <string>

#include "model/ByteCodec.h"

namespace tolvar_model {

// Oscillator octave: item k is stored as 16 + 12 * k (9 items, 128' to 1/2'); a byte selects
// (byte - 16) / 12 truncated toward zero, so 5..15 still select the first item.
inline constexpr int OctaveItemCount = 9;
int OctaveItem(unsigned char byte);
unsigned char OctaveByte(int item, unsigned char previous);

// LFO speed: free-running, the list index is the byte; clocked, item k is stored as 2 * k
// (64 items), and a byte selects byte / 2.
inline constexpr int FreeSpeedCount = 128;
inline constexpr int ClockedSpeedCount = 64;
int LfoSpeedItem(unsigned char byte, bool clocked);
unsigned char LfoSpeedByte(int item, bool clocked, unsigned char previous);

// Portamento mode: items 0-2 are their bytes; item 3 ("Fingd gliss.") is stored as 4. A byte
// of 3 also selects item 3 (and so is written back as 4).
inline constexpr int PortaModeCount = 4;
int PortaModeItem(unsigned char byte);
unsigned char PortaModeByte(int item, unsigned char previous);

// Bytes whose unused middle bits are written as zero whenever the field beside them is
// collected: the poly mode (bit 0; bits 1-3 zero) and the envelope mode (bits 0-2; bits 3-4
// zero). With NoPosition the field keeps its previous bits.
unsigned char PolyModeByte(int item, unsigned char previous);
unsigned char EnvModeByte(int item, unsigned char previous);

// Name and category texts typed by the user: printable ASCII is kept, anything else becomes
// '?', since the bytes travel as 7-bit data and are shown Latin-1-decoded.
std::string PrintableAscii(const std::u32string& text);

}  // namespace tolvar_model
