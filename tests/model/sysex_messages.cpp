// Exact bytes of every request and dump the program sends, the checksum and the validity test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "model/ravadEGlobal.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/ScopedGlobals.h"
#include "tests/support/SysExDumps.h"

namespace {

// Checksum worked out here, independently of the code under test.
unsigned char SumFrom4(const MidiMsg& msg, size_t endExclusive) {
    // Index 4 is the first byte after F0, the two fixed bytes and the device id. For example, 0x14
    // + 0x7F + 0x7F + 0x03 = 277, and 277 % 128 = 21.
    unsigned sum = 0;
    for (size_t i = 4; i < endExclusive; ++i) sum += msg[i];
    return static_cast<unsigned char>(sum % 128);
}

// A request frame has no checksum: the four header bytes, the body, then F7.
MidiMsg Frame(unsigned char dev, const MidiMsg& body) {
    // Sized up front: GCC 12 warns wrongly about inserting behind an initializer list at -O2.
    MidiMsg m(4 + body.size() + 1);
    const unsigned char head[] = {0xF0, 0x3E, 0x10, dev};
    std::copy(std::begin(head), std::end(head), m.begin());
    std::copy(body.begin(), body.end(), m.begin() + 4);
    m.back() = 0xF7;
    return m;
}

// Each test starts at device id 0 with an open output double, so every send is recorded. The two
// members restore the globals and the port doubles when the test ends.
class SysExTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceId = 0;
        ports.out().openPort(0, "RtMidi Output");
    }

    ScopedGlobals globals;
    ScopedMidiDoubles ports;
};

// One request under test: its name for the trace, the call that sends it, and the body expected
// between header and F7.
struct RequestCase {
    const char* name;
    std::function<bool()> send;
    MidiMsg body;
};

TEST_F(SysExTest, EveryRequestHasItsExactBytesForSeveralDeviceIds) {
    // RequestSound's body is message id, bank, number, so (99, 2) gives 0x00 0x02 0x63. Bulk and
    // edit-buffer requests carry a second byte and a zero, and the global dump request is the
    // single id byte.
    const std::vector<RequestCase> cases = {
        {"RequestSound(0,0)", [] { return RequestSound(0, 0); }, {0x00, 0x00, 0x00}},
        {"RequestSound(99,2)", [] { return RequestSound(99, 2); }, {0x00, 0x02, 0x63}},
        {"RequestSound(42,1)", [] { return RequestSound(42, 1); }, {0x00, 0x01, 0x2A}},
        {"RequestAllSounds", [] { return RequestAllSounds(); }, {0x00, 0x10, 0x00}},
        {"RequestEditSound", [] { return RequestEditSound(); }, {0x00, 0x20, 0x00}},
        {"RequestMulti(0)", [] { return RequestMulti(0); }, {0x01, 0x00, 0x00}},
        {"RequestMulti(99)", [] { return RequestMulti(99); }, {0x01, 0x00, 0x63}},
        {"RequestAllMultis", [] { return RequestAllMultis(); }, {0x01, 0x10, 0x00}},
        {"RequestEditMulti", [] { return RequestEditMulti(); }, {0x01, 0x20, 0x00}},
        {"RequestDrums(0)", [] { return RequestDrums(0); }, {0x02, 0x00, 0x00}},
        {"RequestDrums(19)", [] { return RequestDrums(19); }, {0x02, 0x00, 0x13}},
        {"RequestAllDrums", [] { return RequestAllDrums(); }, {0x02, 0x10, 0x00}},
        {"RequestEditDrums", [] { return RequestEditDrums(); }, {0x02, 0x20, 0x00}},
        {"RequestGlobalDump", [] { return RequestGlobalDump(); }, {0x04}},
    };
    // 0x7F is the highest device id a 7-bit byte can carry.
    for (unsigned char dev : {0x00, 0x05, 0x10, 0x7F}) {
        DeviceId = dev;
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " dev " + std::to_string(dev));
            ports.out().clearSent();
            EXPECT_TRUE(c.send());
            ASSERT_EQ(ports.out().sentCount(), 1u);
            const MidiMsg expected = Frame(dev, c.body);
            EXPECT_EQ(ports.out().lastSent(), expected);
            // 4 header bytes + body + F7: a 3-byte body gives 8 bytes, the 1-byte global request
            // gives 6.
            EXPECT_EQ(expected.size(), c.body.size() == 1 ? 6u : 8u);
        }
    }
}

TEST_F(SysExTest, GlobalRequestWithDeviceZero) {
    EXPECT_TRUE(RequestGlobalDump());
    EXPECT_EQ(ports.out().lastSent(), (MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7}));
}

// Sounds take numbers 0 to 99, multis 0 to 99 and drums 0 to 19. Above that the call returns false
// and nothing goes out.
TEST_F(SysExTest, NumberOutOfRangeSendsNothingAndFails) {
    struct Case {
        const char* name;
        std::function<bool()> send;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"RequestSound(99,0)", [] { return RequestSound(99, 0); }, true},
        {"RequestSound(100,0)", [] { return RequestSound(100, 0); }, false},
        {"RequestSound(255,2)", [] { return RequestSound(255, 2); }, false},
        {"RequestMulti(99)", [] { return RequestMulti(99); }, true},
        {"RequestMulti(100)", [] { return RequestMulti(100); }, false},
        {"RequestMulti(200)", [] { return RequestMulti(200); }, false},
        {"RequestDrums(19)", [] { return RequestDrums(19); }, true},
        {"RequestDrums(20)", [] { return RequestDrums(20); }, false},
        {"RequestDrums(99)", [] { return RequestDrums(99); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports.out().clearSent();
        EXPECT_EQ(c.send(), c.ok);
        EXPECT_EQ(ports.out().sentCount(), c.ok ? 1u : 0u);
    }
}

TEST_F(SysExTest, RequestSoundPassesTheBankThrough) {
    // The bank byte is sent as given, even values past the three sound banks.
    for (unsigned char bank : {0x00, 0x01, 0x02, 0x10, 0x20, 0x7F}) {
        ports.out().clearSent();
        EXPECT_TRUE(RequestSound(7, bank));
        EXPECT_EQ(ports.out().lastSent(), Frame(0, MidiMsg{0x00, bank, 0x07}));
    }
}

// Id, bank and number, then 383 data bytes: 4 + 386 + checksum + F7 = 392 bytes. With all data
// zero the sum is 0x10 + 0x20 = 0x30, and it sits at index 390.
TEST_F(SysExTest, AllZeroEditBufferSoundDumpHasChecksum30) {
    MidiMsg body{0x10, 0x20, 0x00};
    body.resize(3 + 383, 0);
    EXPECT_TRUE(SendSysEx(body, true));
    const MidiMsg sent = ports.out().lastSent();
    ASSERT_EQ(sent.size(), 392u);
    EXPECT_EQ(MidiMsg(sent.begin(), sent.begin() + 7),
              (MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x10, 0x20, 0x00}));
    EXPECT_EQ(sent[390], 0x30);
    EXPECT_EQ(sent[391], 0xF7);
    EXPECT_TRUE(IsValidSysEx(sent));
}

// 0x10 + 0x70 = 128, which is 0 modulo 128.
TEST_F(SysExTest, ChecksumThatSumsTo80IsSentAs00) {
    MidiMsg body{0x10, 0x00, 0x00};
    body.resize(3 + 383, 0);
    body[3 + 100] = 0x70;
    EXPECT_TRUE(SendSysEx(body, true));
    const MidiMsg sent = ports.out().lastSent();
    ASSERT_EQ(sent.size(), 392u);
    EXPECT_EQ(sent[390], 0x00);
    EXPECT_TRUE(IsValidSysEx(sent));
}

// Framed: 4 + 3 + 384 + checksum + F7 = 393 bytes, with the checksum at index 391. The data (i *
// 7) % 128 stays 7-bit, so masking cannot hide a wrong range.
TEST_F(SysExTest, DumpChecksumCoversMessageIdThroughLastDataByte) {
    // Multi and drum map dumps: 384 data bytes, 393 in all.
    for (unsigned char id : {0x11, 0x12}) {
        for (unsigned char dev : {0x00, 0x33}) {
            DeviceId = dev;
            MidiMsg body{id, 0x00, 0x05};
            for (int i = 0; i < 384; ++i) body.push_back(static_cast<unsigned char>((i * 7) % 128));
            ports.out().clearSent();
            EXPECT_TRUE(SendSysEx(body, true));
            const MidiMsg sent = ports.out().lastSent();
            ASSERT_EQ(sent.size(), 393u);
            EXPECT_EQ(sent[3], dev);
            EXPECT_EQ(sent[391], SumFrom4(sent, 391));
            EXPECT_EQ(sent, SysExDump(dev, body));
        }
    }
}

TEST_F(SysExTest, BodyBytesWithBit7AreClearedBeforeTheChecksum) {
    // Each body byte is masked to 7 bits (0x80 to 0x00, 0xF7 to 0x77, 0xF0 to 0x70), so no data
    // byte can read as a SysEx start or end. The checksum is taken over the masked bytes.
    const MidiMsg body{0x10, 0x20, 0x00, 0x80, 0xFF, 0x7F, 0xF7, 0xF0, 0x81};
    EXPECT_TRUE(SendSysEx(body, true));
    const MidiMsg sent = ports.out().lastSent();
    const MidiMsg cleared{0x10, 0x20, 0x00, 0x00, 0x7F, 0x7F, 0x77, 0x70, 0x01};
    EXPECT_EQ(sent, SysExDump(0, cleared));
    for (size_t i = 1; i + 1 < sent.size(); ++i) EXPECT_LT(sent[i], 0x80) << "index " << i;

    ports.out().clearSent();
    // Request arguments are masked too: bank 0x85 goes out as 0x05.
    EXPECT_TRUE(RequestSound(3, 0x85));
    EXPECT_EQ(ports.out().lastSent(), Frame(0, MidiMsg{0x00, 0x05, 0x03}));
}

TEST_F(SysExTest, GlobalParamsWithBit7AreClearedOnTheWire) {
    // Filling with the index makes params from 128 up carry bit 7.
    for (int i = 0; i < GlobalParamsSize; ++i) GlobalParams[i] = static_cast<unsigned char>(i);
    EXPECT_TRUE(SendGlobalDump());
    const MidiMsg sent = ports.out().lastSent();
    // 207 = 4 header bytes + id byte + 200 parameters + checksum + F7.
    ASSERT_EQ(sent.size(), 207u);
    for (size_t i = 1; i + 1 < sent.size(); ++i) EXPECT_LT(sent[i], 0x80) << "index " << i;
    // Four header bytes and the id byte come before the parameters, so parameter 130 sits at index
    // 135.
    EXPECT_EQ(sent[5 + 130], 130 & 0x7F);
    EXPECT_TRUE(IsValidSysEx(sent));
}

// Each device id sends the parameters, checks the exact frame, then zeroes them and parses the
// frame back.
TEST_F(SysExTest, GlobalDumpRoundTrip) {
    for (unsigned char dev : {0x00, 0x12}) {
        DeviceId = dev;
        for (int i = 0; i < GlobalParamsSize; ++i)
            GlobalParams[i] = static_cast<unsigned char>((i * 3 + dev) % 128);
        ports.out().clearSent();
        EXPECT_TRUE(SendGlobalDump());
        const MidiMsg sent = ports.out().lastSent();
        MidiMsg body{0x14};
        body.insert(body.end(), GlobalParams, GlobalParams + GlobalParamsSize);
        ASSERT_EQ(sent, SysExDump(dev, body));
        ASSERT_EQ(sent.size(), 207u);

        std::memset(GlobalParams, 0, GlobalParamsSize);
        EXPECT_TRUE(ParseGlobalDump(sent));
        for (int i = 0; i < GlobalParamsSize; ++i)
            ASSERT_EQ(GlobalParams[i], (i * 3 + dev) % 128) << "byte " << i;
    }
}

// Fills with 0x55 before each rejected message, so a parse that fails must leave every parameter
// untouched.
TEST_F(SysExTest, ParseGlobalDumpTakesOnlyValid207ByteMessages) {
    MidiMsg body{0x14};
    for (int i = 0; i < GlobalParamsSize; ++i) body.push_back(static_cast<unsigned char>(i % 100));
    const MidiMsg good = SysExDump(0, body);
    ASSERT_EQ(good.size(), 207u);

    MidiMsg shortBody(body.begin(), body.end() - 1);
    MidiMsg longBody = body;
    longBody.push_back(1);
    MidiMsg badSum = good;
    badSum[205] = (badSum[205] + 1) % 128;
    MidiMsg noEnd = good;
    noEnd.back() = 0x00;

    struct Case {
        const char* name;
        MidiMsg msg;
    };
    const std::vector<Case> rejected = {
        {"206 bytes, valid", SysExDump(0, shortBody)},
        {"208 bytes, valid", SysExDump(0, longBody)},
        {"checksum off by one", badSum},
        {"no F7", noEnd},
        {"other device", SysExDump(1, body)},
        {"empty", MidiMsg{}},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.name);
        std::memset(GlobalParams, 0x55, GlobalParamsSize);
        EXPECT_FALSE(ParseGlobalDump(c.msg));
        for (int i = 0; i < GlobalParamsSize; ++i) ASSERT_EQ(GlobalParams[i], 0x55);
    }
    // The 206-byte message passes the general validity test, so rejecting it comes from
    // ParseGlobalDump's own length check.
    EXPECT_TRUE(IsValidSysEx(SysExDump(0, shortBody)));

    // The message id is the caller's business.
    MidiMsg otherId = body;
    // ParseGlobalDump does not check the id byte: a message with id 0x10 still loads, and
    // parameter 1 becomes 1 % 100 = 1.
    otherId[0] = 0x10;
    std::memset(GlobalParams, 0x55, GlobalParamsSize);
    EXPECT_TRUE(ParseGlobalDump(SysExDump(0, otherId)));
    EXPECT_EQ(GlobalParams[1], 1);
}

// Whichever step masks them, 0x85 and 0xFF in the dump end up in GlobalParams as 0x05 and 0x7F.
TEST_F(SysExTest, ParseGlobalDumpKeepsProgramDataSevenBit) {
    MidiMsg body{0x14};
    body.resize(1 + GlobalParamsSize, 0x01);
    body[1 + 10] = 0x85;
    body[1 + 199] = 0xFF;
    const MidiMsg dump = SysExDump(0, body);
    ASSERT_TRUE(IsValidSysEx(dump));
    EXPECT_TRUE(ParseGlobalDump(dump));
    EXPECT_EQ(GlobalParams[10], 0x05);
    EXPECT_EQ(GlobalParams[199], 0x7F);
    EXPECT_EQ(GlobalParams[0], 0x01);
}

// MakeSysExHeader writes the four header bytes with the current DeviceId. FinishSysEx then appends
// a checksum when asked, and F7 in every case.
TEST_F(SysExTest, HeaderAndFinish) {
    DeviceId = 0x21;
    MidiMsg msg;
    MakeSysExHeader(msg);
    EXPECT_EQ(msg, (MidiMsg{0xF0, 0x3E, 0x10, 0x21}));

    MidiMsg plain = msg;
    plain.insert(plain.end(), {0x01, 0x20, 0x00});
    FinishSysEx(plain, false);
    EXPECT_EQ(plain, (MidiMsg{0xF0, 0x3E, 0x10, 0x21, 0x01, 0x20, 0x00, 0xF7}));

    MidiMsg summed = msg;
    summed.insert(summed.end(), {0x14, 0x7F, 0x7F, 0x03});
    FinishSysEx(summed, true);
    // 0x14 + 0x7F + 0x7F + 0x03 = 277, and 277 % 128 = 21.
    EXPECT_EQ(summed, (MidiMsg{0xF0, 0x3E, 0x10, 0x21, 0x14, 0x7F, 0x7F, 0x03,
                               (0x14 + 0xFE + 3) % 128, 0xF7}));
}

TEST_F(SysExTest, DeviceIdAboveSevenBitsNeverReachesTheWire) {
    // Device id 0x85 goes out masked to 0x05.
    DeviceId = 0x85;
    EXPECT_TRUE(RequestEditSound());
    EXPECT_EQ(ports.out().lastSent()[3], 0x05);
}

// These cases show SysExChecksum summing from index 4 up to, but not including, the last two
// bytes, modulo 128. 0x11 0x22 [0x33] F7 gives 0x33, 0x11 [0x05] F7 gives 0x11, and 0x40 + 0x40 +
// 0x01 = 0x81 gives 1. With nothing in that range the sum is 0.
TEST(SysExChecksum, Cases) {
    EXPECT_EQ(SysExChecksum(MidiMsg{}), 0);
    EXPECT_EQ(SysExChecksum(MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7}), 0);
    EXPECT_EQ(SysExChecksum(MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x7F, 0x7F}), 0);
    EXPECT_EQ(SysExChecksum(MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x11, 0x22, 0x33, 0xF7}), 0x33);
    EXPECT_EQ(SysExChecksum(MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x11, 0x05, 0xF7}), 0x11);
    EXPECT_EQ(SysExChecksum(MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x40, 0x40, 0x01, 0x00, 0xF7}), 0x01);
}

struct ValidityCase {
    const char* name;
    unsigned char device;
    MidiMsg msg;
    bool valid;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ValidityCase& c, std::ostream* os) {
    *os << c.name;
}

class IsValidSysExTest : public ::testing::TestWithParam<ValidityCase> {
protected:
    ScopedGlobals globals;
};

// Validity depends on DeviceId, so each case sets it before the test.
TEST_P(IsValidSysExTest, Decides) {
    DeviceId = GetParam().device;
    EXPECT_EQ(IsValidSysEx(GetParam().msg), GetParam().valid);
}

// A 392-byte sound dump with a correct checksum, for device 0.
MidiMsg ValidSoundDump() {
    MidiMsg body{0x10, 0x01, 0x02};
    for (int i = 0; i < 383; ++i) body.push_back(static_cast<unsigned char>(i % 128));
    return SysExDump(0, body);
}

// Changes the checksum byte, second to last, and keeps it 7-bit.
MidiMsg OffByOne(MidiMsg m) {
    m[m.size() - 2] = static_cast<unsigned char>((m[m.size() - 2] + 1) % 128);
    return m;
}

MidiMsg WithoutEnd(MidiMsg m) {
    m.back() = 0x00;
    return m;
}

// The expected results accept a bare header with F7, and skip the checksum at 6 bytes, where 0x7F
// is not the empty sum. From 7 bytes the checksum must match: 0x11 0x11 passes. The header's fixed
// bytes and device id must match, and the message must start with F0 and end with F7.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidSysExTest,
    ::testing::Values(
        ValidityCase{"empty", 0, {}, false}, ValidityCase{"F0 only", 0, {0xF0}, false},
        ValidityCase{"F7 only", 0, {0xF7}, false},
        ValidityCase{"short header then F7", 0, {0xF0, 0x3E, 0xF7}, false},
        ValidityCase{"header of 4 only", 0, {0xF0, 0x3E, 0x10, 0x00}, false},
        ValidityCase{"5 bytes", 0, {0xF0, 0x3E, 0x10, 0x00, 0xF7}, true},
        ValidityCase{"global request dev 5", 5, {0xF0, 0x3E, 0x10, 0x05, 0x04, 0xF7}, true},
        ValidityCase{"global request dev 5 vs 0", 0, {0xF0, 0x3E, 0x10, 0x05, 0x04, 0xF7}, false},
        ValidityCase{"6 bytes skip checksum", 0, {0xF0, 0x3E, 0x10, 0x00, 0x7F, 0xF7}, true},
        ValidityCase{"spec example", 0, {0xF0, 0x3E, 0x10, 0x00, 0x11, 0x22, 0x33, 0xF7}, true},
        ValidityCase{
            "spec example, sum off", 0, {0xF0, 0x3E, 0x10, 0x00, 0x11, 0x22, 0x34, 0xF7}, false},
        ValidityCase{"7 bytes", 0, {0xF0, 0x3E, 0x10, 0x00, 0x11, 0x11, 0xF7}, true},
        ValidityCase{"other manufacturer", 0, {0xF0, 0x3F, 0x10, 0x00, 0x04, 0xF7}, false},
        ValidityCase{"other model", 0, {0xF0, 0x3E, 0x11, 0x00, 0x04, 0xF7}, false},
        ValidityCase{"no F0", 0, {0xF1, 0x3E, 0x10, 0x00, 0x04, 0xF7}, false},
        ValidityCase{"sound dump", 0, ValidSoundDump(), true},
        ValidityCase{"sound dump, other device", 1, ValidSoundDump(), false},
        ValidityCase{"sound dump, checksum off by one", 0, OffByOne(ValidSoundDump()), false},
        ValidityCase{"sound dump, no F7", 0, WithoutEnd(ValidSoundDump()), false},
        ValidityCase{"note on", 0, {0x90, 0x3C, 0x40}, false}),
    [](const ::testing::TestParamInfo<ValidityCase>& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum((unsigned char)c); }, '_');
        return n;
    });

}  // namespace
