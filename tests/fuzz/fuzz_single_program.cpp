// Single-program files: the record at offset 40 loads or nothing changes.
#include <cstdio>

#include "model/ProgramFiles.h"
#include "tests/fuzz/file_reader_model.h"

using namespace fuzz_model;

namespace {

template <class Program>
void Run(const uint8_t* data, size_t size, int type) {
    Program target(nullptr);
    // Filler with seed 1 gives known 7-bit data, so a refused record that still changes the target
    // shows up.
    target.SetData(Filler(Program::DataSize, 1));
    const Bytes before = target.Data();
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    tolvar_model::ReadSingleProgramFile(file, target);
    std::fclose(file);
    // The record sits at offset 40. AfterRecord keeps before when the file is too short or the
    // type or length word differs, and otherwise expects the data fitted to 7 bits.
    Check(target.Data() == AfterRecord(data, size, 40, type, Program::DataSize, before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Run<RavadESound>(data, size, 0);
    Run<RavadEMulti>(data, size, 1);
    Run<RavadEDrums>(data, size, 2);
    return 0;
}
