/*
 * Reads and writes a 32-bit integer as four bytes, lowest first. The bytes are assembled and split
 * through uint32_t, and a cast carries the sign, so no signed value is ever shifted.
 */
#include "model/FileInts.h"

namespace tolvar_model {

bool ReadInt32(FILE* file, int32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, sizeof b, file) != sizeof b) return false;
    const uint32_t u =
        uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    value = static_cast<int32_t>(u);
    return true;
}

bool WriteInt32(FILE* file, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    return std::fwrite(b, 1, sizeof b, file) == sizeof b;
}

}  // namespace tolvar_model
