#pragma once
// Program, bank and whole-memory files and MIDI/SysEx files, built byte by byte from literal
// offsets and sizes, independently of the code under test.

#include <string>
#include <vector>

#include "tests/model/element_fixtures.h"

namespace fixtures {

// A type text in a zero-filled field of width bytes, then int32 1 and int32 0.
inline Bytes FileHeader(const std::string& typeText, size_t width) {
    Bytes out(width, 0);
    for (size_t i = 0; i < typeText.size(); ++i) out[i] = static_cast<unsigned char>(typeText[i]);
    AppendInt32(out, 1);
    AppendInt32(out, 0);
    return out;
}

inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// type 0 sound (383 bytes), 1 multi, 2 drum map (384 bytes).
inline size_t DataSizeOf(int type) {
    return type == 0 ? 383u : 384u;
}

inline Bytes SingleFile(int type, const Bytes& data) {
    static const char* texts[] = {"ravadE Sound", "ravadE Multi", "ravadE Drums"};
    Bytes out = FileHeader(texts[type], 32);
    Append(out, Record(type, data));
    return out;
}

// Header, bank, count, then one record per data block.
inline Bytes BankFile(int type, int32_t bank, int32_t count, const std::vector<Bytes>& datas) {
    static const char* texts[] = {"ravadE Sound Bank", "ravadE Multi Bank", "ravadE Drums Bank"};
    Bytes out = FileHeader(texts[type], 256);
    AppendInt32(out, bank);
    AppendInt32(out, count);
    for (const Bytes& d : datas) Append(out, Record(type, d));
    return out;
}

inline Bytes AllFile(const Bytes& globals, const std::vector<Bytes>& sounds,
                     const std::vector<Bytes>& multis, const std::vector<Bytes>& drums) {
    Bytes out = FileHeader("ravadE All", 256);
    Append(out, globals);
    for (const Bytes& d : sounds) Append(out, Record(0, d));
    for (const Bytes& d : multis) Append(out, Record(1, d));
    for (const Bytes& d : drums) Append(out, Record(2, d));
    return out;
}

// count data blocks of type, each with its own pattern.
inline std::vector<Bytes> Datas(int type, int count, unsigned seed) {
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) out.push_back(Pattern(DataSizeOf(type), seed + unsigned(i)));
    return out;
}

// F0 3E 10 <device> <id> <bank> <number> data <checksum> F7, as the instrument sends it.
inline Bytes Dump(unsigned char id, const Bytes& data, unsigned char bank = 0,
                  unsigned char number = 0, unsigned char device = 0) {
    Bytes out{0xF0, 0x3E, 0x10, device, id, bank, number};
    Append(out, data);
    unsigned sum = 0;
    for (size_t i = 4; i < out.size(); ++i) sum += out[i];
    out.push_back(static_cast<unsigned char>(sum & 0x7F));
    out.push_back(0xF7);
    return out;
}

// A standard MIDI file with one track holding the given messages: SysEx messages as F0
// events (F0, variable-length size, the rest), others as they are, each after delta time 0.
inline Bytes MidiFile(const std::vector<Bytes>& messages) {
    Bytes track;
    for (const Bytes& m : messages) {
        track.push_back(0x00);
        if (!m.empty() && m[0] == 0xF0) {
            const size_t len = m.size() - 1;
            track.push_back(0xF0);
            Bytes vlq{static_cast<unsigned char>(len & 0x7F)};
            for (size_t v = len >> 7; v; v >>= 7)
                vlq.insert(vlq.begin(), static_cast<unsigned char>(0x80 | (v & 0x7F)));
            Append(track, vlq);
            track.insert(track.end(), m.begin() + 1, m.end());
        } else {
            Append(track, m);
        }
    }
    Append(track, {0x00, 0xFF, 0x2F, 0x00});
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    const uint32_t n = static_cast<uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(n >> shift));
    Append(out, track);
    return out;
}

}  // namespace fixtures
