/*
 * Converts between a control's position and one byte of a dump, according to the field's encoding.
 * A field with bits reads and writes only its bit range inside the byte, and any other field uses
 * the whole byte. Decode and Encode apply this at the field's offset within the dump data.
 */
#include "model/ByteCodec.h"

#include <algorithm>

namespace tolvar_model {

namespace {
unsigned char Store(const ByteField& field, unsigned raw, unsigned char previous) {
    // Put keeps the other bits of the previous byte. A field without bits stores the whole byte,
    // capped at 127, so 200 becomes 127.
    if (field.HasBits()) return field.bits.Put(previous, raw);
    return static_cast<unsigned char>(std::min(raw, 127u));
}
}  // namespace

unsigned RawValue(const ByteField& field, unsigned char byte) {
    return field.HasBits() ? field.bits.Get(byte) : byte;
}

int DecodePosition(const ByteField& field, unsigned char byte) {
    const int raw = static_cast<int>(RawValue(field, byte));
    switch (field.encoding) {
        case Encoding::Index:
        case Encoding::Radio:
        case Encoding::Page:
            // List-like encodings return NoPosition for an out-of-range byte instead of clamping
            // it.
            return raw >= 0 && raw <= field.max ? raw : NoPosition;
        case Encoding::Value:
            return std::clamp(raw, field.min, field.max);
        case Encoding::ValuePlus64:
            // Byte 64 means 0, so 70 decodes to 6 before clamping.
            return std::clamp(raw - 64, field.min, field.max);
        case Encoding::Flag:
            return raw != 0 ? 1 : 0;
    }
    return NoPosition;
}

unsigned char EncodePosition(const ByteField& field, int position, unsigned char previous) {
    switch (field.encoding) {
        case Encoding::Index:
        case Encoding::Radio:
        case Encoding::Page:
            if (position < 0 || position > field.max || position > 127)
                return static_cast<unsigned char>(previous & 0x7F);
            return Store(field, static_cast<unsigned>(position), previous);
        case Encoding::Value:
            // The position is clamped to the field's range first, then to a byte's 0..127.
            return Store(field,
                         static_cast<unsigned>(
                             std::clamp(std::clamp(position, field.min, field.max), 0, 127)),
                         previous);
        case Encoding::ValuePlus64:
            // Position -10 is stored as 54.
            return Store(field,
                         static_cast<unsigned>(
                             std::clamp(std::clamp(position, field.min, field.max) + 64, 0, 127)),
                         previous);
        case Encoding::Flag:
            return Store(field, position != 0 ? 1u : 0u, previous);
    }
    return previous;
}

int Decode(const ByteField& field, const unsigned char* data) {
    return DecodePosition(field, data[field.offset]);
}

void Encode(const ByteField& field, int position, unsigned char* data) {
    // The old byte is read first so a bit field keeps the neighbouring bits.
    data[field.offset] = EncodePosition(field, position, data[field.offset]);
}

}  // namespace tolvar_model
