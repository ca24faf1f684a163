// Element records in files and the template files read by the constructors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/RavadEElement.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/TempDir.h"

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::PutText;
using fixtures::Record;

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Open(const std::string& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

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

TEST(ElementTemplate, DirectoryInPlaceOfTheTemplateIsHarmless) {
    ScopedWorkDir dir;
    // A directory of that name opens with some C libraries but reads nothing; either way the
    // sound must not end up with a half-read record.
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("Init.qss")));
    RavadESound s;
    const bool defaults = std::string(s.GetName()) == "Init Voice      ";
    const bool zeros = s.Data() == Bytes(383, 0);
    EXPECT_TRUE(defaults || zeros);
}

TEST(ElementTemplate, ExplicitFileName) {
    ScopedWorkDir dir;
    Bytes d = Pattern(384, 8);
    PutText(d, 368, "My Kit          ");
    fixtures::WriteFile(dir.file("kit.qsd"), fixtures::ProgramFile(Record(2, d)));
    RavadEDrums k(dir.file("kit.qsd").c_str());
    EXPECT_EQ(k.Data(), d);
    EXPECT_STREQ(k.GetName(), "My Kit          ");
}

}  // namespace
