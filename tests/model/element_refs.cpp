// Program references in multis and drum maps: remapping after "Update sorting" and the
// reference test.
#include <gtest/gtest.h>

#include <vector>

#include "model/RavadEElement.h"
#include "tests/model/element_fixtures.h"

using fixtures::Bytes;

namespace {

// Part i's 22-byte block starts at 32 + 22 * i, so part 16 (index 15) starts at 362 and ends at
// byte 383, the last of a 384-byte multi. Its bank code and number are the block's first two
// bytes.
constexpr int PartBase(int part) {
    return 32 + 22 * part;
}  // part 0..15
// Instrument i's 9-byte block starts at 9 * i, so instrument 32 (index 31) spans bytes 279 to 287.
// Its bank code and number are the block's first two bytes.
constexpr int InstBase(int inst) {
    return 9 * inst;
}  // instrument 0..31

// A program reference as the data stores it: the bank code byte, then the number byte. The
// operator== and operator<< below let EXPECT_EQ compare two references and print them when a check
// fails.
struct Ref {
    int bank;
    int number;
};

// A multi whose parts hold the given references, every other part on an unused bank code.
RavadEMulti MultiWith(const std::vector<Ref>& parts) {
    Bytes d(384, 0);
    // All 16 parts are filled first. Parts past the given list then hold bank 9, number 99, which
    // none of the remap keys in these tests name.
    for (int i = 0; i < 16; ++i) {
        d[PartBase(i) + 0] = 9;
        d[PartBase(i) + 1] = 99;
        d[PartBase(i) + 2] = 0x55;  // a neighbour that must not change
    }
    // Listed references go into parts 0, 1, 2 and so on, in order. Each is cast to a byte, so a
    // bank of 200 is stored as the unsigned byte 200.
    for (size_t i = 0; i < parts.size(); ++i) {
        d[PartBase(int(i)) + 0] = static_cast<unsigned char>(parts[i].bank);
        d[PartBase(int(i)) + 1] = static_cast<unsigned char>(parts[i].number);
    }
    RavadEMulti m("none");
    m.SetData(d);
    return m;
}

// The drum-map counterpart of MultiWith fills 32 nine-byte instrument blocks. That covers bytes 0
// to 287 of the 384; the bytes after them stay zero.
RavadEDrums DrumsWith(const std::vector<Ref>& insts) {
    Bytes d(384, 0);
    for (int i = 0; i < 32; ++i) {
        d[InstBase(i) + 0] = 9;
        d[InstBase(i) + 1] = 99;
        d[InstBase(i) + 2] = 0x55;
    }
    for (size_t i = 0; i < insts.size(); ++i) {
        d[InstBase(int(i)) + 0] = static_cast<unsigned char>(insts[i].bank);
        d[InstBase(int(i)) + 1] = static_cast<unsigned char>(insts[i].number);
    }
    RavadEDrums k("none");
    k.SetData(d);
    return k;
}

// The reference is read back through Data(), and each unsigned byte widens to a non-negative int.
Ref PartRef(const RavadEMulti& m, int part) {
    return {m.Data()[PartBase(part)], m.Data()[PartBase(part) + 1]};
}
Ref InstRef(const RavadEDrums& k, int inst) {
    return {k.Data()[InstBase(inst)], k.Data()[InstBase(inst) + 1]};
}

bool operator==(Ref a, Ref b) {
    return a.bank == b.bank && a.number == b.number;
}
std::ostream& operator<<(std::ostream& os, Ref r) {
    return os << "bank " << r.bank << " number " << r.number;
}

// Bytes other than the references stay as they were.
template <typename T>
void ExpectOnlyRefsChanged(const T& before, const T& after, int stride, int count, int first) {
    // Both copies have their bank and number bytes zeroed at first + stride * i. A difference in
    // any other byte therefore fails the comparison, and so does a changed name.
    Bytes a = before.Data(), b = after.Data();
    for (int i = 0; i < count; ++i) {
        a[first + stride * i] = b[first + stride * i] = 0;
        a[first + stride * i + 1] = b[first + stride * i + 1] = 0;
    }
    EXPECT_EQ(a, b);
    EXPECT_STREQ(before.GetName(), after.GetName());
}

// Keys and values are bank * 100 + number. Part {0,5} has key 5, and value 105 gives bank 1,
// number 5. Key 299 maps to 0, giving {0,0}. Key 100 maps to 250, giving {2,50}.
TEST(MultiRemapSounds, SoundPartsMoveDrumPartsStay) {
    RavadEMulti m = MultiWith({{0, 5}, {4, 5}, {2, 99}, {1, 0}});
    const RavadEMulti before(m);
    EXPECT_TRUE(m.RemapSounds({{5, 105}, {299, 0}, {100, 250}}));
    EXPECT_EQ(PartRef(m, 0), (Ref{1, 5}));
    EXPECT_EQ(PartRef(m, 1), (Ref{4, 5}));  // a drum map, not sound 5
    EXPECT_EQ(PartRef(m, 2), (Ref{0, 0}));
    EXPECT_EQ(PartRef(m, 3), (Ref{2, 50}));
    ExpectOnlyRefsChanged(before, m, 22, 16, 32);
}

TEST(MultiRemapSounds, EveryPartIsVisitedOnce) {
    // Chained entries must not be followed: 5 -> 6 and 6 -> 7 moves 5 to 6 only.
    std::vector<Ref> parts(16, Ref{0, 5});
    RavadEMulti m = MultiWith(parts);
    // A second lookup on the new value would carry 5 on to 7. Getting 6 in all 16 parts shows one
    // lookup per part.
    EXPECT_TRUE(m.RemapSounds({{5, 6}, {6, 7}}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PartRef(m, i), (Ref{0, 6})) << "part " << i + 1;
}

TEST(MultiRemapSounds, ResultTellsWhetherAnEntryWasFound) {
    RavadEMulti m = MultiWith({{0, 5}});
    const RavadEMulti before(m);
    EXPECT_FALSE(m.RemapSounds({}));
    // The only part holds bank 0, number 5, which is key 5. Neither 6 nor 105 matches it, so the
    // result is false and the data stays equal.
    EXPECT_FALSE(m.RemapSounds({{6, 7}, {105, 5}}));
    EXPECT_TRUE(m == before);
    EXPECT_TRUE(m.RemapSounds({{5, 5}}));  // found, even though nothing moves
    EXPECT_TRUE(m == before);
}

TEST(MultiRemapSounds, OnlyBankCodesZeroToTwoAreSounds) {
    RavadEMulti m = MultiWith({{3, 5}, {4, 5}, {0x10, 5}, {0x20, 0}});
    const RavadEMulti before(m);
    // These keys are bank * 100 + number for banks 3, 4, 0x10 and 0x20. None is taken, because
    // only bank codes 0 to 2 are looked up as sounds.
    EXPECT_FALSE(m.RemapSounds({{305, 1}, {405, 1}, {1605, 1}, {3200, 1}}));
    EXPECT_TRUE(m == before);
}

TEST(MultiRemapSounds, LastPartIsRemapped) {
    std::vector<Ref> parts(16, Ref{9, 9});
    parts[15] = {1, 1};
    RavadEMulti m = MultiWith(parts);
    // Key 101 is part 16's {1,1}, and value 202 gives bank 2, number 2. These land at bytes 362
    // and 363.
    EXPECT_TRUE(m.RemapSounds({{101, 202}}));
    EXPECT_EQ(m.Data()[362], 2);
    EXPECT_EQ(m.Data()[363], 2);
}

TEST(MultiRemapSounds, ValuesThatDoNotFitABankByteAreNotTaken) {
    RavadEMulti m = MultiWith({{0, 5}, {0, 6}});
    const RavadEMulti before(m);
    // The range that is taken ends at 12799, which gives bank 127 and number 99; 127 is the
    // largest 7-bit byte. The values -1 and 12800 fall outside it, so the call reports false.
    EXPECT_FALSE(m.RemapSounds({{5, -1}, {6, 12800}}));
    EXPECT_TRUE(m == before);
    EXPECT_TRUE(m.RemapSounds({{5, 12799}}));
    EXPECT_EQ(PartRef(m, 0), (Ref{127, 99}));
}

TEST(MultiRemapDrums, LooksUpDrumMapsByBankDrumsTimesHundred) {
    RavadEMulti m = MultiWith({{4, 5}, {0, 5}, {4, 19}, {4, 0}});
    const RavadEMulti before(m);
    // Drum keys are 400 + number. Key 405 maps to 407, giving number 7, and key 419 maps to 400,
    // giving number 0; the bank stays 4. Key 5 is not a drum key, so sound part {0,5} is left
    // alone.
    EXPECT_TRUE(m.RemapDrums({{405, 407}, {419, 400}, {5, 7}}));
    EXPECT_EQ(PartRef(m, 0), (Ref{4, 7}));
    EXPECT_EQ(PartRef(m, 1), (Ref{0, 5}));  // a sound part is left alone
    EXPECT_EQ(PartRef(m, 2), (Ref{4, 0}));
    EXPECT_EQ(PartRef(m, 3), (Ref{4, 0}));  // not in the map
    ExpectOnlyRefsChanged(before, m, 22, 16, 32);
}

TEST(MultiRemapDrums, PlainDrumIndexesAreNotKeys) {
    RavadEMulti m = MultiWith({{4, 5}});
    const RavadEMulti before(m);
    EXPECT_FALSE(m.RemapDrums({{5, 7}}));
    EXPECT_TRUE(m == before);
}

TEST(MultiRemapDrums, NumberIsTheValueModuloHundred) {
    RavadEMulti m = MultiWith({{4, 1}, {4, 2}, {4, 3}});
    // The number written is the value modulo 100: 412 gives 12, and 3 gives 3. A negative value is
    // refused, and an entry whose value is refused does not count as found.
    EXPECT_TRUE(m.RemapDrums({{401, 3}, {402, 412}, {403, -5}}));
    EXPECT_EQ(PartRef(m, 0), (Ref{4, 3}));
    EXPECT_EQ(PartRef(m, 1), (Ref{4, 12}));
    EXPECT_EQ(PartRef(m, 2), (Ref{4, 3}));  // a negative value is not taken
    RavadEMulti n = MultiWith({{4, 1}});
    EXPECT_FALSE(n.RemapDrums({{401, -1}}));
    EXPECT_TRUE(n.RemapDrums({{401, 401}}));  // found counts even when nothing moves
    EXPECT_EQ(PartRef(n, 0), (Ref{4, 1}));
}

TEST(DrumsRemapSounds, InstrumentsMove) {
    RavadEDrums k = DrumsWith({{2, 50}, {0, 3}, {4, 50}});
    const RavadEDrums before(k);
    // Key 250 maps to 3 and key 3 maps to 250, so the two instruments swap. This shows that each
    // instrument is looked up from its original bytes. Key 450 is ignored because bank 4 is not a
    // sound bank.
    EXPECT_TRUE(k.RemapSounds({{250, 3}, {3, 250}, {450, 1}}));
    EXPECT_EQ(InstRef(k, 0), (Ref{0, 3}));
    EXPECT_EQ(InstRef(k, 1), (Ref{2, 50}));
    EXPECT_EQ(InstRef(k, 2), (Ref{4, 50}));
    ExpectOnlyRefsChanged(before, k, 9, 32, 0);
}

TEST(DrumsRemapSounds, LastInstrumentAndResult) {
    std::vector<Ref> insts(32, Ref{9, 9});
    insts[31] = {1, 7};
    RavadEDrums k = DrumsWith(insts);
    // Instrument 32 holds bank 1, number 7, which is key 107, so key 7 misses. Value 8 then writes
    // bank 0, number 8 at bytes 279 and 280.
    EXPECT_FALSE(k.RemapSounds({{7, 8}}));
    EXPECT_TRUE(k.RemapSounds({{107, 8}}));
    EXPECT_EQ(k.Data()[279], 0);
    EXPECT_EQ(k.Data()[280], 8);
}

TEST(RemapResult, WrittenBytesAreSevenBit) {
    RavadEMulti m = MultiWith({{0, 1}, {4, 1}});
    // These use the top of each range: value 12799 for a sound, and 0x7FFFFFFF for a drum entry.
    // The return values are ignored, and only the 7-bit bound on every byte is checked.
    m.RemapSounds({{1, 12799}});
    m.RemapDrums({{401, 0x7FFFFFFF}});
    for (unsigned char b : m.Data()) EXPECT_LT(b, 0x80);
}

TEST(UsesSound, MultiFindsSoundAndDrumReferences) {
    RavadEMulti m = MultiWith({{0, 1}, {2, 99}, {4, 5}});
    // UsesSound takes the number first and the bank code second. Part {4,5} shows that drum-map
    // references are matched as well.
    EXPECT_TRUE(m.UsesSound(1, 0));
    EXPECT_TRUE(m.UsesSound(99, 2));
    EXPECT_TRUE(m.UsesSound(5, 4));
    EXPECT_FALSE(m.UsesSound(5, 0));
    EXPECT_FALSE(m.UsesSound(1, 1));
    EXPECT_FALSE(m.UsesSound(2, 0));
}

TEST(UsesSound, MultiLastPart) {
    std::vector<Ref> parts(16, Ref{9, 9});
    parts[15] = {1, 42};
    EXPECT_TRUE(MultiWith(parts).UsesSound(42, 1));
}

TEST(UsesSound, DrumMapHoldsOnlySoundBanks) {
    std::vector<Ref> insts(32);
    // The banks cycle 0, 1, 2 with number 5, so no instrument holds bank 4. Only bank 2 matches in
    // the first check.
    for (int i = 0; i < 32; ++i) insts[size_t(i)] = {i % 3, 5};
    RavadEDrums k = DrumsWith(insts);
    EXPECT_FALSE(k.UsesSound(5, 4));
    EXPECT_TRUE(k.UsesSound(5, 2));
    EXPECT_FALSE(k.UsesSound(6, 2));
    std::vector<Ref> last(32, Ref{9, 9});
    last[31] = {2, 0};
    EXPECT_TRUE(DrumsWith(last).UsesSound(0, 2));
}

TEST(UsesSound, BankIsComparedAsAnUnsignedByte) {
    RavadEMulti m = MultiWith({{200, 5}});
    // Bank 200 is stored as the unsigned byte 200. Neither -56 nor 456 equals it, so the bank
    // compares without wrapping.
    EXPECT_TRUE(m.UsesSound(5, 200));
    EXPECT_FALSE(m.UsesSound(5, 200 - 256));
    EXPECT_FALSE(m.UsesSound(5, 200 + 256));
    EXPECT_FALSE(m.UsesSound(5, 0x10));
}

TEST(UsesSound, DefaultsReferenceTheirOwnNumbers) {
    // A new multi references number 16 in bank 0 but not number 0. A new drum map references
    // numbers 0 and 31 but not number 32.
    RavadEMulti m("none");
    EXPECT_TRUE(m.UsesSound(16, 0));  // part 16 plays sound A016 (number 16)
    EXPECT_FALSE(m.UsesSound(0, 0));
    RavadEDrums k("none");
    EXPECT_TRUE(k.UsesSound(0, 0));
    EXPECT_TRUE(k.UsesSound(31, 0));
    EXPECT_FALSE(k.UsesSound(32, 0));
}

}  // namespace
