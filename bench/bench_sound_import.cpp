// Memory taken by the sound import of a MIDI or SysEx file just under the size limit: the
// peak resident size while the file is read and its sounds are built, against the file's size.
// The time is reported too, but the counters are the point.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ProgramFiles.h"
#include "model/ravadEGlobal.h"

namespace {

constexpr long long FileSize = 60LL << 20;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A file of FileSize bytes: back-to-back sound dumps, the worst case for the sounds built, or
// bytes holding no dump at all, where only the file's own bytes count.
std::string WriteImportFile(bool dumps) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("tolvar-bench-import-" + std::to_string(getpid()) + (dumps ? ".syx" : ".mid")))
            .string();
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path);
    std::vector<unsigned char> dump{SysExStart, ManufacturerId, ModelId, 0, MessageId::SoundDump, 0,
                                    0};
    for (int i = 0; i < SoundData::Size; ++i) dump.push_back(static_cast<unsigned char>(i % 128));
    dump.push_back(0xF7);
    if (!dumps) std::fill(dump.begin(), dump.end(), 0x55);
    long long written = 0;
    while (written + static_cast<long long>(dump.size()) <= FileSize) {
        std::fwrite(dump.data(), 1, dump.size(), f.get());
        written += static_cast<long long>(dump.size());
    }
    const std::vector<unsigned char> rest(size_t(FileSize - written), 0);
    std::fwrite(rest.data(), 1, rest.size(), f.get());
    return path;
}

// Resident and peak resident size (VmRSS, VmHWM) in bytes.
long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::stoll(line.substr(n + 1)) * 1024;
    return 0;
}

// Starts a new peak: from here on VmHWM (and getrusage's maxrss) counts from the current size.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void BM_SoundImportPeakMemory(benchmark::State& state) {
    const bool dumps = state.range(0) != 0;
    const std::string path = WriteImportFile(dumps);
    size_t found = 0;
    long long peakGrowth = 0;
    bool peakReset = true;
    for (auto _ : state) {
        File f(tolvar_model::OpenRegularFile(path.c_str()));
        peakReset = ResetPeak() && peakReset;
        const long long before = StatusBytes("VmRSS:");
        std::vector<RavadESound> sounds;
        if (tolvar_model::ReadSoundFile(f.get(), sounds) != tolvar_model::SoundFileRead::Read)
            state.SkipWithError("the file was not read");
        found = sounds.size();
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const long long peak =
            std::max(StatusBytes("VmHWM:"), static_cast<long long>(usage.ru_maxrss) * 1024);
        peakGrowth = std::max(peakGrowth, peak - before);
    }
    std::filesystem::remove(path);
    if (!peakReset) state.SkipWithError("/proc/self/clear_refs could not reset the peak");
    state.counters["file_MiB"] = double(FileSize) / (1 << 20);
    state.counters["sounds"] = double(found);
    state.counters["peak_MiB"] = double(peakGrowth) / (1 << 20);
    state.counters["peak_per_file_byte"] = double(peakGrowth) / double(FileSize);
}
BENCHMARK(BM_SoundImportPeakMemory)
    ->ArgName("dumps")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
