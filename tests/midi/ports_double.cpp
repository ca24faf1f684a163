// Sending without port handles, and the test doubles that the MIDI exchange tests stand on.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <thread>

#include "model/ravadEGlobal.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/ScopedGlobals.h"

namespace {

// ---- no ports at all ----

TEST(NoPorts, SendersSucceedWithoutPortHandles) {
    // Moving the globals out leaves them empty, so each sender below runs with no port object at
    // all; both are moved back at the end so later tests find them in place.
    auto savedIn = std::move(midiIn);
    auto savedOut = std::move(midiOut);
    EXPECT_TRUE(RequestEditSound());
    EXPECT_TRUE(SendGlobalDump());
    EXPECT_TRUE(SendShortMessage(0x403C90));
    midiOut = std::move(savedOut);
    midiIn = std::move(savedIn);
}

// ---- the doubles ----

TEST(MidiOutDouble, PortListOpenAndClose) {
    // The nullopt entry still counts as a port, so the count is 3, but looking up its name throws,
    // as does index 3, which is past the end.
    MidiOutDouble out({std::string("A"), std::nullopt, std::string("C")});
    EXPECT_EQ(out.getPortCount(), 3u);
    EXPECT_EQ(out.getPortName(0), "A");
    EXPECT_THROW(out.getPortName(1), MidiPortError);
    EXPECT_EQ(out.getPortName(2), "C");
    EXPECT_THROW(out.getPortName(3), MidiPortError);
    EXPECT_THROW(out.openPort(3, "x"), MidiPortError);
    EXPECT_FALSE(out.isPortOpen());

    // With opening set to fail, openPort throws and the port stays closed; clearing the flag lets
    // the next open succeed and record the number and name it was given.
    out.setOpenFails(true);
    EXPECT_THROW(out.openPort(0, "RtMidi Output"), MidiPortError);
    EXPECT_FALSE(out.isPortOpen());
    out.setOpenFails(false);
    out.openPort(2, "RtMidi Output");
    EXPECT_TRUE(out.isPortOpen());
    EXPECT_EQ(out.openedPortNumber(), 2);
    EXPECT_EQ(out.openedPortName(), "RtMidi Output");
    out.closePort();
    EXPECT_FALSE(out.isPortOpen());
    // After closing, the opened port number goes back to -1.
    EXPECT_EQ(out.openedPortNumber(), -1);
}

// Only messages sent while the port is open are recorded: {1} before opening and {5} after closing
// are not, leaving {2} and {3, 4}. A send made to fail throws and is not counted, so the count
// stays at 2.
TEST(MidiOutDouble, RecordsOnlyWhatReachesAnOpenPort) {
    MidiOutDouble out;
    out.sendMessage(MidiMsg{1});
    out.openPort(0, "p");
    out.sendMessage(MidiMsg{2});
    out.sendMessage(MidiMsg{3, 4});
    out.closePort();
    out.sendMessage(MidiMsg{5});
    EXPECT_EQ(out.sent(), (std::vector<MidiMsg>{{2}, {3, 4}}));
    out.openPort(0, "p");
    out.setSendFails(true);
    EXPECT_THROW(out.sendMessage(MidiMsg{6}), MidiPortError);
    EXPECT_EQ(out.sentCount(), 2u);
}

// Four threads each send 250 messages at once; a total of exactly 4 × 250 = 1000 shows that no
// concurrent send was lost.
TEST(MidiOutDouble, RecordsSendsFromSeveralThreads) {
    MidiOutDouble out;
    out.openPort(0, "p");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&out, t] {
            for (int i = 0; i < 250; ++i) out.sendMessage(MidiMsg{static_cast<unsigned char>(t)});
        });
    EXPECT_TRUE(out.waitForSent(1000));
    for (auto& th : threads) th.join();
    EXPECT_EQ(out.sentCount(), 1000u);
}

TEST(MidiOutDouble, OnSendCanAnswer) {
    ScopedMidiDoubles ports;
    ports.out().openPort(0, "RtMidi Output");
    ports.in().openPort(0, "RtMidi Input");
    // By the library's order of arguments, false lets SysEx through, while true drops timing and
    // active-sensing messages.
    ports.in().ignoreTypes(false, true, true);
    std::mutex m;
    std::vector<MidiMsg> got;
    ports.in().setCallback([&](double, const MidiMsg& msg) {
        std::lock_guard<std::mutex> lock(m);
        got.push_back(msg);
    });
    // The hook answers only a 6-byte message with 0x04 at index 4. Exactly one reply arriving
    // shows that RequestGlobalDump sent a message of that shape.
    ports.out().setOnSend([&](const MidiMsg& request) {
        if (request.size() == 6 && request[4] == 0x04) ports.in().deliver({0xF0, 0x01, 0xF7});
    });
    EXPECT_TRUE(RequestGlobalDump());
    ASSERT_TRUE(ports.in().waitDelivered());
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(got, (std::vector<MidiMsg>{{0xF0, 0x01, 0xF7}}));
}

// The callback runs on the double's delivery thread, so each message, its timestamp and the
// calling thread are stored under one mutex, and received() copies them under the same lock.
class MidiInDoubleTest : public ::testing::Test {
protected:
    void SetUp() override {
        in.setCallback([this](double ts, const MidiMsg& msg) {
            std::lock_guard<std::mutex> lock(m);
            got.push_back(msg);
            stamps.push_back(ts);
            threads.push_back(std::this_thread::get_id());
        });
    }
    std::vector<MidiMsg> received() {
        std::lock_guard<std::mutex> lock(m);
        return got;
    }

    MidiInDouble in{{std::string("In A"), std::string("In B")}};
    std::mutex m;
    std::vector<MidiMsg> got;
    std::vector<double> stamps;
    std::vector<std::thread::id> threads;
};

// 200 SysEx messages and one note make 201 deliveries. The note alone carries the 0.25 timestamp,
// and every call must come from the double's own thread, never the test's.
TEST_F(MidiInDoubleTest, DeliversInOrderOnItsOwnThread) {
    in.openPort(1, "RtMidi Input");
    in.ignoreTypes(false, true, true);
    std::vector<MidiMsg> msgs;
    for (int i = 0; i < 200; ++i)
        msgs.push_back(MidiMsg{0xF0, static_cast<unsigned char>(i % 128), 0xF7});
    in.deliverAll(msgs);
    in.deliver(MidiMsg{0x90, 0x3C, 0x40}, 0.25);
    ASSERT_TRUE(in.waitDelivered());
    msgs.push_back(MidiMsg{0x90, 0x3C, 0x40});
    EXPECT_EQ(received(), msgs);
    EXPECT_EQ(in.deliveredCount(), 201u);
    EXPECT_EQ(in.droppedCount(), 0u);
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(stamps.back(), 0.25);
    for (auto id : threads) {
        EXPECT_EQ(id, in.deliveryThread());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

// Counting the drops: the SysEx sent while the port is closed (1), the SysEx sent before
// ignoreTypes (2), then F8, FE and F1 00 (5), and the SysEx sent after cancelCallback (6). The
// note, the SysEx and the B0 message make the 3 deliveries.
TEST_F(MidiInDoubleTest, DropsLikeTheLibrary) {
    const MidiMsg sysex{0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7};
    in.deliver(sysex);  // port closed
    ASSERT_TRUE(in.waitDelivered());
    in.openPort(0, "RtMidi Input");
    in.deliver(sysex);  // SysEx ignored until told otherwise
    in.deliver(MidiMsg{0x90, 0x3C, 0x40});
    ASSERT_TRUE(in.waitDelivered());
    EXPECT_EQ(received(), (std::vector<MidiMsg>{{0x90, 0x3C, 0x40}}));

    in.ignoreTypes(false, true, true);
    in.deliverAll({sysex, {0xF8}, {0xFE}, {0xF1, 0x00}, {0xB0, 0x07, 0x64}});
    ASSERT_TRUE(in.waitDelivered());
    EXPECT_EQ(received(), (std::vector<MidiMsg>{{0x90, 0x3C, 0x40}, sysex, {0xB0, 0x07, 0x64}}));

    in.cancelCallback();
    in.deliver(sysex);
    ASSERT_TRUE(in.waitDelivered());
    EXPECT_EQ(received().size(), 3u);
    EXPECT_EQ(in.deliveredCount(), 3u);
    EXPECT_EQ(in.droppedCount(), 6u);
}

// The double is destroyed while up to 100 deliveries are still queued behind a 1 ms callback. The
// test requires only that destruction completes and that no more than the 100 sent are delivered.
TEST(MidiInDouble, DestroyedWithMessagesPending) {
    std::atomic<int> calls{0};
    {
        MidiInDouble in;
        in.openPort(0, "p");
        in.setCallback([&](double, const MidiMsg&) {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        for (int i = 0; i < 100; ++i) in.deliver(MidiMsg{0x90, 0x3C, 0x40});
    }
    EXPECT_LE(calls.load(), 100);
}

// ScopedMidiDoubles puts its doubles in both globals for its scope. On exit it restores what was
// there before, as the pointer check against beforePtr shows.
TEST(ScopedMidiDoubles, InstallsAndRestores) {
    auto before = std::make_unique<MidiOutDouble>();
    MidiOutPort* beforePtr = before.get();
    auto savedOut = std::move(midiOut);
    midiOut = std::move(before);
    {
        ScopedMidiDoubles ports({std::string("i")}, {std::string("o1"), std::string("o2")});
        EXPECT_EQ(midiIn.get(), &ports.in());
        EXPECT_EQ(midiOut.get(), &ports.out());
        EXPECT_EQ(ports.out().getPortCount(), 2u);
        EXPECT_EQ(ports.in().getPortName(0), "i");
    }
    EXPECT_EQ(midiOut.get(), beforePtr);
    midiOut = std::move(savedOut);
}

// The input thread's validity test reads the device id set on the UI thread.
TEST(MidiInDouble, ValidityIsCheckedOnTheDeliveryThread) {
    ScopedGlobals globals;
    ScopedMidiDoubles ports;
    std::atomic<int> valid{0};
    ports.in().openPort(0, "RtMidi Input");
    ports.in().ignoreTypes(false, true, true);
    ports.in().setCallback([&](double, const MidiMsg& msg) {
        if (IsValidSysEx(msg)) ++valid;
    });
    for (unsigned char dev = 0; dev < 20; ++dev) {
        // The device id is changed only after the previous message has been delivered. So each
        // message's device byte matches the id that IsValidSysEx reads on the delivery thread, and
        // all 20 messages count as valid.
        DeviceId = dev;
        ports.in().deliver({0xF0, 0x3E, 0x10, dev, 0x04, 0xF7});
        ASSERT_TRUE(ports.in().waitDelivered());
    }
    EXPECT_EQ(valid.load(), 20);
}

}  // namespace
