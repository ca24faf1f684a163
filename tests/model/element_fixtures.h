#pragma once
// Byte-level fixtures for element and memory-image tests: records and single-program files
// built here, independently of the code under test.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/MidiPort.h"

namespace fixtures {

using Bytes = std::vector<unsigned char>;

inline void AppendInt32(Bytes& out, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(u >> shift));
}

// int32 type, int32 length, data (little-endian).
inline Bytes Record(int32_t type, int32_t length, const Bytes& data) {
    Bytes out;
    AppendInt32(out, type);
    AppendInt32(out, length);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes Record(int32_t type, const Bytes& data) {
    return Record(type, static_cast<int32_t>(data.size()), data);
}

// A single-program file: 32 header bytes, int32 1, int32 0, then the record.
inline Bytes ProgramFile(const Bytes& record, unsigned char headerFill = 'H') {
    Bytes out(32, headerFill);
    AppendInt32(out, 1);
    AppendInt32(out, 0);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline Bytes ReadFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

// 7-bit bytes that differ from position to position and from seed to seed.
inline Bytes Pattern(size_t size, unsigned seed) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>((i * 7 + seed * 13 + 1) & 0x7F);
    return out;
}

// Writes text into bytes from offset, as the instrument stores names (no terminator).
inline void PutText(Bytes& bytes, size_t offset, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        bytes[offset + i] = static_cast<unsigned char>(text[i]);
}

}  // namespace fixtures
