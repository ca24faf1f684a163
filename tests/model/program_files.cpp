// Single-program, bank and whole-memory files, sound dumps in MIDI and SysEx files, and the
// save that never leaves a half-written file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ProgramFiles.h"
#include "tests/model/file_fixtures.h"
#include "tests/support/TempDir.h"

using namespace tolvar_model;
using fixtures::Bytes;
using fixtures::Pattern;

namespace {

// Deleter for the File alias below. It closes only a non-null stream, so a File left empty by a
// failed open is destroyed without calling fclose.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Builds a program of the given type from raw bytes. Every program in these tests is made this
// way, so its data comes only from Pattern or the fixtures.
template <class Program>
Program WithData(const Bytes& data) {
    Program p(nullptr);
    p.SetData(data);
    return p;
}

// Makes count programs whose data are Pattern(DataSize, seed + i). Each program in a vector, and
// each vector built from another seed, then holds different bytes, so a load that changes nothing
// cannot pass by accident.
template <class Program>
std::vector<Program> Programs(int count, unsigned seed) {
    std::vector<Program> out;
    for (int i = 0; i < count; ++i)
        out.push_back(WithData<Program>(Pattern(Program::DataSize, seed + unsigned(i))));
    return out;
}

// Copies out each program's data so whole vectors compare in one EXPECT_EQ, and so a snapshot
// taken before a load survives the load.
template <class Program>
std::vector<Bytes> DataOf(const std::vector<Program>& programs) {
    std::vector<Bytes> out;
    for (const Program& p : programs) out.push_back(p.Data());
    return out;
}

// Gives each test its own working folder. The helpers always use the fixed names out.bin and
// in.bin, so each call replaces what the previous call wrote.
class Files : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir.file(name); }
    // Saves through the safe save and returns the file's bytes.
    Bytes Saved(const std::function<bool(FILE*)>& write) {
        EXPECT_TRUE(SaveFileSafely(Path("out.bin"), write));
        return fixtures::ReadFile(Path("out.bin"));
    }
    // Writes the bytes to in.bin and opens the file the way the loads do. The returned File is
    // empty when the open fails, which callers check.
    File Input(const Bytes& bytes) {
        fixtures::WriteFile(Path("in.bin"), bytes);
        return File(OpenRegularFile(Path("in.bin").c_str()));
    }
    ScopedWorkDir dir;
};

// ---- Single programs

TEST(SuggestedFileName, DropsOnlyTheTrailingBlanks) {
    // Each pair is a program name and the file name it should suggest. Leading and inner blanks
    // survive, and a name of blanks only, or an empty one, gives an empty file name.
    const std::pair<const char*, const char*> cases[] = {
        {"Rich Pad        ", "Rich Pad"}, {"Init Voice      ", "Init Voice"},
        {"  Lead 2 ", "  Lead 2"},        {"Sixteen chars ok", "Sixteen chars ok"},
        {"                ", ""},         {"", ""},
    };
    for (const auto& [name, suggested] : cases)
        EXPECT_EQ(SuggestedFileName(name), suggested) << '"' << name << '"';
}

TEST_F(Files, SingleProgramFilesAreByteExact) {
    // The data sizes differ: 383 bytes for a sound, 384 for a multi or drum map. The type numbers
    // given to SingleFile are 0, 1 and 2 in that order.
    const auto sound = WithData<RavadESound>(Pattern(383, 1));
    const auto multi = WithData<RavadEMulti>(Pattern(384, 2));
    const auto drums = WithData<RavadEDrums>(Pattern(384, 3));
    const Bytes s = Saved([&](FILE* f) { return WriteSingleProgramFile(f, sound); });
    // 431 bytes are a 40-byte file header followed by one record: an 8-byte record header and 383
    // bytes of data.
    ASSERT_EQ(s.size(), 431u);
    // These 48 bytes cover the file header and the record header. The record header is type 0 in
    // four bytes, then the length 0x17F (383), low byte first.
    Bytes head(s.begin(), s.begin() + 48);
    Bytes expected{'r', 'a', 'v', 'a', 'd', 'E', ' ', 'S', 'o', 'u', 'n', 'd'};
    expected.resize(32, 0);
    fixtures::Append(expected, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 1, 0, 0});
    EXPECT_EQ(head, expected);
    EXPECT_EQ(s, fixtures::SingleFile(0, Pattern(383, 1)));
    EXPECT_EQ(Saved([&](FILE* f) { return WriteSingleProgramFile(f, multi); }),
              fixtures::SingleFile(1, Pattern(384, 2)));
    EXPECT_EQ(Saved([&](FILE* f) { return WriteSingleProgramFile(f, drums); }),
              fixtures::SingleFile(2, Pattern(384, 3)));
}

TEST_F(Files, SingleProgramLoadAfterSaveIsIdentity) {
    auto sound = WithData<RavadESound>(Pattern(383, 8));
    // Name and category are set too, so the equality below covers them as well as the data.
    sound.SetName("Round Trip");
    sound.SetCategory("Bass");
    ASSERT_TRUE(
        SaveFileSafely(Path("r.qss"), [&](FILE* f) { return WriteSingleProgramFile(f, sound); }));
    RavadESound loaded(nullptr);
    File f(OpenRegularFile(Path("r.qss").c_str()));
    ASSERT_TRUE(f);
    ReadSingleProgramFile(f.get(), loaded);
    EXPECT_EQ(loaded, sound);
}

TEST_F(Files, SingleProgramReadTakesTheRecordWhateverTheHeaderHolds) {
    Bytes file = fixtures::SingleFile(0, Pattern(383, 5));
    // Overwrites the whole 40-byte file header; the reader must still take the record that follows
    // it.
    std::fill(file.begin(), file.begin() + 40, 0xEE);
    RavadESound target(nullptr);
    File f = Input(file);
    ASSERT_TRUE(f);
    ReadSingleProgramFile(f.get(), target);
    EXPECT_EQ(target.Data(), Pattern(383, 5));
}

TEST_F(Files, DamagedSingleProgramFilesLeaveTheTargetUnchanged) {
    const Bytes good = fixtures::SingleFile(0, Pattern(383, 5));
    // Dropping only the last data byte leaves a record whose header promises one byte more than
    // the file holds.
    Bytes cut(good.begin(), good.end() - 1);
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"multi record", fixtures::SingleFile(1, Pattern(384, 5))},
        {"cut in the data", cut},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"empty", Bytes{}},
    };
    // Each case gets a fresh target, so before holds untouched data and any change shows as a
    // mismatch.
    for (const auto& [what, bytes] : cases) {
        RavadESound target(nullptr);
        const Bytes before = target.Data();
        File f = Input(bytes);
        ASSERT_TRUE(f) << what;
        ReadSingleProgramFile(f.get(), target);
        EXPECT_EQ(target.Data(), before) << what;
    }
}

// ---- Banks

TEST_F(Files, BankFilesAreByteExact) {
    // A bank is 272 bytes before the first record, then records of 391 bytes for sounds and 392
    // for multis and drums. That gives 272 + 391 × 100 = 39372, 272 + 392 × 100 = 39472 and 272 +
    // 392 × 20 = 8112.
    const auto sounds = Programs<RavadESound>(100, 10);
    const auto multis = Programs<RavadEMulti>(100, 20);
    const auto drums = Programs<RavadEDrums>(20, 30);
    const Bytes s = Saved([&](FILE* f) { return WriteBankFile(f, 3, sounds.data(), 100); });
    EXPECT_EQ(s.size(), 39372u);
    EXPECT_EQ(s, fixtures::BankFile(0, 3, 100, DataOf(sounds)));
    const Bytes m = Saved([&](FILE* f) { return WriteBankFile(f, 0, multis.data(), 100); });
    EXPECT_EQ(m.size(), 39472u);
    EXPECT_EQ(m, fixtures::BankFile(1, 0, 100, DataOf(multis)));
    const Bytes d = Saved([&](FILE* f) { return WriteBankFile(f, 0, drums.data(), 20); });
    EXPECT_EQ(d.size(), 8112u);
    EXPECT_EQ(d, fixtures::BankFile(2, 0, 20, DataOf(drums)));
}

TEST_F(Files, BankLoadAfterSaveIsIdentity) {
    const auto drums = Programs<RavadEDrums>(20, 40);
    ASSERT_TRUE(SaveFileSafely(Path("b.qdb"),
                               [&](FILE* f) { return WriteBankFile(f, 0, drums.data(), 20); }));
    // The targets start from other patterns (seed 90), so data that matches afterwards can only
    // have come from the file.
    auto loaded = Programs<RavadEDrums>(20, 90);
    File f(OpenRegularFile(Path("b.qdb").c_str()));
    ASSERT_TRUE(f);
    ReadBankFile(f.get(), loaded.data(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(loaded[i].Data(), drums[i].Data()) << i;
        // The names must match as well as the data.
        EXPECT_STREQ(loaded[i].GetName(), drums[i].GetName()) << i;
    }
}

// Bank reads step from record to record by RecordSize, so it must be what Save writes.
TEST_F(Files, RecordSizeIsWhatSaveWritesForEveryType) {
    // One fresh program of each type. Only the length of what Save writes matters here, not its
    // contents.
    const RavadESound sound(nullptr);
    const RavadEMulti multi(nullptr);
    const RavadEDrums drums(nullptr);
    const std::pair<const RavadEElement*, long> cases[] = {
        {&sound, 8 + 383}, {&multi, 8 + 384}, {&drums, 8 + 384}};
    for (const auto& [element, size] : cases) {
        // Save writes one record, an 8-byte header plus the data: 391 bytes for a sound and 392
        // for the other two types.
        const Bytes saved = Saved([&](FILE* f) { return element->Save(f); });
        EXPECT_EQ(long(saved.size()), size) << element->Type();
        EXPECT_EQ(RecordSize(element->Type()), size) << element->Type();
    }
    EXPECT_EQ(RecordSize(RavadEElement::TypeDrums), DrumsRecordSize);
    // Type numbers outside the three known ones give 0 rather than a size.
    EXPECT_EQ(RecordSize(3), 0);
    EXPECT_EQ(RecordSize(-1), 0);
}

// What a damaged bank file changes: which of 6 target programs end up with the file's data.
struct BankCase {
    const char* what;
    Bytes file;
    std::vector<bool> loaded;
};

TEST_F(Files, DamagedBankFilesChangeOnlyWhatTheyHoldIntact) {
    // Six records of sound data. Record i starts at 272 + 391 × i, which is where the byte edits
    // below land.
    const std::vector<Bytes> datas = fixtures::Datas(0, 6, 50);
    const Bytes full = fixtures::BankFile(0, 0, 6, datas);
    Bytes wrongType = full;
    wrongType[272 + 391 * 2] = 1;  // record 2 claims to be a multi
    Bytes wrongLength = full;
    wrongLength[272 + 391 * 1 + 4] = 0x80;  // record 1 claims 384 bytes
    // Ends 100 bytes into record 3, so records 0 to 2 are whole and record 3 is not.
    const Bytes cut(full.begin(), full.begin() + 272 + 391 * 3 + 100);
    // Eight datas for the file whose count runs past the bank. The check below compares every
    // loaded target with datasOf8, so it relies on the first six matching datas.
    std::vector<Bytes> datasOf8 = fixtures::Datas(0, 8, 50);
    // By these expectations the reader takes at most six records, and none for a zero or negative
    // count. A record with a bad type or length is skipped while the records after it are still
    // read. A cut stops the reading at the cut.
    const std::vector<BankCase> cases{
        {"intact", full, {1, 1, 1, 1, 1, 1}},
        {"count 2", fixtures::BankFile(0, 0, 2, datas), {1, 1, 0, 0, 0, 0}},
        {"count 0", fixtures::BankFile(0, 0, 0, datas), {0, 0, 0, 0, 0, 0}},
        {"negative count", fixtures::BankFile(0, 0, -1, datas), {0, 0, 0, 0, 0, 0}},
        {"count past the bank", fixtures::BankFile(0, 0, 8, datasOf8), {1, 1, 1, 1, 1, 1}},
        {"huge count", fixtures::BankFile(0, 0, 0x7FFFFFFF, datas), {1, 1, 1, 1, 1, 1}},
        {"wrong type in record 2", wrongType, {1, 1, 0, 1, 1, 1}},
        {"wrong length in record 1", wrongLength, {1, 0, 1, 1, 1, 1}},
        {"cut inside record 3", cut, {1, 1, 1, 0, 0, 0}},
        {"too short for the count", Bytes(full.begin(), full.begin() + 270), {0, 0, 0, 0, 0, 0}},
    };
    for (const BankCase& c : cases) {
        // Eight programs, a bank of six: the two behind it must never change.
        auto targets = Programs<RavadESound>(8, 100);
        const auto before = DataOf(targets);
        File f = Input(c.file);
        ASSERT_TRUE(f) << c.what;
        // The bank size passed is 6 though targets holds 8, so programs 6 and 7 show whether the
        // reader ever writes past the count it is given.
        ReadBankFile(f.get(), targets.data(), 6);
        for (int i = 0; i < 8; ++i) {
            // Targets 6 and 7 must always be unchanged; a target marked loaded must hold the
            // file's data for its position.
            const bool expectLoaded = i < 6 && c.loaded[size_t(i)];
            EXPECT_EQ(targets[size_t(i)].Data(),
                      expectLoaded ? datasOf8[size_t(i)] : before[size_t(i)])
                << c.what << ", program " << i;
        }
    }
}

// ---- Whole memory

class AllFiles : public Files {
protected:
    void SetUp() override {
        // The sources use seeds 7, 1000, 2000 and 3000, unlike the targets in the tests below.
        // Copied data can then always be told apart from what was there before.
        globals = Pattern(200, 7);
        sounds = Programs<RavadESound>(300, 1000);
        multis = Programs<RavadEMulti>(100, 2000);
        drums = Programs<RavadEDrums>(20, 3000);
    }
    Bytes Expected() const {
        return fixtures::AllFile(globals, DataOf(sounds), DataOf(multis), DataOf(drums));
    }
    Bytes globals;
    std::vector<RavadESound> sounds;
    std::vector<RavadEMulti> multis;
    std::vector<RavadEDrums> drums;
};

TEST_F(AllFiles, WholeMemoryFileIsByteExactAtItsFixedOffsets) {
    const Bytes s = Saved([&](FILE* f) {
        return WriteAllFile(f, globals.data(), sounds.data(), multis.data(), drums.data());
    });
    // 464 bytes before the first sound, then 300 sounds of 391 bytes, 100 multis of 392 and 20
    // drum maps of 392. That is 464 + 117300 + 39200 + 7840 = 164804. The offsets below are the
    // running sums 464, 117764 and 156964.
    ASSERT_EQ(s.size(), 164804u);
    EXPECT_EQ(AllFileSoundsOffset, 464);
    EXPECT_EQ(AllFileMultisOffset, 117764);
    EXPECT_EQ(AllFileDrumsOffset, 156964);
    EXPECT_EQ(s, Expected());
}

TEST_F(AllFiles, LoadAfterSaveIsIdentity) {
    ASSERT_TRUE(SaveFileSafely(Path("a.mqa"), [&](FILE* f) {
        return WriteAllFile(f, globals.data(), sounds.data(), multis.data(), drums.data());
    }));
    // Every target starts from data unlike the saved data, so the comparisons below show each byte
    // came from the file.
    Bytes g(200, 0);
    auto s = Programs<RavadESound>(300, 1);
    auto m = Programs<RavadEMulti>(100, 1);
    auto d = Programs<RavadEDrums>(20, 1);
    File f(OpenRegularFile(Path("a.mqa").c_str()));
    ASSERT_TRUE(f);
    ReadAllFile(f.get(), g.data(), s.data(), m.data(), d.data());
    EXPECT_EQ(g, globals);
    EXPECT_EQ(DataOf(s), DataOf(sounds));
    EXPECT_EQ(DataOf(m), DataOf(multis));
    EXPECT_EQ(DataOf(d), DataOf(drums));
}

TEST_F(AllFiles, DamageCostsOnlyTheDamagedProgram) {
    Bytes file = Expected();
    file[AllFileSoundsOffset + 391 * 7] = 2;          // sound 7: wrong type
    file[AllFileMultisOffset + 392 * 99 + 4] = 0x7F;  // multi 99: wrong length
    file.resize(AllFileDrumsOffset + 392 * 5 + 9);    // drum map 5 cut in its data
    unsigned char g[200];
    std::fill(g, g + 200, 0x11);
    auto s = Programs<RavadESound>(300, 5000);
    auto m = Programs<RavadEMulti>(100, 6000);
    auto d = Programs<RavadEDrums>(20, 7000);
    // Snapshots from before the load; each damaged program must still hold its snapshot
    // afterwards.
    const auto s0 = DataOf(s), m0 = DataOf(m), d0 = DataOf(d);
    File f = Input(file);
    ASSERT_TRUE(f);
    ReadAllFile(f.get(), g, s.data(), m.data(), d.data());
    EXPECT_EQ(Bytes(g, g + 200), globals);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(s[size_t(i)].Data(), i == 7 ? s0[7] : sounds[size_t(i)].Data()) << i;
    // Multi 99 claims 0x17F (383) bytes instead of 384 and is skipped, yet the drum maps after it
    // are still found at their fixed offset.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(m[size_t(i)].Data(), i == 99 ? m0[99] : multis[size_t(i)].Data()) << i;
    // The file ends at 156964 + 392 × 5 + 9, one data byte past drum map 5's record header. Maps 0
    // to 4 load, and maps 5 to 19 keep their old data.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(d[size_t(i)].Data(), i >= 5 ? d0[size_t(i)] : drums[size_t(i)].Data()) << i;
}

TEST_F(AllFiles, GlobalsAreAllOrNothingAndSevenBit) {
    Bytes shortFile = Expected();
    // One byte short of the 200 global bytes. The globals must then stay as they were rather than
    // be filled in part.
    shortFile.resize(AllFileGlobalsOffset + 199);
    unsigned char g[200];
    std::fill(g, g + 200, 0x11);
    {
        File f = Input(shortFile);
        ReadAllFile(f.get(), g, sounds.data(), multis.data(), drums.data());
        EXPECT_EQ(Bytes(g, g + 200), Bytes(200, 0x11));
    }
    Bytes high = Expected();
    // A global byte above 0x7F is stored as 0x7F, not masked to its low seven bits (which would
    // give 0x45). Its neighbour is read unchanged.
    high[AllFileGlobalsOffset + 3] = 0xC5;
    {
        File f = Input(high);
        ReadAllFile(f.get(), g, sounds.data(), multis.data(), drums.data());
        EXPECT_EQ(g[3], 0x7F);
        EXPECT_EQ(g[4], globals[4]);
    }
}

TEST_F(AllFiles, GlobalsComeOnlyFromAFileWhoseFirstSoundRecordIsOne) {
    std::string text;
    while (text.size() < size_t(AllFileSize)) text += "Not a program file, only text.\n";
    Bytes firstWrongType = Expected();
    firstWrongType[AllFileSoundsOffset] = 1;
    Bytes firstWrongLength = Expected();
    firstWrongLength[AllFileSoundsOffset + 4] = 0x80;
    struct Case {
        const char* what;
        Bytes file;
        bool globalsTaken;
        int read;
    };
    // expected is always 420 = 300 + 100 + 20. A rejected first sound costs that one program (419)
    // and the globals too, while plain text yields no programs at all.
    const std::vector<Case> cases{
        {"text", Bytes(text.begin(), text.end()), false, 0},
        {"first sound of the wrong type", firstWrongType, false, 419},
        {"first sound of the wrong length", firstWrongLength, false, 419},
        {"intact", Expected(), true, 420},
    };
    for (const Case& c : cases) {
        unsigned char g[200];
        std::fill(g, g + 200, 0x11);
        auto s = Programs<RavadESound>(300, 5000);
        auto m = Programs<RavadEMulti>(100, 6000);
        auto d = Programs<RavadEDrums>(20, 7000);
        File f = Input(c.file);
        const ProgramsRead programs = ReadAllFile(f.get(), g, s.data(), m.data(), d.data());
        EXPECT_EQ(Bytes(g, g + 200), c.globalsTaken ? globals : Bytes(200, 0x11)) << c.what;
        EXPECT_EQ(programs.read, c.read) << c.what;
        EXPECT_EQ(programs.expected, 420) << c.what;
    }
}

TEST_F(Files, LoadsCountWhatTheyReadOfWhatTheFileDeclares) {
    const std::vector<Bytes> datas = fixtures::Datas(0, 6, 50);
    const Bytes full = fixtures::BankFile(0, 0, 6, datas);
    // Each tuple is a case name, the file, and the programs read and expected. A count past the
    // bank reports 6, the bank size, not the 9 the file declares.
    const std::vector<std::tuple<const char*, Bytes, int, int>> banks{
        {"intact", full, 6, 6},
        {"cut inside record 3", Bytes(full.begin(), full.begin() + 272 + 391 * 3 + 100), 3, 6},
        {"count past the bank", fixtures::BankFile(0, 0, 9, fixtures::Datas(0, 9, 50)), 6, 6},
        {"count 0", fixtures::BankFile(0, 0, 0, datas), 0, 0},
        {"too short for the count", Bytes(full.begin(), full.begin() + 270), 0, 0},
    };
    for (const auto& [what, bytes, read, expected] : banks) {
        auto targets = Programs<RavadESound>(6, 100);
        File f = Input(bytes);
        const ProgramsRead programs = ReadBankFile(f.get(), targets.data(), 6);
        EXPECT_EQ(programs.read, read) << what;
        EXPECT_EQ(programs.expected, expected) << what;
    }
    // ReadSingleProgramFile returns whether it took a record, so a multi record offered to a sound
    // gives false.
    RavadESound sound(nullptr);
    File good = Input(fixtures::SingleFile(0, Pattern(383, 5)));
    EXPECT_TRUE(ReadSingleProgramFile(good.get(), sound));
    File multi = Input(fixtures::SingleFile(1, Pattern(384, 5)));
    EXPECT_FALSE(ReadSingleProgramFile(multi.get(), sound));
}

// ---- Sound dumps in MIDI and SysEx files

struct DumpCase {
    const char* what;
    Bytes file;
    std::vector<Bytes> found;
};

TEST(SoundDumps, OnlyRealSoundDumpsAreTaken) {
    // Three sound data patterns. high is a copy of a with one data byte set above the seven-bit
    // range.
    const Bytes a = Pattern(383, 1), b = Pattern(383, 2), c = Pattern(383, 3);
    Bytes high = a;
    high[200] = 0x80;
    // Keeps 389 bytes of the dump of a, which the case name calls one byte short.
    Bytes cut = fixtures::Dump(0x10, a);
    cut.resize(7 + 382);
    // A candidate whose data is damaged hides a real dump behind its F0.
    Bytes hiding = fixtures::Dump(0x10, high);
    // The dump of b is inserted 20 bytes into the damaged dump, so finding b needs the scan to
    // look inside a rejected candidate rather than jump past it.
    const Bytes inner = fixtures::Dump(0x10, b, 1, 5);
    hiding.insert(hiding.begin() + 20, inner.begin(), inner.end());
    // Two bytes go before the dump and the dump's own F0 is erased, so the dump's remaining bytes
    // follow the prefix's F0 3E directly.
    Bytes lengthIs3E{0xF0, 0x3E};
    fixtures::Append(lengthIs3E, fixtures::Dump(0x10, c));
    lengthIs3E.erase(lengthIs3E.begin() + 2);  // F0 3E | 3E 10 00 10 ...
    // Each case names its input and lists, in file order, the sound data FindSoundDumps must
    // return. Dumps made with 0x11 or 0x12 instead of 0x10, other SysEx messages and note events
    // add nothing.
    const std::vector<DumpCase> cases{
        {"raw dump, any bank and number", fixtures::Dump(0x10, a, 1, 5, 0x7F), {a}},
        {"MIDI file event with length 83 07", fixtures::MidiFile({fixtures::Dump(0x10, a)}), {a}},
        {"length byte 3E", lengthIs3E, {c}},
        {"multi dump", fixtures::Dump(0x11, Pattern(384, 1)), {}},
        {"other model",
         [&] {
             // Byte 2 of the dump is changed to 0x11, which the case name calls another model.
             Bytes d = fixtures::Dump(0x10, a);
             d[2] = 0x11;
             return d;
         }(),
         {}},
        {"data byte above 7F", fixtures::Dump(0x10, high), {}},
        {"cut one byte short", cut, {}},
        {"no F0", Pattern(1000, 4), {}},
        {"dump inside a rejected candidate", hiding, {b}},
        {"MIDI file mixing sounds with other dumps and events",
         fixtures::MidiFile({{0x90, 60, 100},
                             fixtures::Dump(0x10, a),
                             fixtures::Dump(0x11, Pattern(384, 9)),
                             fixtures::Dump(0x10, b, 2, 99),
                             {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                             fixtures::Dump(0x12, Pattern(384, 8)),
                             fixtures::Dump(0x10, c)}),
         {a, b, c}},
        {"SysEx file of three sounds",
         [&] {
             Bytes f = fixtures::Dump(0x10, a);
             fixtures::Append(f, fixtures::Dump(0x10, b));
             fixtures::Append(f, fixtures::Dump(0x10, c));
             return f;
         }(),
         {a, b, c}},
    };
    for (const DumpCase& dc : cases)
        EXPECT_EQ(FindSoundDumps(dc.file.data(), dc.file.size()), dc.found) << dc.what;
}

TEST_F(Files, SoundFilesUpToTheSizeLimitAreReadAndLargerOnesAreNot) {
    const Bytes a = Pattern(383, 1), b = Pattern(383, 2);
    // Two sound dumps back to back, as a SysEx file holds them.
    Bytes syx = fixtures::Dump(0x10, a);
    fixtures::Append(syx, fixtures::Dump(0x10, b));
    std::vector<RavadESound> sounds;
    {
        File f = Input(syx);
        EXPECT_EQ(ReadSoundFile(f.get(), sounds), SoundFileRead::Read);
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0].Data(), a);
        EXPECT_EQ(sounds[1].Data(), b);
    }
    // The same dumps at the end of a file at the limit and one byte past it (zeros before).
    for (const long long size : {SoundFileMaxSize, SoundFileMaxSize + 1}) {
        {
            // Creates big.syx, extends it with ftruncate (which fills with zeros) and writes the
            // dumps so they end exactly at size bytes.
            File w(std::fopen(Path("big.syx").c_str(), "wb"));
            ASSERT_EQ(ftruncate(fileno(w.get()), off_t(size)), 0);
            ASSERT_EQ(std::fseek(w.get(), long(size - long(syx.size())), SEEK_SET), 0);
            ASSERT_EQ(std::fwrite(syx.data(), 1, syx.size(), w.get()), syx.size());
        }
        File f(OpenRegularFile(Path("big.syx").c_str()));
        const bool fits = size <= SoundFileMaxSize;
        // sounds still holds the two sounds from the block above. The counts below show the vector
        // is replaced, not appended to, and left empty for a file over the limit.
        EXPECT_EQ(ReadSoundFile(f.get(), sounds),
                  fits ? SoundFileRead::Read : SoundFileRead::TooLarge)
            << size;
        EXPECT_EQ(sounds.size(), fits ? 2u : 0u) << size;
    }
}

// ---- Reading a file for a load

// Sets the test seam for one scope and puts the previous hook back.
class ScopedFileReadHook {
public:
    // Installs the hook and keeps the one set before, which the destructor puts back. Copying is
    // deleted, so the earlier hook is restored exactly once.
    explicit ScopedFileReadHook(FileReadHook hook) : previous(SetFileReadHook(std::move(hook))) {}
    ~ScopedFileReadHook() { SetFileReadHook(std::move(previous)); }
    ScopedFileReadHook(const ScopedFileReadHook&) = delete;
    ScopedFileReadHook& operator=(const ScopedFileReadHook&) = delete;

private:
    FileReadHook previous;
};

// Moves the file's modification time one second on.
void TouchLater(const std::string& path) {
    // Keeps the access time and sets the modification time to its old value plus one second. The
    // change then shows even when a write within the same tick would not move it.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Writes bytes over the file's start in place within one tick of the file system's clock: its
// size and modification time stay as they were.
void RewriteWithinOneTick(const std::string& path, const Bytes& bytes) {
    // Records size and times before the write and puts the old times back afterwards, so only the
    // content differs; the last assertion confirms the size did not change.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    {
        File f(std::fopen(path.c_str(), "r+b"));
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat now {};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    ASSERT_EQ(now.st_size, st.st_size);
}

TEST_F(Files, AFileRewrittenDuringTheReadGivesNothing) {
    const Bytes first = Pattern(1000, 1);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        FileRead result;
    };
    // Each case runs a change from inside the read hook, during ReadUnchangedFile, and names the
    // result it must give. Rewriting the same bytes within one tick counts as unchanged; flipping
    // a single byte under the same conditions counts as changed.
    const std::vector<Case> cases{
        {"left alone", [](const std::string&) {}, FileRead::Read},
        {"rewritten in place, same size",
         [](const std::string& p) {
             const Bytes second = Pattern(1000, 2);
             File f(std::fopen(p.c_str(), "r+b"));
             ASSERT_TRUE(f);
             ASSERT_EQ(std::fwrite(second.data(), 1, second.size(), f.get()), second.size());
             f.reset();
             // In place within one clock tick, the time may not move by itself.
             TouchLater(p);
         },
         FileRead::Changed},
        {"rewritten in place within one clock tick",
         [](const std::string& p) { RewriteWithinOneTick(p, Pattern(1000, 2)); },
         FileRead::Changed},
        {"one byte in the middle rewritten within one clock tick",
         [](const std::string& p) {
             Bytes changed = Pattern(1000, 1);
             changed[500] ^= 1;
             RewriteWithinOneTick(p, changed);
         },
         FileRead::Changed},
        {"the same bytes written again within one clock tick",
         [](const std::string& p) { RewriteWithinOneTick(p, Pattern(1000, 1)); }, FileRead::Read},
        {"only its time moved", [](const std::string& p) { TouchLater(p); }, FileRead::Changed},
        {"grown, same time",
         [](const std::string& p) {
             struct stat st {};
             ASSERT_EQ(stat(p.c_str(), &st), 0);
             ASSERT_EQ(truncate(p.c_str(), 2000), 0);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         },
         FileRead::Changed},
        {"cut short", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 10), 0); },
         FileRead::Changed},
    };
    for (const Case& c : cases) {
        // A limited read and a whole-file read must both notice the change.
        for (const bool whole : {false, true}) {
            fixtures::WriteFile(Path("f.bin"), first);
            std::vector<std::string> seen;
            // The hook records each name it is called with and applies the case's change. The
            // check below requires exactly one call, with the path being read.
            ScopedFileReadHook hook([&](const std::string& name) {
                seen.push_back(name);
                c.change(name);
            });
            // bytes starts non-empty, so the last check shows the output is replaced by the file
            // on Read and emptied on any other result.
            Bytes bytes{1, 2, 3};
            EXPECT_EQ(ReadUnchangedFile(Path("f.bin"), 5000, whole, bytes), c.result) << c.what;
            EXPECT_EQ(seen, std::vector<std::string>{Path("f.bin")}) << c.what;
            EXPECT_EQ(bytes, c.result == FileRead::Read ? first : Bytes{}) << c.what;
        }
    }
}

TEST_F(Files, ReadingTakesAtMostTheLimitOrRefusesALargerWholeFile) {
    const Bytes bytes = Pattern(1000, 3);
    fixtures::WriteFile(Path("f.bin"), bytes);
    Bytes read;
    // Without whole, the read stops at the limit and succeeds, taking 400 of 1000 bytes here. With
    // whole, a file larger than the limit (1000 against 999) is refused as TooLarge and the output
    // is emptied.
    EXPECT_EQ(ReadUnchangedFile(Path("f.bin"), 400, false, read), FileRead::Read);
    EXPECT_EQ(read, Bytes(bytes.begin(), bytes.begin() + 400));
    EXPECT_EQ(ReadUnchangedFile(Path("f.bin"), 1000, true, read), FileRead::Read);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(ReadUnchangedFile(Path("f.bin"), 999, true, read), FileRead::TooLarge);
    EXPECT_TRUE(read.empty());
    // A missing path and a FIFO both give Unreadable.
    EXPECT_EQ(ReadUnchangedFile(Path("none.bin"), 1000, false, read), FileRead::Unreadable);
    ASSERT_EQ(mkfifo(Path("pipe.bin").c_str(), 0644), 0);
    EXPECT_EQ(ReadUnchangedFile(Path("pipe.bin"), 1000, false, read), FileRead::Unreadable);
    // The readers read from the bytes as from the file, an empty file included.
    const std::vector<Bytes> singles{fixtures::SingleFile(0, Pattern(383, 4)), Bytes{}};
    for (const Bytes& file : singles) {
        RavadESound sound(nullptr);
        // OpenBytes gives a stream over bytes in memory. ReadSingleProgramFile must return true
        // for a whole single file and false for an empty one.
        File stream(OpenBytes(file));
        ASSERT_TRUE(stream);
        EXPECT_EQ(ReadSingleProgramFile(stream.get(), sound), !file.empty());
    }
}

// ---- Safe save

TEST_F(Files, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const Bytes old = Pattern(50, 1);
    fixtures::WriteFile(Path("t.qss"), old);
    // The writer puts bytes into the stream and then reports failure; the save must drop what was
    // written.
    EXPECT_FALSE(SaveFileSafely(Path("t.qss"), [](FILE* f) {
        std::fputs("partial", f);
        return false;
    }));
    EXPECT_EQ(fixtures::ReadFile(Path("t.qss")), old);
    // The folder must hold only t.qss afterwards, so no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A path in a folder that does not exist cannot be saved, even with a writer that succeeds.
    EXPECT_FALSE(SaveFileSafely(dir.file("no-such-folder/t.qss"), [](FILE*) { return true; }));
}

TEST_F(Files, AFullDiskLeavesTheOldFile) {
    const Bytes old = Pattern(50, 1);
    fixtures::WriteFile(Path("t.mqa"), old);
    const auto sounds = Programs<RavadESound>(100, 1);
    // A file-size limit stands in for a full disk: the writes past it fail.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes is far below the 39372-byte bank of 100 sounds written below, so the save is sure
    // to hit the limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = SaveFileSafely(
        Path("t.mqa"), [&](FILE* f) { return WriteBankFile(f, 0, sounds.data(), 100); });
    // Limit and handler are restored before any expectation, so the rest of the run writes under
    // the old limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fixtures::ReadFile(Path("t.mqa")), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(Files, AReplacedFileKeepsItsPermissions) {
    fixtures::WriteFile(Path("p.qss"), Pattern(10, 1));
    // The mode 0640 is set first, so the check below shows the new file took the old one's mode.
    ASSERT_EQ(chmod(Path("p.qss").c_str(), 0640), 0);
    ASSERT_TRUE(SaveFileSafely(Path("p.qss"), [](FILE* f) { return std::fputs("x", f) >= 0; }));
    struct stat st {};
    ASSERT_EQ(stat(Path("p.qss").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Files in dir, hidden ones too: a temporary file left behind shows up here.
std::vector<std::string> Entries(const std::string& dir) {
    // Sorted so the comparisons do not depend on directory order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Files, AWriteProtectedFileIsNotReplaced) {
    // 0444 for a user who owns the file, and for root; 0555 the same with execute bits; 0044
    // leaves write to nobody and read to the others only.
    for (const mode_t mode : {0444, 0555, 0044}) {
        // A different pattern per mode, so each round checks its own old contents.
        const Bytes old = Pattern(50, unsigned(mode));
        fixtures::WriteFile(Path("ro.qss"), old);
        ASSERT_EQ(chmod(Path("ro.qss").c_str(), mode), 0);
        SaveError error = SaveError::None;
        EXPECT_FALSE(SaveFileSafely(
            Path("ro.qss"), [](FILE* f) { return std::fputs("new", f) >= 0; }, &error))
            << std::oct << mode;
        EXPECT_EQ(error, SaveError::WriteProtected) << std::oct << mode;
        // Mode 0044 takes read away from the owner as well, so the file is made readable again
        // before its contents are checked.
        ASSERT_EQ(chmod(Path("ro.qss").c_str(), 0644), 0);
        EXPECT_EQ(fixtures::ReadFile(Path("ro.qss")), old) << std::oct << mode;
        // Only ro.qss remains, so the refused save left no temporary file.
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"ro.qss"});
    }
    // Writable again, it is replaced.
    SaveError error = SaveError::WriteProtected;
    // error starts as WriteProtected, so the check below shows a successful save sets it to None.
    EXPECT_TRUE(SaveFileSafely(
        Path("ro.qss"), [](FILE* f) { return std::fputs("new", f) >= 0; }, &error));
    EXPECT_EQ(error, SaveError::None);
    EXPECT_EQ(fixtures::ReadFile(Path("ro.qss")), (Bytes{'n', 'e', 'w'}));
}

TEST_F(Files, AWriteProtectedFolderTakesNoFile) {
    // Root may write any folder: one without its owner's write bit counts as protected for
    // every user, as files do.
    std::filesystem::create_directory(Path("ro"));
    fixtures::WriteFile(Path("ro/old.qss"), Pattern(50, 1));
    // 0555 removes the folder's write bits. Both a new name and an existing file in it must be
    // refused with FolderWriteProtected.
    ASSERT_EQ(chmod(Path("ro").c_str(), 0555), 0);
    for (const char* name : {"ro/new.qss", "ro/old.qss"}) {
        SaveError error = SaveError::None;
        EXPECT_FALSE(SaveFileSafely(
            Path(name), [](FILE* f) { return std::fputs("new", f) >= 0; }, &error))
            << name;
        EXPECT_EQ(error, SaveError::FolderWriteProtected) << name;
    }
    ASSERT_EQ(chmod(Path("ro").c_str(), 0755), 0);
    // Only old.qss, with its old contents, may be in the folder afterwards.
    EXPECT_EQ(Entries(Path("ro")), std::vector<std::string>{"old.qss"});
    EXPECT_EQ(fixtures::ReadFile(Path("ro/old.qss")), Pattern(50, 1));
}

TEST_F(Files, ASaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    std::filesystem::create_directory(Path("real"));
    fixtures::WriteFile(Path("real/b.qsb"), Pattern(50, 1));
    ASSERT_EQ(chmod(Path("real/b.qsb").c_str(), 0640), 0);
    // One link relative to its own folder, one absolute.
    std::filesystem::create_symlink("real/b.qsb", Path("rel.qsb"));
    std::filesystem::create_symlink(Path("real/b.qsb"), Path("abs.qsb"));
    for (const char* link : {"rel.qsb", "abs.qsb"}) {
        // Each link's own name becomes the new contents, so the check below tells which save last
        // reached the target.
        const Bytes text(link, link + std::strlen(link));
        ASSERT_TRUE(SaveFileSafely(Path(link), [&](FILE* f) {
            return std::fwrite(text.data(), 1, text.size(), f) == text.size();
        })) << link;
        // The link itself stays a link, and the target keeps its 0640 mode.
        EXPECT_TRUE(std::filesystem::is_symlink(Path(link))) << link;
        EXPECT_EQ(fixtures::ReadFile(Path("real/b.qsb")), text) << link;
        struct stat st {};
        ASSERT_EQ(stat(Path("real/b.qsb").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    // The relative link still holds its relative text.
    EXPECT_EQ(std::filesystem::read_symlink(Path("rel.qsb")), "real/b.qsb");
    // No temporary file is left beside the links or beside the target.
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"abs.qsb", "real", "rel.qsb"}));
    EXPECT_EQ(Entries(Path("real")), std::vector<std::string>{"b.qsb"});

    // A link to nothing is left alone, and nothing is made where it points.
    std::filesystem::create_symlink("real/none.qsb", Path("dangling.qsb"));
    EXPECT_FALSE(SaveFileSafely(Path("dangling.qsb"), [](FILE*) { return true; }));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling.qsb")));
    EXPECT_EQ(Entries(Path("real")), std::vector<std::string>{"b.qsb"});

    // A link to a write-protected file protects it as well.
    ASSERT_EQ(chmod(Path("real/b.qsb").c_str(), 0444), 0);
    SaveError error = SaveError::None;
    EXPECT_FALSE(SaveFileSafely(
        Path("rel.qsb"), [](FILE*) { return true; }, &error));
    EXPECT_EQ(error, SaveError::WriteProtected);
}

TEST_F(Files, ASaveGivesItsNameANewFileAndLeavesOtherHardLinksTheOldContents) {
    const Bytes old = Pattern(50, 1);
    fixtures::WriteFile(Path("a.qss"), old);
    // b.qss becomes a second hard link to the file named a.qss.
    ASSERT_EQ(link(Path("a.qss").c_str(), Path("b.qss").c_str()), 0);
    ASSERT_TRUE(SaveFileSafely(Path("a.qss"), [](FILE* f) { return std::fputs("new", f) >= 0; }));
    EXPECT_EQ(fixtures::ReadFile(Path("a.qss")), (Bytes{'n', 'e', 'w'}));
    // b.qss still holds the old bytes, so the save put a new file under a.qss instead of writing
    // through the shared one.
    EXPECT_EQ(fixtures::ReadFile(Path("b.qss")), old);
}

TEST_F(Files, OnlyRegularFilesAreReplaced) {
    // A folder and a FIFO with save-file names. Neither is a regular file, so the save gives
    // Failed and leaves both in place.
    std::filesystem::create_directory(Path("folder.qss"));
    ASSERT_EQ(mkfifo(Path("pipe.qss").c_str(), 0644), 0);
    for (const char* name : {"folder.qss", "pipe.qss"}) {
        SaveError error = SaveError::None;
        EXPECT_FALSE(SaveFileSafely(
            Path(name), [](FILE*) { return true; }, &error))
            << name;
        EXPECT_EQ(error, SaveError::Failed) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.qss")));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"folder.qss", "pipe.qss"}));
}

}  // namespace
