// Sound import from MIDI and SysEx files: only real sound dumps are taken, in file order and
// without overlapping; each found sound is exactly its dump's 383 data bytes, all 7-bit.
#include <cstring>

#include "model/ProgramFiles.h"
#include "model/ravadEGlobal.h"
#include "tests/fuzz/file_reader_model.h"
#include "tests/model/file_fixtures.h"

using namespace fuzz_model;

namespace {

// A dump header (F0, an optional length of up to 4 bytes, 3E 10 dd 10 bb nn) ends right
// before data + at.
bool HeaderBefore(const uint8_t* data, size_t at) {
    if (at < 7) return false;
    const uint8_t* h = data + at - 6;
    if (h[0] != 0x3E || h[1] != 0x10 || h[3] != 0x10) return false;
    // F0 directly, or F0 then a variable-length quantity whose last byte has bit 7 clear.
    size_t p = at - 7;
    if (data[p] == 0xF0) return true;
    if (data[p] & 0x80) return false;
    for (int n = 1; n <= 4 && p > 0; ++n) {
        --p;
        if (data[p] == 0xF0) return true;
        if (!(data[p] & 0x80)) return false;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto found = tolvar_model::FindSoundDumps(data, size);
    size_t from = 0;
    for (const MidiMsg& sound : found) {
        Check(sound.size() == 383);
        for (unsigned char c : sound) Check(c < 0x80);
        // The next place in the file, behind the previous dump, where these bytes stand after
        // a dump header.
        bool placed = false;
        for (size_t at = from; !placed && at + 383 <= size; ++at) {
            if (std::memcmp(data + at, sound.data(), 383) == 0 && HeaderBefore(data, at)) {
                from = at + 383;
                placed = true;
            }
        }
        Check(placed);
    }
    // A single-sound import takes the first one and nothing else.
    RavadESound target(nullptr);
    const Bytes before = target.Data();
    if (!found.empty()) target.SetData(found.front());
    Check(target.Data() == (found.empty() ? before : found.front()));
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace fixtures;
    const Bytes a = Pattern(383, 1), b = Pattern(383, 2);
    Bytes syx = Dump(0x10, a, 1, 5);
    Append(syx, Dump(0x11, Pattern(384, 3)));
    Append(syx, Dump(0x10, b));
    seeds.Add(syx);
    seeds.Add(
        MidiFile({{0x90, 60, 100}, Dump(0x10, a), Dump(0x12, Pattern(384, 4)), Dump(0x10, b)}));
    Bytes cut = Dump(0x10, a);
    cut.resize(cut.size() - 3);
    seeds.Add(cut);
}
