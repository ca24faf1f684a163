// Memory image costs: building it from the template files at start-up, and taking in the 421
// dumps of a whole-memory receive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"

namespace {

// A temporary working directory for the benchmark's lifetime.
class WorkDir {
public:
    // Records the current directory, creates a unique directory under the system temp path
    // (mkdtemp fills in the XXXXXX in place, hence pattern.data()), then changes into it so that
    // files written by relative name land there.
    WorkDir() {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) throw std::runtime_error("getcwd");
        previous = cwd;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvar-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir = pattern;
        if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir");
    }
    ~WorkDir() {
        // Returns to the recorded directory before deleting the temporary one. A failed chdir is
        // ignored and removal still runs, with its errors kept in ec rather than thrown from the
        // destructor.
        if (chdir(previous.c_str()) != 0) {
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

private:
    std::string dir, previous;
};

// Appends v as four bytes, least significant first; for example, 384 (0x180) gives 0x80, 0x01,
// 0x00, 0x00.
void PutInt32(std::vector<unsigned char>& out, int32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<unsigned char>(uint32_t(v) >> s));
}

// A single-program file as the librarian saves it: header, then one record.
void WriteTemplate(const char* name, int32_t type, int32_t length) {
    // Writes 32 filler bytes, then four int32 fields (1, 0, type, length), then length record
    // bytes; i & 0x7F keeps each record byte within 0..127.
    std::vector<unsigned char> bytes(32, 'T');
    PutInt32(bytes, 1);
    PutInt32(bytes, 0);
    PutInt32(bytes, type);
    PutInt32(bytes, length);
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<unsigned char>(i & 0x7F));
    FILE* f = std::fopen(name, "wb");
    if (!f) throw std::runtime_error(name);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_BuildMemoryImageFromTemplates(benchmark::State& state) {
    WorkDir dir;
    // The three files are written once, before the loop, so each iteration times only
    // ConstructGlobalData and DestroyGlobalData.
    WriteTemplate("Init.qss", 0, 383);
    WriteTemplate("Init.qsm", 1, 384);
    WriteTemplate("Init.qsd", 2, 384);
    for (auto _ : state) {
        ConstructGlobalData();
        benchmark::DoNotOptimize(Sounds);
        DestroyGlobalData();
    }
    state.SetItemsProcessed(state.iterations() * 643);  // templates and elements
}
BENCHMARK(BM_BuildMemoryImageFromTemplates)->Unit(benchmark::kMillisecond);

// The store loop reads the id at msg[4], the prefix at msg[5] and msg[6], and the data from msg[7]
// up to the last two bytes. Each data byte is (i*7+seed)&0x7F; for example, seed 3 and i 2 give
// 17.
MidiMsg MakeDump(unsigned char id, std::vector<unsigned char> prefix, int dataSize, int seed) {
    MidiMsg msg;
    MakeSysExHeader(msg);
    msg.push_back(id);
    msg.insert(msg.end(), prefix.begin(), prefix.end());
    for (int i = 0; i < dataSize; ++i)
        msg.push_back(static_cast<unsigned char>((i * 7 + seed) & 0x7F));
    FinishSysEx(msg, true);
    return msg;
}

// Checks and stores each dump where its bank and number say, as a whole-memory receive does.
void BM_ValidateAndStoreAllDumps(benchmark::State& state) {
    WorkDir dir;  // no template files: defaults
    DeviceId = 0;
    ConstructGlobalData();
    std::vector<MidiMsg> dumps;
    for (int i = 0; i < InstrumentSounds; ++i)
        dumps.push_back(MakeDump(
            MessageId::SoundDump,
            {static_cast<unsigned char>(i / 100), static_cast<unsigned char>(i % 100)}, 383, i));
    for (int i = 0; i < InstrumentMultis; ++i)
        dumps.push_back(MakeDump(MessageId::MultiDump, {0, static_cast<unsigned char>(i)}, 384, i));
    for (int i = 0; i < InstrumentDrumMaps; ++i)
        dumps.push_back(MakeDump(MessageId::DrumsDump, {0, static_cast<unsigned char>(i)}, 384, i));
    dumps.push_back(MakeDump(MessageId::GlobalDump, {}, GlobalParamsSize, 1));

    size_t stored = 0;
    for (auto _ : state) {
        for (const MidiMsg& msg : dumps) {
            // An invalid dump is skipped without being counted, so the check after the loop
            // reports it.
            if (!IsValidSysEx(msg)) continue;
            const unsigned char id = msg[4];
            if (id == MessageId::GlobalDump) {
                stored += ParseGlobalDump(msg);
                continue;
            }
            const MidiMsg data(msg.begin() + 7, msg.end() - 2);
            const int bank = msg[5], number = msg[6];
            if (id == MessageId::SoundDump) {
                Sounds[bank * 100 + number].SetData(data);
            } else if (id == MessageId::MultiDump) {
                Multis[bank * 100 + number].SetData(data);
            } else if (id == MessageId::DrumsDump) {
                // Drum maps are indexed with 20 per bank. Their dumps carry bank 0 and number i,
                // so each lands at index i.
                DrumMaps[bank * 20 + number].SetData(data);
            }
            ++stored;
        }
    }
    // stored accumulates over every pass, so it equals iterations times the number of dumps only
    // if no pass refused a dump.
    if (stored != state.iterations() * dumps.size()) state.SkipWithError("a dump was refused");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * dumps.size()));
    DestroyGlobalData();
}
BENCHMARK(BM_ValidateAndStoreAllDumps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
