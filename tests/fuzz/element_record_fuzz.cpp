// The element record reader of each program kind, read straight (Load) and as a template file
// (the file constructor). Input: one byte choosing kind and path, then the file's bytes.
//
// Invariants, against a model of the record layout written here: a record of the element's
// type and length is taken whole with bytes above 127 fitted (127, or '?' in the name and
// category); anything else leaves Load's element unchanged and a template's element zero;
// stored bytes are 7-bit; name and category match the data; Save and Load give the element back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/RavadEElement.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/model/element_fixtures.h"

using tolvar_fuzz::Bytes;
using tolvar_fuzz::Check;

namespace {

struct Kind {
    int type;
    std::size_t size;
    std::vector<std::pair<std::size_t, std::size_t>> texts;  // name (and category)
};

const Kind Kinds[3] = {
    {0, 383, {{363, 16}, {379, 4}}},
    {1, 384, {{16, 16}}},
    {2, 384, {{368, 16}}},
};

int32_t LittleEndian(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// What the element must hold after reading a record at data, or nothing when it must refuse.
bool Expected(const Kind& kind, const uint8_t* data, std::size_t size, Bytes& out) {
    if (size < 8 + kind.size || LittleEndian(data) != kind.type ||
        LittleEndian(data + 4) != static_cast<int32_t>(kind.size))
        return false;
    out.assign(data + 8, data + 8 + kind.size);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] < 0x80) continue;
        bool text = false;
        for (auto [offset, length] : kind.texts)
            text = text || (i >= offset && i < offset + length);
        out[i] = text ? '?' : 0x7F;
    }
    return true;
}

std::string Field(const MidiMsg& data, std::size_t offset, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length && data[offset + i] != 0; ++i)
        s += static_cast<char>(data[offset + i]);
    return s;
}

template <typename T>
void CheckConsistent(const T& e, const Kind& kind) {
    const MidiMsg& d = e.Data();
    Check(d.size() == kind.size, "data length changed");
    for (unsigned char b : d) Check(b < 0x80, "a stored byte above 127");
    Check(Field(d, kind.texts[0].first, 16) == e.GetName(), "name does not match the data");
    if constexpr (std::is_same_v<T, RavadESound>)
        Check(Field(d, 379, 4) == e.GetCategory(), "category does not match the data");
}

template <typename T>
void SaveAndReload(const T& e) {
    char* buffer = nullptr;
    std::size_t length = 0;
    FILE* out = open_memstream(&buffer, &length);
    Check(out && e.Save(out), "save failed");
    std::fclose(out);
    FILE* in = fmemopen(buffer, length, "rb");
    T back("no-such-template-file");
    Check(in && back.Load(in), "a saved record does not load");
    std::fclose(in);
    std::free(buffer);
    Check(back == e, "save and load changed the element");
}

template <typename T>
void FuzzLoad(const Kind& kind, const uint8_t* data, std::size_t size) {
    T e("no-such-template-file");
    e.SetData(fixtures::Pattern(kind.size, static_cast<unsigned>(size)));
    const T before(e);
    Bytes expected;
    const bool take = Expected(kind, data, size, expected);
    // fmemopen refuses a zero-length buffer; a one-byte buffer of size 0 is not the same file.
    Bytes copy(data, data + size);
    copy.push_back(0);
    FILE* f = fmemopen(copy.data(), size, "rb");
    bool loaded = false;
    if (f) {
        loaded = e.Load(f);
        std::fclose(f);
    } else {
        Check(size == 0, "fmemopen failed");
    }
    Check(loaded == take, "Load took a record it should refuse, or refused a good one");
    if (loaded) {
        Check(e.Data() == expected, "loaded data differ from the record (fitted)");
    } else {
        Check(e == before && std::strcmp(e.GetName(), before.GetName()) == 0,
              "a refused record changed the element");
    }
    CheckConsistent(e, kind);
    SaveAndReload(e);
}

template <typename T>
void FuzzTemplate(const Kind& kind, const uint8_t* data, std::size_t size) {
    const int fd = memfd_create("template", MFD_CLOEXEC);
    Check(fd >= 0, "memfd_create failed");
    Check(size == 0 || write(fd, data, size) == static_cast<ssize_t>(size), "write failed");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    T e(path.c_str());
    close(fd);
    Bytes expected(kind.size, 0);  // a readable file without a fitting record: zero
    if (size >= 40) Expected(kind, data + 40, size - 40, expected);
    Check(e.Data() == expected, "template element differs from its record");
    CheckConsistent(e, kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    const bool asTemplate = (data[0] / 3) % 2 != 0;
    ++data;
    --size;
    switch (kind) {
        case 0:
            asTemplate ? FuzzTemplate<RavadESound>(Kinds[0], data, size)
                       : FuzzLoad<RavadESound>(Kinds[0], data, size);
            break;
        case 1:
            asTemplate ? FuzzTemplate<RavadEMulti>(Kinds[1], data, size)
                       : FuzzLoad<RavadEMulti>(Kinds[1], data, size);
            break;
        default:
            asTemplate ? FuzzTemplate<RavadEDrums>(Kinds[2], data, size)
                       : FuzzLoad<RavadEDrums>(Kinds[2], data, size);
            break;
    }
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using fixtures::Pattern;
    using fixtures::ProgramFile;
    using fixtures::Record;
    for (int kind = 0; kind < 3; ++kind) {
        const Kind& k = Kinds[kind];
        Bytes data = Pattern(k.size, 30 + kind);
        fixtures::PutText(data, k.texts[0].first, "Seed name");
        Bytes high = data;
        for (std::size_t i = 0; i < high.size(); i += 7) high[i] |= 0x80;
        const Bytes good = Record(k.type, data);
        const std::vector<Bytes> records = {
            good,
            Record(k.type, high),
            Record((k.type + 1) % 3, data),
            Record(k.type, static_cast<int32_t>(k.size) + 1, data),
            Bytes(good.begin(), good.end() - 1),
        };
        for (const Bytes& r : records) {
            Bytes load{static_cast<unsigned char>(kind)};
            load.insert(load.end(), r.begin(), r.end());
            seeds.Add(load);
            const Bytes file = ProgramFile(r);
            Bytes asTemplate{static_cast<unsigned char>(kind + 3)};
            asTemplate.insert(asTemplate.end(), file.begin(), file.end());
            seeds.Add(asTemplate);
        }
    }
}
