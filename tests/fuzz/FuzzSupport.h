#pragma once
// The common frame of the libFuzzer targets in this folder.
//
// A target is one file <name>_fuzz.cpp (CMakeLists.txt picks it up) that defines
//     extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//     void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds);  // its seed corpus, from test fixtures
// and, when it needs one-time set-up (QApplication, memory image, main window), also
//     void TolvarFuzzInit();
// Run with -tolvar_seeds=DIR, a target writes its seeds into DIR and exits; tools/fuzz.sh does
// that before fuzzing. A broken invariant goes through Check, which aborts so that libFuzzer
// keeps the input as a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvar_fuzz {

using Bytes = std::vector<unsigned char>;

class Seeds {
public:
    explicit Seeds(std::string dir) : dir(std::move(dir)) {}
    void Add(const Bytes& input);
    int Count() const { return count; }

private:
    std::string dir;
    int count = 0;
};

// Aborts with what when ok is false.
void Check(bool ok, const char* what);

}  // namespace tolvar_fuzz

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds);
void TolvarFuzzInit();
