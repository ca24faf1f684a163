// Program elements in memory: built-in defaults, names and categories, data in and out, copies
// and comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/RavadEElement.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/TempDir.h"

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::PutText;

namespace {

// An element of each kind with the built-in defaults: the file does not exist.
template <typename T>
T Defaults() {
    return T("no-such-template-file");
}

template <typename T>
T WithData(const Bytes& bytes) {
    // Starting from the defaults matters: SetData ignores data of the wrong length, so a wrongly
    // sized vector would silently leave the defaults in place.
    T e = Defaults<T>();
    e.SetData(bytes);
    return e;
}

// Sound data is 383 bytes. The 16-byte name at 363 and the 4-byte category at 379 together run to
// the last byte. Three 16-byte oscillator blocks start at 0, 16 and 32. Four envelope blocks start
// 12 bytes apart, and the first 8 bytes of each are 64.
Bytes ExpectedSoundDefaults() {
    Bytes d(383, 0);
    PutText(d, 363, "Init Voice      ");
    PutText(d, 379, "Misc");
    for (int osc : {0, 16, 32}) {
        d[osc + 1] = 64;   // octave
        d[osc + 2] = 64;   // semitone
        d[osc + 3] = 64;   // detune
        d[osc + 4] = 66;   // pitch bend
        d[osc + 5] = 64;   // keyboard track
        d[osc + 8] = 4;    // waveform
        d[osc + 11] = 64;  // PWM
    }
    for (int env : {196, 208, 220, 232})
        for (int i = 0; i < 8; ++i) d[env + i] = 64;
    return d;
}

// Multi data is 384 bytes with its name at 16. Sixteen 22-byte parts start at 32, and 32 + 22 × 16
// = 384, so the last part ends at the last byte. Part i holds i + 1 and i + 2 at its second and
// third bytes.
Bytes ExpectedMultiDefaults() {
    Bytes d(384, 0);
    d[0] = 100;
    PutText(d, 16, "Init Multi      ");
    for (int i = 0; i < 16; ++i) {
        const int p = 32 + 22 * i;
        d[p + 0] = 0;
        d[p + 1] = static_cast<unsigned char>(i + 1);
        d[p + 2] = static_cast<unsigned char>(i + 2);
        d[p + 3] = 100;
        d[p + 4] = 64;
        d[p + 5] = 64;
        d[p + 8] = 64;
        d[p + 12] = 1;
        d[p + 13] = 127;
        d[p + 14] = 0;
        d[p + 15] = 127;
        d[p + 16] = 63;
    }
    return d;
}

// Thirty-two 9-byte drum entries fill bytes 0 to 287. The 16-byte name at 368 runs to the last
// byte.
Bytes ExpectedDrumDefaults() {
    Bytes d(384, 0);
    PutText(d, 368, "Init Drums      ");
    for (int i = 0; i < 32; ++i) {
        const int p = 9 * i;
        d[p + 1] = static_cast<unsigned char>(i);
        d[p + 3] = 64;
        d[p + 4] = static_cast<unsigned char>(i + 40);
        d[p + 5] = 64;
        d[p + 6] = 100;
    }
    return d;
}

TEST(ElementDefaults, SoundMatchesTheInstrumentsInitVoice) {
    RavadESound s = Defaults<RavadESound>();
    EXPECT_EQ(s.Type(), 0);
    EXPECT_EQ(s.NameOffset(), 363);
    EXPECT_EQ(s.Data(), ExpectedSoundDefaults());
    EXPECT_STREQ(s.GetName(), "Init Voice      ");
    EXPECT_STREQ(s.GetCategory(), "Misc");
}

TEST(ElementDefaults, MultiMatchesTheInstrumentsInitMulti) {
    RavadEMulti m = Defaults<RavadEMulti>();
    EXPECT_EQ(m.Type(), 1);
    EXPECT_EQ(m.NameOffset(), 16);
    EXPECT_EQ(m.Data(), ExpectedMultiDefaults());
    EXPECT_STREQ(m.GetName(), "Init Multi      ");
}

TEST(ElementDefaults, DrumMapMatchesTheInstrumentsInitDrums) {
    RavadEDrums d = Defaults<RavadEDrums>();
    EXPECT_EQ(d.Type(), 2);
    EXPECT_EQ(d.NameOffset(), 368);
    EXPECT_EQ(d.Data(), ExpectedDrumDefaults());
    EXPECT_STREQ(d.GetName(), "Init Drums      ");
}

// The default constructors use the TemplateFile names. With no such file, they give the same data
// as a missing explicit path.
TEST(ElementDefaults, DefaultConstructorsUseTheTemplateNames) {
    ScopedWorkDir dir;  // empty: no template files
    EXPECT_EQ(RavadESound().Data(), ExpectedSoundDefaults());
    EXPECT_EQ(RavadEMulti().Data(), ExpectedMultiDefaults());
    EXPECT_EQ(RavadEDrums().Data(), ExpectedDrumDefaults());
    EXPECT_STREQ(RavadESound::TemplateFile, "Init.qss");
    EXPECT_STREQ(RavadEMulti::TemplateFile, "Init.qsm");
    EXPECT_STREQ(RavadEDrums::TemplateFile, "Init.qsd");
}

TEST(ElementDefaults, NullFileNameGivesDefaults) {
    // A null file name is handled like a missing file.
    EXPECT_EQ(RavadESound(nullptr).Data(), ExpectedSoundDefaults());
}

TEST(ElementBase, ConstructorZeroFills) {
    // The arguments are type, length and name offset. GetName is empty because the zero byte at
    // the name offset ends the name.
    RavadEElement e(2, 384, 368);
    EXPECT_EQ(e.Type(), 2);
    EXPECT_EQ(e.NameOffset(), 368);
    EXPECT_EQ(e.Data(), Bytes(384, 0));
    EXPECT_STREQ(e.GetName(), "");
}

// ---- names ----

struct NameCase {
    const char* text;
    const char* field;  // the 16 bytes expected in the data
};

template <typename T>
void CheckSetName(const NameCase& c) {
    // Pattern data, rather than zeros, shows up any byte that SetName changes outside its 16-byte
    // field. The expected data differs only at the name offset.
    T e = WithData<T>(Pattern(T::DataSize, 3));
    const Bytes before = e.Data();
    e.SetName(c.text);
    Bytes expected = before;
    PutText(expected, static_cast<size_t>(e.NameOffset()), c.field);
    EXPECT_EQ(e.Data(), expected) << "text \"" << (c.text ? c.text : "(null)") << "\"";
    EXPECT_STREQ(e.GetName(), c.field);
}

TEST(ElementName, SetNameFillsWithBlanksAndCutsAfterSixteen) {
    // Names are padded with blanks to 16 and cut after 16. Null is treated as empty, and a leading
    // blank is kept.
    const NameCase cases[] = {
        {"Bass", "Bass            "},
        {"", "                "},
        {nullptr, "                "},
        {"Exactly16Letters", "Exactly16Letters"},
        {"Twenty characters!!!", "Twenty character"},
        {" lead ", " lead           "},
    };
    for (const NameCase& c : cases) {
        CheckSetName<RavadESound>(c);
        CheckSetName<RavadEMulti>(c);
        CheckSetName<RavadEDrums>(c);
    }
}

TEST(ElementName, CharactersOutsideSevenBitBecomeBlanks) {
    // Each byte of 0x80 or more becomes one blank. "Caf\xE9" becomes "Caf" plus a blank, plus
    // twelve padding blanks.
    const NameCase cases[] = {
        {"Caf\xE9", "Caf             "},
        {"\xB0\xFFX\x80", "  X             "},
    };
    for (const NameCase& c : cases) {
        CheckSetName<RavadESound>(c);
        CheckSetName<RavadEMulti>(c);
        CheckSetName<RavadEDrums>(c);
    }
}

TEST(ElementName, SetNameLeavesTheCategoryAlone) {
    RavadESound s = Defaults<RavadESound>();
    s.SetName("Pad");
    EXPECT_STREQ(s.GetCategory(), "Misc");
}

TEST(ElementName, ZeroByteInTheFieldShortensTheName) {
    // The zero at 365, the third name byte, ends GetName at "Ab", while Data still holds every
    // pattern byte after it.
    Bytes d = Pattern(383, 1);
    PutText(d, 363, "Ab");
    d[365] = 0;
    RavadESound s = WithData<RavadESound>(d);
    EXPECT_STREQ(s.GetName(), "Ab");
    EXPECT_EQ(s.Data(), d);
}

TEST(ElementName, AllZeroDataGiveEmptyNameAndCategory) {
    RavadESound s = WithData<RavadESound>(Bytes(383, 0));
    EXPECT_STREQ(s.GetName(), "");
    EXPECT_STREQ(s.GetCategory(), "");
}

TEST(ElementName, NameIsReadFromEachClassesOwnOffset) {
    // Each class reads its name from its own offset. The sound category lies right after the sound
    // name, at 379.
    Bytes d384(384, 'x');
    PutText(d384, 16, "Multi name here!");
    PutText(d384, 368, "Drums name here!");
    EXPECT_STREQ(WithData<RavadEMulti>(d384).GetName(), "Multi name here!");
    EXPECT_STREQ(WithData<RavadEDrums>(d384).GetName(), "Drums name here!");
    Bytes d383(383, 'x');
    PutText(d383, 363, "Sound name here!");
    PutText(d383, 379, "Cat!");
    RavadESound s = WithData<RavadESound>(d383);
    EXPECT_STREQ(s.GetName(), "Sound name here!");
    EXPECT_STREQ(s.GetCategory(), "Cat!");
}

TEST(ElementName, ReceivedEightBitBytesAreKeptAndShown) {
    // Bytes of 0x80 or more given through SetData are kept and shown as they are. SetName and
    // SetCategory turn such bytes into blanks, and Load turns them into '?'.
    Bytes d(383, 0x20);
    d[363] = 0xB0;
    d[379] = 0xE9;
    RavadESound s = WithData<RavadESound>(d);
    EXPECT_EQ(static_cast<unsigned char>(s.GetName()[0]), 0xB0);
    EXPECT_EQ(static_cast<unsigned char>(s.GetCategory()[0]), 0xE9);
    EXPECT_EQ(s.Data(), d);
}

// ---- categories ----

TEST(SoundCategory, SetCategoryFillsWithBlanks) {
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {"Pad", "Pad "},     {"", "    "},     {nullptr, "    "},
        {"Strings", "Stri"}, {"Bass", "Bass"}, {"\xE9t\xE9", " t  "},
    };
    for (const Case& c : cases) {
        RavadESound s = Defaults<RavadESound>();
        const Bytes before = s.Data();
        s.SetCategory(c.text);
        Bytes expected = before;
        PutText(expected, 379, c.field);
        EXPECT_EQ(s.Data(), expected) << c.field;
        EXPECT_STREQ(s.GetCategory(), c.field);
        EXPECT_STREQ(s.GetName(), "Init Voice      ");
    }
}

// ---- data in and out ----

template <typename T>
void CheckSetDataLengths() {
    // Every length other than DataSize leaves both the data and the name as they were. Only the
    // exact size replaces the data and rereads the name from NameOffset.
    T e = Defaults<T>();
    const Bytes before = e.Data();
    const std::string name = e.GetName();
    for (size_t len :
         {size_t(0), size_t(16), size_t(T::DataSize - 1), size_t(T::DataSize + 1), size_t(1000)}) {
        e.SetData(Bytes(len, 'z'));
        EXPECT_EQ(e.Data(), before) << "length " << len;
        EXPECT_EQ(e.GetName(), name);
    }
    const Bytes full = Pattern(T::DataSize, 9);
    e.SetData(full);
    EXPECT_EQ(e.Data(), full);
    EXPECT_EQ(std::string(e.GetName()),
              std::string(full.begin() + e.NameOffset(), full.begin() + e.NameOffset() + 16));
}

TEST(ElementData, SetDataTakesOnlyTheExactLength) {
    CheckSetDataLengths<RavadESound>();
    CheckSetDataLengths<RavadEMulti>();
    CheckSetDataLengths<RavadEDrums>();
}

TEST(ElementData, SetDataRereadsTheCategory) {
    // SetData rereads the category as well as the name.
    RavadESound s = Defaults<RavadESound>();
    Bytes d = s.Data();
    PutText(d, 379, "Lead");
    s.SetData(d);
    EXPECT_STREQ(s.GetCategory(), "Lead");
}

TEST(ElementData, GetDataReplacesTheTargetsContent) {
    // GetData resizes its target to the data size: a 1000-byte vector comes out as 384 bytes, and
    // an empty one is filled.
    RavadEMulti m = Defaults<RavadEMulti>();
    Bytes out(1000, 0xAA);
    m.GetData(out);
    EXPECT_EQ(out, ExpectedMultiDefaults());
    Bytes empty;
    m.GetData(empty);
    EXPECT_EQ(empty.size(), 384u);
}

TEST(ElementData, EditedCopyWritesBack) {
    // The editors' way: copy out, change bytes in place, write back.
    RavadEDrums d = Defaults<RavadEDrums>();
    Bytes bytes;
    d.GetData(bytes);
    bytes[300] = 5;
    PutText(bytes, 368, "Kit One");
    d.SetData(bytes);
    EXPECT_EQ(d.Data()[300], 5);
    // PutText writes only "Kit One" over "Init Dr". The rest of "Init Drums      ", that is "ums"
    // and six blanks, stays in the field.
    EXPECT_STREQ(d.GetName(), "Kit Oneums      ");  // only the bytes written changed
}

// ---- copies and comparison ----

template <typename T>
void CheckCopies() {
    T source = WithData<T>(Pattern(T::DataSize, 4));
    // After the source is renamed, the copy must still hold the old name, so a copy shares no data
    // with its source. Assignment must return the target itself.
    T copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.Data(), source.Data());
    EXPECT_STREQ(copy.GetName(), source.GetName());

    // Independent of its source.
    source.SetName("Changed");
    EXPECT_STRNE(copy.GetName(), source.GetName());
    EXPECT_FALSE(copy == source);

    T target = Defaults<T>();
    T& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_TRUE(target == source);
    EXPECT_STREQ(target.GetName(), "Changed         ");

    target = target;  // self-assignment changes nothing
    EXPECT_TRUE(target == source);
}

TEST(ElementCopy, CopyAndAssignmentGiveEqualIndependentElements) {
    CheckCopies<RavadESound>();
    CheckCopies<RavadEMulti>();
    CheckCopies<RavadEDrums>();
}

TEST(ElementCopy, SoundCopiesCarryTheCategory) {
    RavadESound source = Defaults<RavadESound>();
    source.SetCategory("Bass");
    RavadESound copy(source);
    EXPECT_STREQ(copy.GetCategory(), "Bass");
    // The target starts with all-zero data and an empty category, so only the assignment can give
    // it "Bass".
    RavadESound target = WithData<RavadESound>(Bytes(383, 0));
    target = source;
    EXPECT_STREQ(target.GetCategory(), "Bass");
    EXPECT_TRUE(target == source);
}

template <typename T>
void CheckOneByteDiffers() {
    const T source = WithData<T>(Pattern(T::DataSize, 6));
    // Flipping bit 0 of the first byte, the second, byte 100, the middle byte or the last byte
    // must each make == false and != true.
    for (int at : {0, 1, 100, T::DataSize / 2, T::DataSize - 1}) {
        T copy(source);
        Bytes d = copy.Data();
        d[static_cast<size_t>(at)] ^= 0x01;
        copy.SetData(d);
        EXPECT_FALSE(copy == source) << "byte " << at;
        EXPECT_TRUE(copy != source);
    }
}

TEST(ElementCompare, AnyDataByteMatters) {
    CheckOneByteDiffers<RavadESound>();
    CheckOneByteDiffers<RavadEMulti>();
    CheckOneByteDiffers<RavadEDrums>();
}

TEST(ElementCompare, SameObjectIsEqual) {
    RavadESound s = Defaults<RavadESound>();
    EXPECT_TRUE(s == s);
    const RavadEElement& e = s;
    EXPECT_TRUE(e == e);
}

TEST(ElementCompare, TypeLengthAndNameOffsetMatter) {
    const Bytes zeros(384, 0);
    RavadEMulti m = WithData<RavadEMulti>(zeros);
    RavadEDrums d = WithData<RavadEDrums>(zeros);
    // Same data and the same (empty) name, but another type and name offset.
    EXPECT_FALSE(static_cast<const RavadEElement&>(m) == static_cast<const RavadEElement&>(d));

    // Each pair differs in one constructor argument only, which shows that == checks the type, the
    // length and the name offset. h matches f in all three and compares equal.
    RavadEElement a(0, 383, 0), b(0, 383, 363);
    EXPECT_FALSE(a == b);  // only the name offset differs
    RavadEElement c(0, 383, 0), e(0, 384, 0);
    EXPECT_FALSE(c == e);  // only the length differs
    RavadEElement f(0, 383, 0), g(1, 383, 0);
    EXPECT_FALSE(f == g);  // only the type differs
    RavadEElement h(0, 383, 0);
    EXPECT_TRUE(f == h);
}

TEST(ElementCompare, SoundsCompareCategories) {
    RavadESound a = Defaults<RavadESound>();
    RavadESound b = Defaults<RavadESound>();
    EXPECT_TRUE(a == b);
    // Changing one letter of the category is enough to make two sounds unequal.
    b.SetCategory("Misd");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

TEST(ElementBase, CopyOfTheBaseRereadsTheName) {
    // Copying and assigning the base take the type and name offset from the source. other starts
    // as type 2 at offset 368 and ends as type 1 at offset 16.
    RavadEElement e(1, 384, 16);
    RavadEElement copy(e);
    EXPECT_TRUE(copy == e);
    RavadEElement other(2, 384, 368);
    other = e;
    EXPECT_EQ(other.Type(), 1);
    EXPECT_EQ(other.NameOffset(), 16);
    EXPECT_TRUE(other == e);
}

}  // namespace
