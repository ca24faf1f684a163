// Sending an element as a dump through the output port.
#include <gtest/gtest.h>

#include "model/RavadEElement.h"
#include "model/ravadEGlobal.h"
#include "tests/model/element_fixtures.h"
#include "tests/support/MidiPortDouble.h"

using fixtures::Bytes;

namespace {

// The dump as the instrument expects it, built here byte by byte.
Bytes Dump(unsigned char dev, const Bytes& prefix, const Bytes& data) {
    Bytes m = {0xF0, 0x3E, 0x10, dev};
    m.insert(m.end(), prefix.begin(), prefix.end());
    m.insert(m.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = 4; i < m.size(); ++i) sum += m[i];
    m.push_back(static_cast<unsigned char>(sum % 128));
    m.push_back(0xF7);
    return m;
}

struct DeviceIdGuard {
    unsigned char saved = DeviceId.load();
    ~DeviceIdGuard() { DeviceId = saved; }
};

TEST(ElementSend, ZeroSoundToTheEditBuffer) {
    DeviceIdGuard guard;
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
    EXPECT_EQ(sent, Dump(0, {0x10, 0x20, 0x00}, Bytes(383, 0)));
}

TEST(ElementSend, EachKindSendsItsDataAfterThePrefix) {
    DeviceIdGuard guard;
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
    EXPECT_EQ(sent[0], Dump(17, {0x10, 0x02, 99}, s.Data()));
    EXPECT_EQ(sent[1], Dump(17, {0x11, 0x00, 5}, m.Data()));
    EXPECT_EQ(sent[2], Dump(17, {0x12, 0x00, 19}, k.Data()));
    EXPECT_EQ(sent[1].size(), 393u);
}

TEST(ElementSend, NothingGoesOutWithoutAnOpenPort) {
    ScopedMidiDoubles ports;
    RavadEMulti m("none");
    EXPECT_NO_THROW(m.Send({0x11, 0x00, 0}));
    EXPECT_EQ(ports.out().sentCount(), 0u);
}

TEST(ElementSend, PortErrorsReachTheCaller) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "out");
    ports.out().setSendFails(true);
    RavadEDrums k("none");
    EXPECT_THROW(k.Send({0x12, 0x00, 0}), MidiPortError);
}

}  // namespace
