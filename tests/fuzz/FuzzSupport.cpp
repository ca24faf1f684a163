/*
 * Supplies the seed writer, the invariant check and the libFuzzer start-up hook that every target
 * shares. The hook looks for a -tolvar_seeds=DIR argument. When it finds one, it passes a Seeds
 * writing into DIR to the target's TolvarFuzzSeeds, prints the count and exits before fuzzing.
 * Otherwise it runs TolvarFuzzInit, but only when the target defines that weak symbol.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvar_fuzz {

void Seeds::Add(const Bytes& input) {
    char name[32];
    // Names run /seed-000, /seed-001 and so on in call order, because count grows on each Add.
    std::snprintf(name, sizeof name, "/seed-%03d", count++);
    const std::string path = dir + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write a seed file");
    const bool written =
        input.empty() || std::fwrite(input.data(), 1, input.size(), f) == input.size();
    Check(std::fclose(f) == 0 && written, "cannot write a seed file");
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

}  // namespace tolvar_fuzz

// Targets without one-time set-up leave this undefined.
__attribute__((weak)) void TolvarFuzzInit();

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const char flag[] = "-tolvar_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, flag, sizeof flag - 1) != 0) continue;
        tolvar_fuzz::Seeds seeds(arg + sizeof flag - 1);
        TolvarFuzzSeeds(seeds);
        std::printf("%d seeds written\n", seeds.Count());
        std::exit(0);
    }
    if (TolvarFuzzInit) TolvarFuzzInit();
    return 0;
}
