// The memory image: templates and elements built from the template files in the working
// directory, their indexing, and the unit defaults of the global block.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/ScopedGlobals.h"
#include "tests/support/TempDir.h"

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::ProgramFile;
using fixtures::PutText;
using fixtures::Record;

namespace {

// Builds the image on construction and always tears it down.
struct Image {
    // Construction builds the whole image, and the destructor destroys it even when an assertion
    // ends the test early.
    Image() { ConstructGlobalData(); }
    ~Image() { DestroyGlobalData(); }
};

// Writes the three template files, each a program file with one record. The test at 319 shows that
// the record's first argument must match the file's kind for the template to be read.
void WriteTemplates(const ScopedWorkDir& dir, const Bytes& sound, const Bytes& multi,
                    const Bytes& drums) {
    fixtures::WriteFile(dir.file("Init.qss"), ProgramFile(Record(0, sound)));
    fixtures::WriteFile(dir.file("Init.qsm"), ProgramFile(Record(1, multi)));
    fixtures::WriteFile(dir.file("Init.qsd"), ProgramFile(Record(2, drums)));
}

// Sounds, multis and drum maps come in banks of 100, 100 and 20. The instrument counts cover all
// banks but the last, which the comments below call computer-only.
TEST(MemoryImage, SizesAndMirroredBanks) {
    EXPECT_EQ(SoundCount, 400);
    EXPECT_EQ(MultiCount, 200);
    EXPECT_EQ(DrumMapCount, 40);
    EXPECT_EQ(InstrumentSounds, 300);
    EXPECT_EQ(InstrumentMultis, 100);
    EXPECT_EQ(InstrumentDrumMaps, 20);
}

// With no template files, every element equals its built-in template. Names are padded to 16
// characters.
TEST(MemoryImage, WithoutTemplateFilesEveryElementHasTheDefaults) {
    ScopedWorkDir dir;
    Image image;
    ASSERT_NE(InitSound, nullptr);
    EXPECT_STREQ(InitSound->GetName(), "Init Voice      ");
    EXPECT_STREQ(Sounds[0].GetName(), "Init Voice      ");
    EXPECT_STREQ(Sounds[0].GetCategory(), "Misc");
    EXPECT_STREQ(Multis[199].GetName(), "Init Multi      ");
    EXPECT_STREQ(DrumMaps[39].GetName(), "Init Drums      ");
    EXPECT_STREQ(InitMulti->GetName(), "Init Multi      ");
    EXPECT_STREQ(InitDrums->GetName(), "Init Drums      ");
    for (int i = 0; i < SoundCount; ++i) EXPECT_TRUE(Sounds[i] == *InitSound) << "sound " << i;
    for (int i = 0; i < MultiCount; ++i) EXPECT_TRUE(Multis[i] == *InitMulti) << "multi " << i;
    for (int i = 0; i < DrumMapCount; ++i) EXPECT_TRUE(DrumMaps[i] == *InitDrums) << "drums " << i;
    // The default sound template has the same data as a sound constructed from "none".
    EXPECT_EQ(InitSound->Data(), RavadESound("none").Data());
}

// Each pattern gets a name at the offset from which `GetName` reads it for that kind. Every
// element must then hold the file's bytes exactly.
TEST(MemoryImage, TemplateFilesFillEveryElement) {
    ScopedWorkDir dir;
    Bytes sound = Pattern(383, 1), multi = Pattern(384, 2), drums = Pattern(384, 3);
    PutText(sound, 363, "From file sound ");
    PutText(multi, 16, "From file multi ");
    PutText(drums, 368, "From file drums ");
    WriteTemplates(dir, sound, multi, drums);
    Image image;
    EXPECT_EQ(InitSound->Data(), sound);
    EXPECT_EQ(InitMulti->Data(), multi);
    EXPECT_EQ(InitDrums->Data(), drums);
    for (int i = 0; i < SoundCount; ++i) EXPECT_EQ(Sounds[i].Data(), sound) << "sound " << i;
    for (int i = 0; i < MultiCount; ++i) EXPECT_EQ(Multis[i].Data(), multi) << "multi " << i;
    for (int i = 0; i < DrumMapCount; ++i) EXPECT_EQ(DrumMaps[i].Data(), drums) << "drums " << i;
    EXPECT_STREQ(Sounds[399].GetName(), "From file sound ");
    EXPECT_STREQ(Multis[0].GetName(), "From file multi ");
    EXPECT_STREQ(DrumMaps[20].GetName(), "From file drums ");
}

// A sound file that holds a multi record yields 383 zero bytes with an empty name and category.
// Every sound still equals that template.
TEST(MemoryImage, SoundTemplateHoldingAMultiRecordGivesZeroSounds) {
    ScopedWorkDir dir;
    fixtures::WriteFile(dir.file("Init.qss"), ProgramFile(Record(1, Pattern(384, 1))));
    Image image;
    EXPECT_EQ(InitSound->Data(), Bytes(383, 0));
    EXPECT_STREQ(InitSound->GetName(), "");
    EXPECT_STREQ(InitSound->GetCategory(), "");
    for (int i = 0; i < SoundCount; ++i) {
        EXPECT_EQ(Sounds[i].Data(), Bytes(383, 0)) << "sound " << i;
        EXPECT_TRUE(Sounds[i] == *InitSound) << "sound " << i;
    }
    // The other kinds have no files and get their defaults.
    EXPECT_STREQ(Multis[0].GetName(), "Init Multi      ");
    EXPECT_STREQ(DrumMaps[0].GetName(), "Init Drums      ");
}

TEST(MemoryImage, ElementsAreDistinctAndIndexedByLocation) {
    ScopedWorkDir dir;
    Image image;
    // Name every element after its index, then read all back: no two indexes share an element.
    for (int i = 0; i < SoundCount; ++i) Sounds[i].SetName(("S" + std::to_string(i)).c_str());
    for (int i = 0; i < MultiCount; ++i) Multis[i].SetName(("M" + std::to_string(i)).c_str());
    for (int i = 0; i < DrumMapCount; ++i) DrumMaps[i].SetName(("D" + std::to_string(i)).c_str());
    // Pads to 16 characters, which is the width `GetName` returns.
    auto padded = [](std::string text) { return text.append(16 - text.size(), ' '); };
    for (int i = 0; i < SoundCount; ++i)
        EXPECT_EQ(Sounds[i].GetName(), padded("S" + std::to_string(i))) << "sound " << i;
    for (int i = 0; i < MultiCount; ++i)
        EXPECT_EQ(Multis[i].GetName(), padded("M" + std::to_string(i))) << "multi " << i;
    for (int i = 0; i < DrumMapCount; ++i)
        EXPECT_EQ(DrumMaps[i].GetName(), padded("D" + std::to_string(i))) << "drums " << i;
    EXPECT_STREQ(Sounds[105].GetName(), "S105            ");  // bank B, number 5
    EXPECT_STREQ(Sounds[300].GetName(), "S300            ");  // first computer-only sound
    EXPECT_STREQ(Multis[199].GetName(), "M199            ");
    EXPECT_STREQ(DrumMaps[23].GetName(), "D23             ");  // computer-only drum map 3
    EXPECT_STREQ(InitSound->GetName(), "Init Voice      ");    // templates are separate
    // There are 401 distinct addresses, so the template is not one of the array slots.
    std::set<const void*> addresses;
    for (int i = 0; i < SoundCount; ++i) addresses.insert(&Sounds[i]);
    addresses.insert(InitSound);
    EXPECT_EQ(addresses.size(), size_t(SoundCount + 1));
}

// Assignment copies contents into the existing slot, so pointers taken earlier stay valid and see
// the new name.
TEST(MemoryImage, AssigningInPlaceKeepsAddresses) {
    ScopedWorkDir dir;
    Image image;
    RavadESound* first = &Sounds[0];
    const RavadESound* name = &Sounds[7];
    Sounds[7].SetName("Moved");
    Sounds[0] = Sounds[7];
    EXPECT_EQ(&Sounds[0], first);
    EXPECT_EQ(&Sounds[7], name);
    EXPECT_STREQ(first->GetName(), "Moved           ");
}

// Building twice and then destroying must leave every pointer null. A second destroy on the empty
// image must be harmless.
TEST(MemoryImage, DestroyReleasesEverythingAndMayRepeat) {
    ScopedWorkDir dir;
    ConstructGlobalData();
    ConstructGlobalData();  // a second build replaces the first without leaking
    DestroyGlobalData();
    EXPECT_EQ(InitSound, nullptr);
    EXPECT_EQ(InitMulti, nullptr);
    EXPECT_EQ(InitDrums, nullptr);
    EXPECT_EQ(Sounds, nullptr);
    EXPECT_EQ(Multis, nullptr);
    EXPECT_EQ(DrumMaps, nullptr);
    DestroyGlobalData();
}

// Records every open and close of the template files while the image is built.
class OpenWatch {
public:
    // If the watch cannot be added, the descriptor is closed and set to -1, so `ok()` reports
    // false and the test skips.
    explicit OpenWatch(const std::string& dir) {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && inotify_add_watch(fd, dir.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            close(fd);
            fd = -1;
        }
    }
    ~OpenWatch() {
        if (fd >= 0) close(fd);
    }
    bool ok() const { return fd >= 0; }

    // Events in order: "open X" or "close X".
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            // The descriptor is non-blocking, so reading an empty queue fails rather than waits.
            // That ends the loop.
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                // Events are variable-length, a header followed by `len` name bytes. The `alignas`
                // on the buffer keeps this cast aligned.
                auto* ev = reinterpret_cast<inotify_event*>(p);
                // `len` is 0 for an event on the watched directory itself, so the name is empty.
                const std::string name = ev->len ? ev->name : "";
                // An overflow is recorded as an event, so lost events show up as a mismatch
                // instead of passing silently.
                if (ev->mask & IN_Q_OVERFLOW) out.push_back("overflow");
                if (ev->mask & IN_OPEN) out.push_back("open " + name);
                if (ev->mask & IN_CLOSE) out.push_back("close " + name);
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return out;
    }

private:
    int fd = -1;
};

// Each template file is opened once in kind order. Then every element reopens its kind's file: 400
// + 200 + 40 + 3 = 643 opens, each followed by its close, giving 1286 events.
TEST(MemoryImage, TemplatesThenEveryElementOpenTheirFileInOrder) {
    ScopedWorkDir dir;
    WriteTemplates(dir, Pattern(383, 1), Pattern(384, 2), Pattern(384, 3));
    OpenWatch watch(dir.path());
    if (!watch.ok()) GTEST_SKIP() << "inotify not available";
    {
        Image image;
        std::vector<std::string> expected;
        auto add = [&](const char* file, int times) {
            for (int i = 0; i < times; ++i) {
                expected.push_back(std::string("open ") + file);
                expected.push_back(std::string("close ") + file);
            }
        };
        add("Init.qss", 1);
        add("Init.qsm", 1);
        add("Init.qsd", 1);
        add("Init.qss", SoundCount);
        add("Init.qsm", MultiCount);
        add("Init.qsd", DrumMapCount);
        const std::vector<std::string> seen = watch.Drain();
        EXPECT_EQ(seen.size(), size_t(2 * 643));
        EXPECT_TRUE(seen == expected)
            << "first difference at event "
            << (std::mismatch(seen.begin(), seen.end(), expected.begin(), expected.end()).first -
                seen.begin());
    }
    // Tearing down touches no file.
    EXPECT_TRUE(watch.Drain().empty());
}

// ---- global block ----

TEST(GlobalParamsDefaults, InitGlobalParamsWritesTheUnitDefaults) {
    ScopedGlobals guard;
    // Filling with 0x55 and setting `DeviceId` to 9 makes every byte and field that
    // `InitGlobalParams` leaves alone detectable.
    std::memset(GlobalParams, 0x55, GlobalParamsSize);
    DeviceId = 9;
    InitGlobalParams();
    EXPECT_EQ(DeviceId.load(), 0);

    struct Value {
        int byte;
        int value;
    };
    // Each byte that `InitGlobalParams` writes, with its expected value. Bytes not listed here,
    // such as 13, 14, 16 to 18, 23, 34 to 52 and 60 to 69, must still hold 0x55.
    const Value written[] = {
        {0, 0x31}, {1, 0},  {2, 1},  {3, 2},   {4, 3},  {5, 64},  {6, 64},  {7, 0},
        {8, 0},    {9, 0},  {10, 0}, {11, 0},  {12, 0}, {15, 0},  {19, 0},  {20, 0},
        {21, 0},   {22, 0}, {24, 0}, {25, 0},  {26, 0}, {27, 10}, {28, 10}, {29, 10},
        {30, 0},   {31, 0}, {32, 0}, {33, 0},  {53, 0}, {54, 1},  {55, 2},  {56, 3},
        {57, 0},   {58, 0}, {59, 0}, {70, 64}, {71, 0}, {72, 0},  {73, 0},  {74, 0},
    };
    std::set<int> writtenBytes;
    for (const Value& v : written) {
        EXPECT_EQ(GlobalParams[v.byte], v.value) << "byte " << v.byte;
        writtenBytes.insert(v.byte);
    }
    // Bytes without a field, and FX2Link (35), keep what they held.
    for (int i = 0; i < GlobalParamsSize; ++i) {
        if (!writtenBytes.count(i)) {
            EXPECT_EQ(GlobalParams[i], 0x55) << "byte " << i;
        }
    }
}

}  // namespace
