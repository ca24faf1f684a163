// Element records in files and the template files read by the constructors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/RavadEElement.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/TempDir.h"

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::PutText;
using fixtures::Record;

namespace {

// The deleter closes the stream when a File goes out of scope, and skips a null pointer.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Returns an empty File when fopen fails. Callers that need the stream check it with ASSERT_TRUE.
File Open(const std::string& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

// Writes the bytes to in.bin and reopens it for reading, so Load starts at the first byte.
File OpenWith(const ScopedWorkDir& dir, const Bytes& bytes) {
    fixtures::WriteFile(dir.file("in.bin"), bytes);
    return Open(dir.file("in.bin"), "rb");
}

template <typename T>
T WithData(const Bytes& bytes) {
    T e("no-such-template-file");
    e.SetData(bytes);
    return e;
}

template <typename T>
void CheckSaveWritesTheRecord(int type) {
    ScopedWorkDir dir;
    const T e = WithData<T>(Pattern(T::DataSize, 2));
    {
        File f = Open(dir.file("out.bin"), "wb");
        ASSERT_TRUE(f);
        EXPECT_TRUE(e.Save(f.get()));
    }
    EXPECT_EQ(fixtures::ReadFile(dir.file("out.bin")), Record(type, Pattern(T::DataSize, 2)));
}

TEST(ElementSave, WritesTypeLengthAndDataLittleEndian) {
    CheckSaveWritesTheRecord<RavadESound>(0);
    CheckSaveWritesTheRecord<RavadEMulti>(1);
    CheckSaveWritesTheRecord<RavadEDrums>(2);
}

// A record is the type as 4 little-endian bytes, then the length as 4 little-endian bytes, then
// the data. Type 0 gives four zeros, and 383 = 0x017F gives 7F 01 00 00.
TEST(ElementSave, RecordHeaderBytes) {
    ScopedWorkDir dir;
    const RavadESound s("none");
    {
        File f = Open(dir.file("out.bin"), "wb");
        ASSERT_TRUE(s.Save(f.get()));
    }
    const Bytes b = fixtures::ReadFile(dir.file("out.bin"));
    ASSERT_EQ(b.size(), 8u + 383u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0, 0, 0, 0, 0x7F, 0x01, 0, 0}));
}

// Save must return false for a stream opened only for reading, for /dev/full, and for null. The
// /dev/full check is skipped where that device cannot be opened.
TEST(ElementSave, ReportsAFailedWrite) {
    ScopedWorkDir dir;
    const RavadEMulti m("none");
    fixtures::WriteFile(dir.file("ro.bin"), {});
    {
        File f = Open(dir.file("ro.bin"), "rb");  // not open for writing
        ASSERT_TRUE(f);
        EXPECT_FALSE(m.Save(f.get()));
    }
    File full = Open("/dev/full", "wb");  // every write ends in "no space"
    if (full) {
        EXPECT_FALSE(m.Save(full.get()));
    }
    EXPECT_FALSE(m.Save(nullptr));
}

template <typename T>
void CheckRoundTrip() {
    ScopedWorkDir dir;
    T a = WithData<T>(Pattern(T::DataSize, 11));
    T b = WithData<T>(Pattern(T::DataSize, 12));
    {
        // Two records are written back to back. After the first Load the position must be exactly
        // 8 + DataSize, so Load reads one record and no more. After the second Load the stream is
        // at end of file.
        File f = Open(dir.file("two.bin"), "wb");
        ASSERT_TRUE(a.Save(f.get()));
        ASSERT_TRUE(b.Save(f.get()));
    }
    File f = Open(dir.file("two.bin"), "rb");
    T ra("none"), rb("none");
    ASSERT_TRUE(ra.Load(f.get()));
    EXPECT_EQ(std::ftell(f.get()), 8 + T::DataSize);
    ASSERT_TRUE(rb.Load(f.get()));
    EXPECT_TRUE(ra == a);
    EXPECT_TRUE(rb == b);
    EXPECT_STREQ(rb.GetName(), b.GetName());
    EXPECT_EQ(std::fgetc(f.get()), EOF);
}

TEST(ElementLoad, SaveThenLoadRestoresEqualElements) {
    CheckRoundTrip<RavadESound>();
    CheckRoundTrip<RavadEMulti>();
    CheckRoundTrip<RavadEDrums>();
}

TEST(ElementLoad, RereadsNameAndCategory) {
    ScopedWorkDir dir;
    // Filling the data with blanks gives "Loaded name" the five blanks that follow it in the
    // expected name.
    Bytes d(383, ' ');
    PutText(d, 363, "Loaded name");
    PutText(d, 379, "Keys");
    File f = OpenWith(dir, Record(0, d));
    RavadESound s("none");
    ASSERT_TRUE(s.Load(f.get()));
    EXPECT_STREQ(s.GetName(), "Loaded name     ");
    EXPECT_STREQ(s.GetCategory(), "Keys");
    EXPECT_EQ(s.Data(), d);
}

struct BadRecord {
    const char* what;
    Bytes bytes;
    long consumed;  // file position after the failed Load, -1: not checked
};

// Records that a sound must refuse, leaving itself unchanged.
std::vector<BadRecord> BadSoundRecords() {
    const Bytes data = Pattern(383, 20);
    Bytes full = Record(0, data);
    std::vector<BadRecord> out = {
        {"empty file", {}, 0},
        {"type of a multi", Record(1, data), 4},
        {"type of a drum map", Record(2, data), 4},
        {"negative type", Record(-1, data), 4},
        {"length of a multi", Record(0, 384, Pattern(384, 1)), 8},
        {"length zero", Record(0, 0, {}), 8},
        {"negative length", Record(0, -383, data), 8},
        {"huge length", Record(0, 0x7FFFFFFF, data), 8},
        {"type cut short", Bytes(full.begin(), full.begin() + 3), 3},
        {"length missing", Bytes(full.begin(), full.begin() + 4), 4},
        {"length cut short", Bytes(full.begin(), full.begin() + 6), 6},
        {"no data", Bytes(full.begin(), full.begin() + 8), -1},
        {"one data byte", Bytes(full.begin(), full.begin() + 9), -1},
        {"last data byte missing", Bytes(full.begin(), full.end() - 1), -1},
    };
    return out;
}

TEST(ElementLoad, RefusesBadRecordsAndStaysUnchanged) {
    // Each case gets a new directory and a sound with pattern data. The failed Load must leave the
    // data, name and category all equal to the copy taken before.
    for (const BadRecord& r : BadSoundRecords()) {
        ScopedWorkDir dir;
        RavadESound s = WithData<RavadESound>(Pattern(383, 5));
        const RavadESound before(s);
        File f = OpenWith(dir, r.bytes);
        EXPECT_FALSE(s.Load(f.get())) << r.what;
        EXPECT_TRUE(s == before) << r.what;
        EXPECT_STREQ(s.GetName(), before.GetName()) << r.what;
        EXPECT_STREQ(s.GetCategory(), before.GetCategory()) << r.what;
        if (r.consumed >= 0) {
            EXPECT_EQ(std::ftell(f.get()), r.consumed) << r.what;
        }
    }
}

TEST(ElementLoad, MultiRefusesASoundSizedRecordAfterEightBytes) {
    ScopedWorkDir dir;
    RavadEMulti m("none");
    const RavadEMulti before(m);
    // The type 1 is right for a multi, but the length 383 is not, so Load stops after the 8 header
    // bytes.
    File f = OpenWith(dir, Record(1, 383, Pattern(383, 3)));
    EXPECT_FALSE(m.Load(f.get()));
    EXPECT_EQ(std::ftell(f.get()), 8);
    EXPECT_TRUE(m == before);
}

TEST(ElementLoad, NullFileIsRefused) {
    RavadEDrums d("none");
    EXPECT_FALSE(d.Load(nullptr));
}

// ---- template files ----

struct TemplateCase {
    const char* what;
    Bytes file;
    bool expectDefaults;  // else expectData
    Bytes expectData;
};

template <typename T>
std::vector<TemplateCase> TemplateCases(int type, int otherType) {
    const Bytes data = Pattern(T::DataSize, 30);
    const Bytes zeros(static_cast<size_t>(T::DataSize), 0);
    const Bytes good = fixtures::ProgramFile(Record(type, data));
    // A template that exists but holds a record of the wrong type or length, or cut short, gives
    // all-zero data rather than the defaults. The 0xFF argument changes the file header, and the
    // record is still read.
    return {
        {"good record", good, false, data},
        {"header bytes are not checked", fixtures::ProgramFile(Record(type, data), 0xFF), false,
         data},
        {"record of another type", fixtures::ProgramFile(Record(otherType, data)), false, zeros},
        {"record of another length", fixtures::ProgramFile(Record(type, T::DataSize + 1, data)),
         false, zeros},
        {"data cut short", Bytes(good.begin(), good.end() - 1), false, zeros},
        {"file ends inside the header", Bytes(good.begin(), good.begin() + 20), false, zeros},
        {"empty file", {}, false, zeros},
    };
}

template <typename T>
void CheckTemplates(int type, int otherType) {
    for (const TemplateCase& c : TemplateCases<T>(type, otherType)) {
        ScopedWorkDir dir;
        fixtures::WriteFile(dir.file(T::TemplateFile), c.file);
        // The default constructor must agree with construction from T::TemplateFile. The expected
        // name is the 16 bytes at NameOffset, which are empty for zero data because the first byte
        // ends the name.
        T byName(T::TemplateFile);
        T byDefault;
        EXPECT_EQ(byName.Data(), c.expectData) << c.what;
        EXPECT_TRUE(byDefault == byName) << c.what;
        const std::string name(c.expectData.begin() + byName.NameOffset(),
                               c.expectData.begin() + byName.NameOffset() + 16);
        EXPECT_STREQ(byName.GetName(), name.c_str()) << c.what;
    }
}

TEST(ElementTemplate, ConstructorsReadTheTemplateRecord) {
    CheckTemplates<RavadESound>(0, 1);
    CheckTemplates<RavadEMulti>(1, 2);
    CheckTemplates<RavadEDrums>(2, 0);
}

// Init.qss holds a type 1 record. The template exists, so the sound gets zero data and an empty
// name and category instead of the defaults.
TEST(ElementTemplate, SoundFromAMultiRecordIsZeroNotDefaults) {
    ScopedWorkDir dir;
    fixtures::WriteFile(dir.file("Init.qss"), fixtures::ProgramFile(Record(1, Pattern(383, 1))));
    RavadESound s;
    EXPECT_EQ(s.Data(), Bytes(383, 0));
    EXPECT_STREQ(s.GetName(), "");
    EXPECT_STREQ(s.GetCategory(), "");
}

TEST(ElementTemplate, MissingTemplateGivesDefaults) {
    ScopedWorkDir dir;
    fixtures::WriteFile(dir.file("Init.qsm"), fixtures::ProgramFile(Record(1, Pattern(384, 1))));
    RavadESound s;  // Init.qss is missing; the multi template does not count
    EXPECT_STREQ(s.GetName(), "Init Voice      ");
    EXPECT_STREQ(s.GetCategory(), "Misc");
}

// Things named like a template that are no readable regular file: each counts as not
// readable and gives the built-in defaults, as a missing file does.
enum class Unreadable { Directory, Fifo, Device, ReadError };

// The default label covers ReadError.
const char* Describe(Unreadable kind) {
    switch (kind) {
        case Unreadable::Directory:
            return "directory";
        case Unreadable::Fifo:
            return "FIFO";
        case Unreadable::Device:
            return "device";
        default:
            return "file whose read fails";
    }
}

// The Directory and Fifo cases check that creation succeeded. create_symlink throws on failure
// instead.
void MakeUnreadable(Unreadable kind, const std::string& path) {
    switch (kind) {
        case Unreadable::Directory:
            ASSERT_TRUE(std::filesystem::create_directory(path));
            break;
        case Unreadable::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Unreadable::Device:  // would feed zeros for ever
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case Unreadable::ReadError:  // a regular file whose read fails with EIO
            std::filesystem::create_symlink("/proc/self/mem", path);
            break;
    }
}

// Builds a T from its template on another thread and waits at most a few seconds, so that a
// constructor blocked on a FIFO fails the test instead of hanging it.
template <typename T>
std::unique_ptr<T> ConstructWithin(const std::string& templatePath) {
    // The task is held by a shared_ptr, and the worker thread keeps a copy of it. This keeps the
    // task alive while the thread runs it, even if this function's own handle goes away.
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<T>()>>(
        [] { return std::make_unique<T>(); });
    std::future<std::unique_ptr<T>> result = task->get_future();
    std::thread worker([task] { (*task)(); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer that comes and goes releases a reader blocked in open() with end of file.
        const int fd = ::open(templatePath.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        worker.join();
        ADD_FAILURE() << "constructor blocked on " << templatePath;
        return nullptr;
    }
    // The thread must be joined before returning in both branches, or the destruction of
    // std::thread would terminate the program.
    worker.join();
    return result.get();
}

template <typename T>
void CheckUnreadableTemplates(const char* defaultName) {
    for (Unreadable kind :
         {Unreadable::Directory, Unreadable::Fifo, Unreadable::Device, Unreadable::ReadError}) {
        ScopedWorkDir dir;
        MakeUnreadable(kind, dir.file(T::TemplateFile));
        std::unique_ptr<T> e = ConstructWithin<T>(dir.file(T::TemplateFile));
        ASSERT_TRUE(e) << Describe(kind);
        EXPECT_STREQ(e->GetName(), defaultName) << T::TemplateFile << ": " << Describe(kind);
        T defaults("no-such-template-file");
        EXPECT_TRUE(*e == defaults) << T::TemplateFile << ": " << Describe(kind);
    }
}

TEST(ElementTemplate, UnreadableThingsNamedLikeTheTemplateGiveDefaults) {
    CheckUnreadableTemplates<RavadESound>("Init Voice      ");
    CheckUnreadableTemplates<RavadEMulti>("Init Multi      ");
    CheckUnreadableTemplates<RavadEDrums>("Init Drums      ");
}

TEST(ElementTemplate, OpenRegularFileTakesOnlyRegularFiles) {
    // OpenRegularFile opens a regular file at its start. For a missing file, a null path, a
    // directory, a FIFO or a device it returns null.
    ScopedWorkDir dir;
    fixtures::WriteFile(dir.file("plain"), {1, 2, 3});
    File plain(tolvar_model::OpenRegularFile(dir.file("plain").c_str()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::fgetc(plain.get()), 1);
    EXPECT_FALSE(tolvar_model::OpenRegularFile(dir.file("missing").c_str()));
    EXPECT_FALSE(tolvar_model::OpenRegularFile(nullptr));
    for (Unreadable kind : {Unreadable::Directory, Unreadable::Fifo, Unreadable::Device}) {
        const std::string path = dir.file(std::string("x-") + Describe(kind));
        MakeUnreadable(kind, path);
        File f(tolvar_model::OpenRegularFile(path.c_str()));  // returns at once for a FIFO
        EXPECT_FALSE(f) << Describe(kind);
    }
}

// ---- bytes the instrument cannot hold ----

// Data with high bytes in plain data, in the name and (for a sound) in the category.
struct HighBytes {
    Bytes record;    // as stored in the file
    Bytes expected;  // as the element must hold it
};

// Every fifth byte is set to 0x80 + (i × 11) % 0x80. For example, i = 5 gives 0xB7. Outside text
// fields the expected byte is 0x7F, and inside them it is '?'. The first and last byte of each
// text field are then forced high, so the field edges are covered too. For the sound name these
// are bytes 363 and 378.
HighBytes WithHighBytes(size_t size, const std::vector<std::pair<size_t, size_t>>& texts) {
    HighBytes h{Pattern(size, 40), {}};
    h.expected = h.record;
    auto inText = [&](size_t i) {
        for (auto [offset, length] : texts)
            if (i >= offset && i < offset + length) return true;
        return false;
    };
    for (size_t i = 0; i < size; i += 5) {
        h.record[i] = static_cast<unsigned char>(0x80 + (i * 11) % 0x80);  // 0x80 .. 0xFF
        h.expected[i] = inText(i) ? '?' : 0x7F;
    }
    for (auto [offset, length] : texts) {  // first and last character of every text field
        h.record[offset] = 0xFF;
        h.expected[offset] = '?';
        h.record[offset + length - 1] = 0x80;
        h.expected[offset + length - 1] = '?';
    }
    return h;
}

template <typename T>
void CheckHighBytesFitted(int type, const std::vector<std::pair<size_t, size_t>>& texts) {
    // Load and the template constructor must both change the high bytes in the same way.
    const HighBytes h = WithHighBytes(T::DataSize, texts);
    ScopedWorkDir dir;
    File f = OpenWith(dir, Record(type, h.record));
    T loaded("none");
    ASSERT_TRUE(loaded.Load(f.get())) << type;
    EXPECT_EQ(loaded.Data(), h.expected) << type;
    const std::string name(h.expected.begin() + loaded.NameOffset(),
                           h.expected.begin() + loaded.NameOffset() + 16);
    EXPECT_STREQ(loaded.GetName(), name.c_str()) << type;  // up to a zero byte, as stored
    // The template constructor reads records the same way.
    fixtures::WriteFile(dir.file(T::TemplateFile), fixtures::ProgramFile(Record(type, h.record)));
    T fromTemplate;
    EXPECT_EQ(fromTemplate.Data(), h.expected) << type;
}

TEST(ElementLoad, HighDataBytesBecome127AndHighTextBytesAQuestionMark) {
    CheckHighBytesFitted<RavadESound>(0, {{363, 16}, {379, 4}});
    CheckHighBytesFitted<RavadEMulti>(1, {{16, 16}});
    CheckHighBytesFitted<RavadEDrums>(2, {{368, 16}});
    // 0xE9 in the name and 0xB5 in the category each become '?'. The blanks that fill the data pad
    // the name.
    RavadESound s("none");
    ScopedWorkDir dir;
    Bytes d(383, ' ');
    PutText(d, 363, "Caf\xE9");
    PutText(d, 379, "\xB5Syn");
    File f = OpenWith(dir, Record(0, d));
    ASSERT_TRUE(s.Load(f.get()));
    EXPECT_STREQ(s.GetName(), "Caf?            ");
    EXPECT_STREQ(s.GetCategory(), "?Syn");
}

TEST(ElementTemplate, ExplicitFileName) {
    // An explicit path is read in the same way as a template file name, and the name comes from
    // the drum offset, 368.
    ScopedWorkDir dir;
    Bytes d = Pattern(384, 8);
    PutText(d, 368, "My Kit          ");
    fixtures::WriteFile(dir.file("kit.qsd"), fixtures::ProgramFile(Record(2, d)));
    RavadEDrums k(dir.file("kit.qsd").c_str());
    EXPECT_EQ(k.Data(), d);
    EXPECT_STREQ(k.GetName(), "My Kit          ");
}

}  // namespace
