#pragma once
// An independent model of what a program file may change: a record read at a fixed offset
// either replaces its program's data (fitted to the instrument: a data byte above 127 becomes
// 127, a name or category byte above 127 becomes '?') or, when it is damaged, changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"

namespace fuzz_model {

using Bytes = std::vector<unsigned char>;

inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline bool InText(int type, size_t i) {
    switch (type) {
        case 0:
            return i >= 363 && i < 383;  // name and category
        case 1:
            return i >= 16 && i < 32;
        default:
            return i >= 368 && i < 384;
    }
}

// The data a program of type (data length len) holds after its record at offset was read.
inline Bytes AfterRecord(const uint8_t* data, size_t size, size_t offset, int type, size_t len,
                         const Bytes& before) {
    if (offset > size || size - offset < 8 + len) return before;
    if (Le32(data + offset) != uint32_t(type) || Le32(data + offset + 4) != uint32_t(len))
        return before;
    Bytes out(data + offset + 8, data + offset + 8 + len);
    for (size_t i = 0; i < len; ++i)
        if (out[i] >= 0x80) out[i] = InText(type, i) ? '?' : 0x7F;
    return out;
}

// The same as actual == AfterRecord(...), without building the expected bytes.
inline bool HoldsAfterRecord(const Bytes& actual, const uint8_t* data, size_t size, size_t offset,
                             int type, size_t len, const Bytes& before) {
    if (offset > size || size - offset < 8 + len || Le32(data + offset) != uint32_t(type) ||
        Le32(data + offset + 4) != uint32_t(len))
        return actual == before;
    if (actual.size() != len) return false;
    const uint8_t* d = data + offset + 8;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char expected = d[i] < 0x80 ? d[i] : InText(type, i) ? '?' : 0x7F;
        if (actual[i] != expected) return false;
    }
    return true;
}

inline void Check(bool condition) {
    tolvar_fuzz::Check(condition, "a damaged file changed more than the damaged programs");
}

// 7-bit bytes that differ between programs, so that a wrong write shows.
inline Bytes Filler(size_t len, unsigned seed) {
    Bytes out(len);
    for (size_t i = 0; i < len; ++i)
        out[i] = static_cast<unsigned char>((i * 5 + seed * 11 + 3) & 0x7F);
    return out;
}

}  // namespace fuzz_model
