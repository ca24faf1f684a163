// Bank files: min(count, bank size) records, each at its own offset, each loading or changing
// nothing; a negative count loads nothing and nothing past the bank is ever written.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/ProgramFiles.h"
#include "tests/fuzz/file_reader_model.h"

using namespace fuzz_model;

namespace {

template <class Program>
void Run(const uint8_t* data, size_t size, int type, int bankSize) {
    // Two programs behind the bank stand for the rest of the memory image.
    std::vector<Program> programs;
    std::vector<Bytes> before;
    for (int i = 0; i < bankSize + 2; ++i) {
        programs.emplace_back(nullptr);
        programs.back().SetData(Filler(Program::DataSize, unsigned(i)));
        before.push_back(programs.back().Data());
    }
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    tolvar_model::ReadBankFile(file, programs.data(), bankSize);
    std::fclose(file);
    const int32_t count = size >= 272 ? static_cast<int32_t>(Le32(data + 268)) : 0;
    const size_t record = 8 + Program::DataSize;
    for (int i = 0; i < bankSize + 2; ++i) {
        const bool read = i < bankSize && i < count;
        const Bytes expected = read ? AfterRecord(data, size, 272 + size_t(i) * record, type,
                                                  Program::DataSize, before[size_t(i)])
                                    : before[size_t(i)];
        Check(programs[size_t(i)].Data() == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Run<RavadESound>(data, size, 0, 100);
    Run<RavadEMulti>(data, size, 1, 100);
    Run<RavadEDrums>(data, size, 2, 20);
    return 0;
}
