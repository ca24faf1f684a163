// Single-program files: the record at offset 40 loads or nothing changes.
#include <cstdio>

#include "model/ProgramFiles.h"
#include "tests/fuzz/file_reader_model.h"
#include "tests/model/file_fixtures.h"

using namespace fuzz_model;

namespace {

template <class Program>
void Run(const uint8_t* data, size_t size, int type) {
    // A fresh program with its block filled from Filler gives a known starting state, so any
    // change the reader makes shows in the comparison below.
    Program target(nullptr);
    target.SetData(Filler(Program::DataSize, 1));
    const Bytes before = target.Data();
    // fmemopen wants a non-const buffer, but the "rb" mode only reads it.
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    tolvar_model::ReadSingleProgramFile(file, target);
    std::fclose(file);
    Check(target.Data() == AfterRecord(data, size, 40, type, Program::DataSize, before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input is skipped, since fmemopen may refuse a zero-size buffer.
    if (size == 0) return 0;
    // The same bytes are read once per program type, numbered 0, 1 and 2.
    Run<RavadESound>(data, size, 0);
    Run<RavadEMulti>(data, size, 1);
    Run<RavadEDrums>(data, size, 2);
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace fixtures;
    for (int type = 0; type < 3; ++type) {
        const Bytes good = SingleFile(type, Pattern(DataSizeOf(type), 3));
        seeds.Add(good);
        // One byte short of a good file.
        seeds.Add(Bytes(good.begin(), good.end() - 1));
        Bytes high = good;
        // Sets bit 7 on every ninth byte from offset 48.
        for (size_t i = 48; i < high.size(); i += 9) high[i] |= 0x80;
        seeds.Add(high);
    }
}
