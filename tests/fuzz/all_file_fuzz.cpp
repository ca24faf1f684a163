// Whole-memory files: the global bytes all or nothing (7-bit, and only before a sound record),
// then each record at its own offset, loading or changing nothing.
#include <cstdio>
#include <vector>

#include "model/ProgramFiles.h"
#include "tests/fuzz/file_reader_model.h"
#include "tests/model/file_fixtures.h"

using namespace fuzz_model;

namespace {

template <class Program>
std::vector<Program> Fresh(int count, unsigned seed) {
    std::vector<Program> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(nullptr);
        out.back().SetData(Filler(Program::DataSize, seed + unsigned(i)));
    }
    return out;
}

// Checks each program against its record, then puts back what the file changed.
template <class Program>
void CheckRecords(const uint8_t* data, size_t size, size_t offset, int type,
                  std::vector<Program>& after, const std::vector<Program>& before) {
    for (size_t i = 0; i < after.size(); ++i) {
        Check(HoldsAfterRecord(after[i].Data(), data, size, offset + i * (8 + Program::DataSize),
                               type, Program::DataSize, before[i].Data()));
        if (after[i].Data() != before[i].Data()) after[i] = before[i];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const auto sounds0 = Fresh<RavadESound>(300, 0);
    static const auto multis0 = Fresh<RavadEMulti>(100, 300);
    static const auto drums0 = Fresh<RavadEDrums>(20, 400);
    // Kept between runs; each run puts back what it changed.
    static auto sounds = sounds0;
    static auto multis = multis0;
    static auto drums = drums0;
    const Bytes globals0 = Filler(200, 9);
    Bytes globals = globals0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    tolvar_model::ReadAllFile(file, globals.data(), sounds.data(), multis.data(), drums.data());
    std::fclose(file);
    // The global bytes count only when a sound record (type 0, 383 bytes) follows them.
    auto int32At = [data](size_t at) {
        return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
               static_cast<uint32_t>(data[at + 2]) << 16 |
               static_cast<uint32_t>(data[at + 3]) << 24;
    };
    const bool soundsFollow = size >= 472 && int32At(464) == 0 && int32At(468) == 383;
    Bytes expected = globals0;
    if (soundsFollow)
        for (size_t i = 0; i < 200; ++i) expected[i] = data[264 + i] < 0x80 ? data[264 + i] : 0x7F;
    Check(globals == expected);
    CheckRecords(data, size, 464, 0, sounds, sounds0);
    CheckRecords(data, size, 117764, 1, multis, multis0);
    CheckRecords(data, size, 156964, 2, drums, drums0);
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace fixtures;
    const Bytes good =
        AllFile(Pattern(200, 1), Datas(0, 300, 2), Datas(1, 100, 3), Datas(2, 20, 4));
    seeds.Add(good);
    Bytes damaged = good;
    damaged[464 + 391 * 3] = 1;
    damaged[300] = 0xC0;
    damaged.resize(117764 + 392 * 10 + 17);
    seeds.Add(damaged);
    seeds.Add(Bytes(good.begin(), good.begin() + 400));
}
