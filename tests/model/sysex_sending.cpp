// The send path: raw and short messages, dropping when no port is open, library errors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/ravadEGlobal.h"
#include "tests/support/MidiPortDouble.h"

namespace {

// A public send call with its name, for failure messages.
struct Sender {
    const char* name;
    std::function<bool()> send;
};

// Every sender, each with arguments in range, so each should put exactly one message on an open
// port.
std::vector<Sender> AllSenders() {
    return {
        {"RequestSound", [] { return RequestSound(1, 0); }},
        {"RequestAllSounds", [] { return RequestAllSounds(); }},
        {"RequestEditSound", [] { return RequestEditSound(); }},
        {"RequestMulti", [] { return RequestMulti(1); }},
        {"RequestAllMultis", [] { return RequestAllMultis(); }},
        {"RequestEditMulti", [] { return RequestEditMulti(); }},
        {"RequestDrums", [] { return RequestDrums(1); }},
        {"RequestAllDrums", [] { return RequestAllDrums(); }},
        {"RequestEditDrums", [] { return RequestEditDrums(); }},
        {"RequestGlobalDump", [] { return RequestGlobalDump(); }},
        {"SendGlobalDump", [] { return SendGlobalDump(); }},
        {"SendSysEx",
         [] {
             return SendSysEx(MidiMsg{0x10, 0x20, 0x00}, true);
         }},
        {"SendShortMessage", [] { return SendShortMessage(0x403C90); }},
        {"SendRawMessage",
         [] {
             MidiMsg m{0x80, 0x3C, 0x00};
             return SendRawMessage(&m);
         }},
    };
}

TEST(SysExSending, ShortMessageIsPackedLowByteFirst) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "RtMidi Output");
    struct Case {
        int packed;
        MidiMsg bytes;
    };
    // The packed int holds status in its low byte, then data 1, then data 2. The top byte is
    // dropped, and −1 sends three 0xFF bytes.
    const std::vector<Case> cases = {
        {0x90 | (0x3C << 8) | (0x40 << 16), {0x90, 0x3C, 0x40}},
        {0x90 | (0x3C << 8), {0x90, 0x3C, 0x00}},
        {0x80, {0x80, 0x00, 0x00}},
        {0x7F000000 | 0x7F4080, {0x80, 0x40, 0x7F}},  // the top byte is not sent
        {-1, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        ports.out().clearSent();
        EXPECT_TRUE(SendShortMessage(c.packed));
        ASSERT_EQ(ports.out().sentCount(), 1u);
        EXPECT_EQ(ports.out().lastSent(), c.bytes) << std::hex << c.packed;
    }
}

TEST(SysExSending, RawMessageGoesOutUnchanged) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "RtMidi Output");
    MidiMsg msg{0xF0, 0x3E, 0x10, 0x00, 0x90, 0xFF, 0xF7};
    EXPECT_TRUE(SendRawMessage(&msg));
    EXPECT_EQ(ports.out().lastSent(), msg);
    // A null message returns false and sends nothing: the count stays at the one earlier send.
    EXPECT_FALSE(SendRawMessage(nullptr));
    EXPECT_EQ(ports.out().sentCount(), 1u);
}

// With no open port every sender still returns true, but nothing is recorded, so a dropped message
// does not count as a failure.
TEST(SysExSending, NothingReachesAClosedPortAndEverySenderStillSucceeds) {
    ScopedMidiDoubles ports;
    for (const Sender& s : AllSenders()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.send());
    }
    EXPECT_EQ(ports.out().sentCount(), 0u);

    // Open, then closed again: the same.
    ports.out().openPort(0, "RtMidi Output");
    EXPECT_TRUE(RequestEditSound());
    ports.out().closePort();
    for (const Sender& s : AllSenders()) EXPECT_TRUE(s.send()) << s.name;
    // Only the send made while the port was open reaches it.
    EXPECT_EQ(ports.out().sentCount(), 1u);
}

TEST(SysExSending, EverySenderWorksWithoutAnyPortObject) {
    // midiOut is moved aside so the senders run without a port object, then moved back for later
    // tests.
    auto savedOut = std::move(midiOut);
    for (const Sender& s : AllSenders()) EXPECT_TRUE(s.send()) << s.name;
    midiOut = std::move(savedOut);
}

TEST(SysExSending, EverySenderReachesAnOpenPortOnce) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "RtMidi Output");
    for (const Sender& s : AllSenders()) {
        ports.out().clearSent();
        EXPECT_TRUE(s.send()) << s.name;
        EXPECT_EQ(ports.out().sentCount(), 1u) << s.name;
    }
}

TEST(SysExSending, PortErrorsReachTheCaller) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "RtMidi Output");
    // A failing send throws MidiPortError, and every sender passes it on rather than returning
    // false. Once sending works again, so do the senders.
    ports.out().setSendFails(true);
    for (const Sender& s : AllSenders()) EXPECT_THROW(s.send(), MidiPortError) << s.name;
    ports.out().setSendFails(false);
    EXPECT_TRUE(RequestEditSound());
    EXPECT_EQ(ports.out().sentCount(), 1u);
}

TEST(SysExSending, DefaultsBeforeStartUp) {
    // The value QueryInterval holds before any start-up code changes it.
    EXPECT_EQ(QueryInterval, 300);
}

}  // namespace
