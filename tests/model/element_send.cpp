// Sending an element as a dump through the output port.
#include <gtest/gtest.h>

#include "model/RavadEElement.h"
#include "model/ravadEGlobal.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/ScopedGlobals.h"
#include "tests/support/SysExDumps.h"

using fixtures::Bytes;

namespace {

// The 392 bytes are the 383 data bytes plus nine more. Every data byte is zero, so byte 390, the
// second to last, equals the sum of the prefix bytes: 0x10 + 0x20 + 0x00 = 0x30.
TEST(ElementSend, ZeroSoundToTheEditBuffer) {
    ScopedGlobals globals;
    DeviceId = 0;
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "out");
    RavadESound s("none");
    s.SetData(Bytes(383, 0));
    s.Send({0x10, 0x20, 0x00});
    ASSERT_EQ(ports.out().sentCount(), 1u);
    const Bytes sent = ports.out().lastSent();
    ASSERT_EQ(sent.size(), 392u);
    EXPECT_EQ(sent[390], 0x30);
    EXPECT_EQ(sent, ProgramDump(0x10, 0x20, 0x00, Bytes(383, 0), 0));
}

// Each kind sends its own Data() after its three-byte prefix, tagged with device 17. A multi's 384
// bytes make a 393-byte message, one byte longer than a sound's.
TEST(ElementSend, EachKindSendsItsDataAfterThePrefix) {
    ScopedGlobals globals;
    DeviceId = 17;
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "out");
    RavadESound s("none");
    RavadEMulti m("none");
    RavadEDrums k("none");
    s.Send({0x10, 0x02, 99});
    m.Send({0x11, 0x00, 5});
    k.Send({0x12, 0x00, 19});
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], ProgramDump(0x10, 0x02, 99, s.Data(), 17));
    EXPECT_EQ(sent[1], ProgramDump(0x11, 0x00, 5, m.Data(), 17));
    EXPECT_EQ(sent[2], ProgramDump(0x12, 0x00, 19, k.Data(), 17));
    EXPECT_EQ(sent[1].size(), 393u);
}

// No openPort call is made here. Send then returns without throwing, and the double records
// nothing.
TEST(ElementSend, NothingGoesOutWithoutAnOpenPort) {
    ScopedMidiDoubles ports;
    RavadEMulti m("none");
    EXPECT_NO_THROW(m.Send({0x11, 0x00, 0}));
    EXPECT_EQ(ports.out().sentCount(), 0u);
}

// setSendFails makes the double's send fail. The resulting MidiPortError passes through Send to
// the test unchanged.
TEST(ElementSend, PortErrorsReachTheCaller) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "out");
    ports.out().setSendFails(true);
    RavadEDrums k("none");
    EXPECT_THROW(k.Send({0x12, 0x00, 0}), MidiPortError);
}

}  // namespace
