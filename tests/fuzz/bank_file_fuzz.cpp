// Bank files: min(count, bank size) records, each at its own offset, each loading or changing
// nothing; a negative count loads nothing and nothing past the bank is ever written.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/ProgramFiles.h"
#include "tests/fuzz/file_reader_model.h"
#include "tests/model/file_fixtures.h"

using namespace fuzz_model;

namespace {

// Two programs behind the bank stand for the rest of the memory image.
template <class Program>
const std::vector<Program>& Pristine(int bankSize) {
    // Built once for each Program type on its first call. That call's bankSize fixes the length
    // for good, and Run always passes the same size for a given type.
    static const std::vector<Program> programs = [bankSize] {
        std::vector<Program> out;
        for (int i = 0; i < bankSize + 2; ++i) {
            out.emplace_back(nullptr);
            out.back().SetData(Filler(Program::DataSize, unsigned(i)));
        }
        return out;
    }();
    return programs;
}

template <class Program>
void Run(const uint8_t* data, size_t size, int type, int bankSize) {
    const std::vector<Program>& pristine = Pristine<Program>(bankSize);
    // A copy per run keeps pristine untouched, so it stays the reference for expected data.
    std::vector<Program> programs = pristine;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return;
    tolvar_model::ReadBankFile(file, programs.data(), bankSize);
    std::fclose(file);
    // The count is the signed little-endian value at 268. A file shorter than 272 bytes counts as
    // 0, and a negative count makes read false for every slot.
    const int32_t count = size >= 272 ? static_cast<int32_t>(Le32(data + 268)) : 0;
    const size_t record = 8 + Program::DataSize;
    for (int i = 0; i < bankSize + 2; ++i) {
        // The two slots past the bank are never read and must keep their pristine data. For
        // example, with bankSize 20 and count 25, slots 0 to 19 are read and slots 20 and 21 stay
        // the same.
        const bool read = i < bankSize && i < count;
        // Record i starts at 272 + i × (8 + DataSize). AfterRecord returns the pristine data when
        // that record is cut short or its type or length word does not fit.
        const Bytes expected = read ? AfterRecord(data, size, 272 + size_t(i) * record, type,
                                                  Program::DataSize, pristine[size_t(i)].Data())
                                    : pristine[size_t(i)].Data();
        Check(programs[size_t(i)].Data() == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The same bytes are read as each of the three bank types, each with its own bank size.
    Run<RavadESound>(data, size, 0, 100);
    Run<RavadEMulti>(data, size, 1, 100);
    Run<RavadEDrums>(data, size, 2, 20);
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace fixtures;
    for (int type = 0; type < 3; ++type) {
        const int count = type == 2 ? 20 : 100;
        const Bytes good = BankFile(type, 0, count, Datas(type, count, 5));
        seeds.Add(good);
        seeds.Add(BankFile(type, 3, 5, Datas(type, 5, 7)));
        seeds.Add(BankFile(type, 0, -1, Datas(type, 2, 7)));
        Bytes damaged = good;
        // Spoiling the type word of record 2 should change only that slot. Halving the file then
        // cuts off the later records.
        damaged[272 + 2 * (8 + DataSizeOf(type))] = 7;
        damaged.resize(damaged.size() / 2);
        seeds.Add(damaged);
    }
}
