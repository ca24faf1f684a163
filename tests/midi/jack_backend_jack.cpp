// The JACK backend over a JACK server of the test's own with the simulated instrument on it: the
// port lists, a request answered, writes that never wait on a frozen server, discarded messages
// that never leave, and a server killed or a port closed under a flood without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "midi/JackMidiBackend.h"
#include "midi/MidiBackends.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/PrivateJackServer.h"
#include "tests/support/SimProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tolvar_midi::JackMidiBackend;

// One name for every server of this process: JACK keeps a registry entry per name.
constexpr const char* ServerName = "tolvar-backend";

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const MidiMsg GlobalRequest{0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7};

bool IsGlobalDump(const MidiMsg& msg) {
    return msg.size() == 207 && msg.front() == 0xF0 && msg[4] == 0x14 && msg.back() == 0xF7;
}

// A SysEx for another manufacturer: the instrument counts it and changes nothing.
MidiMsg ForeignSysEx(std::size_t size) {
    MidiMsg msg(size, 0x11);
    msg.front() = 0xF0;
    msg[1] = 0x7D;
    msg.back() = 0xF7;
    return msg;
}

// Collects what arrives until done says so or the time is up.
bool Receive(JackMidiBackend& backend, std::vector<MidiMsg>& received,
             const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitFor(
        [&] {
            backend.TakeReceived(received);
            return done();
        },
        timeout);
}

class JackBackend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(sim.Start()) << sim.Error();
    }

    // Both sides open on the instrument.
    std::unique_ptr<JackMidiBackend> Connected() {
        auto backend = std::make_unique<JackMidiBackend>();
        backend->OpenInput(sim.OutputPortName());
        backend->OpenOutput(sim.InputPortName());
        return backend;
    }

    PrivateJackServer server{ServerName};
    SimProcess sim;
};

TEST_F(JackBackend, ListsTheSystemsPortsButNotItsOwn) {
    JackMidiBackend backend;
    const auto notOurs = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (name.rfind("RtMidi ", 0) == 0) return false;
        return true;
    };
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open) {
            backend.OpenInput(sim.OutputPortName());
            backend.OpenOutput(sim.InputPortName());
        }
        const tolvar_midi::MidiPortLists lists = backend.ListPorts();
        EXPECT_TRUE(Contains(lists.inputs, sim.OutputPortName()));
        EXPECT_TRUE(Contains(lists.outputs, sim.InputPortName()));
        EXPECT_FALSE(Contains(lists.inputs, sim.InputPortName()));
        EXPECT_TRUE(notOurs(lists.inputs));
        EXPECT_TRUE(notOurs(lists.outputs));
    }
    EXPECT_TRUE(backend.InputOpen());
    EXPECT_TRUE(backend.OutputOpen());

    // A second pair of clients is renamed by the server and sees the first one's ports by the
    // names patchbays know.
    JackMidiBackend second;
    EXPECT_EQ(second.InputClientActualName(), "RtMidi Input Client-01");
    const tolvar_midi::MidiPortLists lists = second.ListPorts();
    EXPECT_TRUE(Contains(lists.inputs, "RtMidi Output Client:RtMidi Output"));
    EXPECT_TRUE(Contains(lists.outputs, "RtMidi Input Client:RtMidi Input"));
}

TEST_F(JackBackend, PortsThatAreNotThereLeaveTheSideClosed) {
    JackMidiBackend backend;
    // Wrong name, wrong direction.
    for (const std::string& name : {std::string("nobody:nothing"), sim.InputPortName()}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(backend.OpenInput(name), MidiPortError);
        EXPECT_FALSE(backend.InputOpen());
    }
    for (const std::string& name : {std::string("nobody:nothing"), sim.OutputPortName()}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(backend.OpenOutput(name), MidiPortError);
        EXPECT_FALSE(backend.OutputOpen());
    }
    EXPECT_FALSE(backend.Write(GlobalRequest, 1));
    // The side opens afterwards all the same.
    backend.OpenOutput(sim.InputPortName());
    EXPECT_TRUE(backend.OutputOpen());
}

TEST_F(JackBackend, ARequestIsDeliveredAndItsAnswerArrivesWhole) {
    const auto making = Clock::now();
    auto backend = Connected();
    const double madeMs = MsSince(making);
    std::vector<MidiMsg> received;
    std::uint64_t ticket = 0;
    for (int attempt = 0; attempt < 3 && received.empty(); ++attempt) {
        ASSERT_TRUE(backend->Write(GlobalRequest, ++ticket));
        ASSERT_TRUE(WaitFor([&] { return backend->Delivered() == ticket; }, 2000ms));
        Receive(
            *backend, received, [&] { return !received.empty(); }, 500ms);
    }
    ASSERT_FALSE(received.empty());
    ASSERT_TRUE(IsGlobalDump(received.front()));
    const std::vector<unsigned char> stored = sim.Get("global");
    EXPECT_EQ(MidiMsg(received.front().begin() + 5, received.front().end() - 2), stored);

    const auto closing = Clock::now();
    backend.reset();
    std::printf("made and opened in %.1f ms, closed in %.1f ms\n", madeMs, MsSince(closing));
}

// What the instrument sends, and what the engine gets of it.
TEST_F(JackBackend, ReceivedMessagesAreFilteredAndUnfinishedSysExIsJoined) {
    auto backend = Connected();
    std::vector<MidiMsg> received;
    struct Case {
        std::string send;
        MidiMsg expected;  // empty: nothing arrives
    };
    const std::vector<Case> cases = {
        {"F8", {}},     {"FE", {}},
        {"F1 20", {}},  {"90 40 7F", {0x90, 0x40, 0x7F}},
        {"FA", {0xFA}}, {"F0 7D 01 02 F7", {0xF0, 0x7D, 0x01, 0x02, 0xF7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send);
        ASSERT_TRUE(sim.Ok("send raw " + c.send));
        // A marker after each, so that "nothing" has an end.
        ASSERT_TRUE(sim.Ok("send raw 80 40 00"));
        received.clear();
        ASSERT_TRUE(Receive(
            *backend, received, [&] { return !received.empty() && received.back()[0] == 0x80; },
            2000ms));
        received.pop_back();
        if (c.expected.empty())
            EXPECT_TRUE(received.empty());
        else
            EXPECT_EQ(received, std::vector<MidiMsg>{c.expected});
    }

    // A dump without its F7 is glued onto what follows, up to the next F7.
    ASSERT_TRUE(sim.Ok("damage noend once"));
    ASSERT_TRUE(sim.Ok("send global"));
    ASSERT_TRUE(sim.Ok("send raw F8"));
    ASSERT_TRUE(sim.Ok("send global"));
    received.clear();
    ASSERT_TRUE(Receive(
        *backend, received, [&] { return !received.empty(); }, 3000ms));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].size(), 206u + 207u);
    EXPECT_EQ(received[0][206], 0xF0);
    EXPECT_EQ(received[0].back(), 0xF7);
}

TEST_F(JackBackend, WritesNeverWaitOnAFrozenServerAndDiscardedOnesNeverLeave) {
    auto backend = Connected();
    ASSERT_TRUE(sim.Ok("reset-stats"));
    const MidiMsg message = ForeignSysEx(392);

    ASSERT_TRUE(server.Freeze());
    // The stop reaches the server a little later: its cycles stand still once it has.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::uint64_t before = backend->Cycles();
            std::this_thread::sleep_for(30ms);
            return backend->Cycles() == before;
        },
        2000ms));
    std::uint64_t ticket = 0;
    double slowestMs = 0;
    bool refused = false;
    const std::uint64_t bound = JackMidiBackend::OutputRingSize / message.size() + 20;
    while (!refused && ticket < bound) {
        const auto start = Clock::now();
        refused = !backend->Write(message, ticket + 1);
        slowestMs = std::max(slowestMs, MsSince(start));
        if (!refused) ++ticket;
    }
    EXPECT_TRUE(refused) << ticket << " writes";
    EXPECT_LT(slowestMs, 50.0);
    EXPECT_GT(ticket, 100u);  // the ring holds more than a Set All's pace of a second
    EXPECT_FALSE(backend->Write(message, ticket + 1));
    const std::uint64_t taken = backend->Delivered();
    EXPECT_LT(taken, ticket);
    backend->DiscardPending();

    ASSERT_TRUE(server.Thaw());
    const std::uint64_t cycles = backend->Cycles();
    ASSERT_TRUE(WaitFor([&] { return backend->Cycles() > cycles + 20; }, 5000ms));
    EXPECT_EQ(backend->Delivered(), taken);
    // One more message after them arrives, and nothing of the discarded ones.
    const std::uint64_t marker = ticket + 1;
    ASSERT_TRUE(backend->Write(message, marker));
    ASSERT_TRUE(WaitFor([&] { return backend->Delivered() == marker; }, 2000ms));
    ASSERT_TRUE(sim.WaitForStat("in", 1, 2000));
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(sim.Stats()["in"], static_cast<long>(taken) + 1);
}

// More than one period's buffer holds, written at once: what does not fit a period leaves in
// the next one, in order, and nothing is dropped on our side.
TEST_F(JackBackend, ABurstLargerThanAPeriodIsDeliveredWhole) {
    auto backend = Connected();
    ASSERT_TRUE(sim.Ok("reset-stats"));
    const MidiMsg message = ForeignSysEx(392);
    constexpr std::uint64_t Count = 150;  // about 58 KiB: two periods' buffers at 256 frames
    for (std::uint64_t ticket = 1; ticket <= Count; ++ticket)
        ASSERT_TRUE(backend->Write(message, ticket));
    ASSERT_TRUE(WaitFor([&] { return backend->Delivered() == Count; }, 2000ms));
    // The instrument's own input may lose some on a slow machine; most arrive.
    ASSERT_TRUE(sim.WaitForStat("in", 1, 2000));
    ASSERT_TRUE(sim.WaitIdle(5000));
    const long in = sim.Stats()["in"];
    std::printf("burst of %d: %ld arrived\n", static_cast<int>(Count), in);
    EXPECT_GT(in, static_cast<long>(Count) / 2);
}

// The server killed while the ports are open (also after it froze): the backend notices it
// and goes without a crash, again and again.
TEST_F(JackBackend, AServerThatDiesIsNoticedAndItsBackendGoesCleanly) {
    constexpr int Rounds = 20;
    double slowestGoneMs = 0;
    double slowestCloseMs = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            ASSERT_TRUE(server.Start());
            ASSERT_TRUE(sim.Start()) << sim.Error();
        }
        auto backend = Connected();
        for (int i = 0; i < 20; ++i) backend->Write(GlobalRequest, i + 1);
        if (round % 2 == 1) {
            ASSERT_TRUE(server.Freeze());
            std::this_thread::sleep_for(50ms);
        }
        const auto killed = Clock::now();
        ASSERT_TRUE(server.Kill());
        ASSERT_TRUE(WaitFor([&] { return backend->SystemGone(); }, 2000ms));
        slowestGoneMs = std::max(slowestGoneMs, MsSince(killed));
        EXPECT_FALSE(backend->InputOpen());
        EXPECT_FALSE(backend->OutputOpen());
        EXPECT_FALSE(backend->Write(GlobalRequest, 100));
        EXPECT_THROW(backend->ListPorts(), MidiPortError);
        EXPECT_THROW(backend->OpenInput(sim.OutputPortName()), MidiPortError);

        const auto closing = Clock::now();
        backend->CloseInput();
        backend->CloseOutput();
        backend.reset();
        slowestCloseMs = std::max(slowestCloseMs, MsSince(closing));
    }
    std::printf("server gone noticed within %.1f ms; dead backend closed within %.1f ms\n",
                slowestGoneMs, slowestCloseMs);
    // No server: no backend.
    EXPECT_THROW(JackMidiBackend(), MidiPortError);
    // A server of the same name frees the killed ones' registry entry as it stops.
    ASSERT_TRUE(server.Start());
}

// A close or a destruction that waits for a frozen server (the engine leaves such a call
// behind) returns soon after the server thaws or dies, and the objects then go cleanly.
TEST_F(JackBackend, ACloseStuckOnAFrozenServerReturnsWhenItThawsOrDies) {
    struct Case {
        bool destroy;  // else CloseOutput, then destroy
        bool kill;     // else thaw
    };
    const std::vector<Case> cases = {{false, false}, {false, true}, {true, false}, {true, true}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destroy ? "destroy" : "close") + (c.kill ? ", kill" : ", thaw"));
        if (!first) {
            ASSERT_TRUE(server.Start());
            ASSERT_TRUE(sim.Start()) << sim.Error();
        }
        first = false;
        // Shared with the closing thread, which a failure leaves behind.
        struct Closing {
            std::unique_ptr<JackMidiBackend> backend;
            std::atomic<bool> done{false};
        };
        auto closing = std::make_shared<Closing>();
        closing->backend = Connected();
        ASSERT_TRUE(server.Freeze());
        std::thread closer([closing, destroy = c.destroy] {
            if (destroy)
                closing->backend.reset();
            else
                closing->backend->CloseOutput();
            closing->done = true;
        });
        std::this_thread::sleep_for(300ms);
        std::printf("%s on a frozen server: %s after 300 ms\n", c.destroy ? "destroy" : "close",
                    closing->done ? "returned" : "still waiting");
        ASSERT_TRUE(c.kill ? server.Kill() : server.Thaw());
        if (!WaitFor([&] { return closing->done.load(); }, 2000ms)) {
            closer.detach();
            FAIL() << "the call did not return";
        }
        closer.join();
        EXPECT_FALSE(closing->backend && closing->backend->OutputOpen());
        closing->backend.reset();
    }
    ASSERT_TRUE(server.Start());  // frees the killed server's registry entry as it stops
}

// Closing while the process callbacks read the ports, under a stream of dumps.
TEST_F(JackBackend, OpenAndCloseUnderAFloodOfDumps) {
    constexpr int Cycles = 200;
    ASSERT_TRUE(sim.Ok("gap 0"));
    JackMidiBackend backend;
    std::vector<MidiMsg> received;
    std::size_t broken = 0;
    double slowestCloseMs = 0;
    double slowestOpenMs = 0;
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        if (cycle % 20 == 0) {
            ASSERT_TRUE(sim.Ok("send sound all"));
        }
        const auto opening = Clock::now();
        backend.OpenInput(sim.OutputPortName());
        backend.OpenOutput(sim.InputPortName());
        slowestOpenMs = std::max(slowestOpenMs, MsSince(opening));
        ASSERT_TRUE(backend.InputOpen());
        ASSERT_TRUE(backend.Write(GlobalRequest, cycle + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 7));
        backend.TakeReceived(received);
        const auto closing = Clock::now();
        backend.CloseInput();
        backend.CloseOutput();
        slowestCloseMs = std::max(slowestCloseMs, MsSince(closing));
        backend.TakeReceived(received);
        for (const MidiMsg& msg : received)
            if (msg.front() != 0xF0 || msg.back() != 0xF7) ++broken;
        received.clear();
    }
    EXPECT_EQ(broken, 0u);
    EXPECT_FALSE(backend.InputOpen());
    std::printf("open both: slowest %.1f ms; close both: slowest %.1f ms\n", slowestOpenMs,
                slowestCloseMs);
    // The instrument received requests all along: the output worked in the cycles.
    EXPECT_GT(sim.Stats()["requests"], 0);
}

TEST(MidiBackends, ApisToTry) {
    struct Case {
        std::string name;
        const char* environment;  // TOLVAR_MIDI_API; nullptr: not set
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"jack", nullptr, {"jack"}},     {"alsa", "jack", {"alsa"}}, {"none", nullptr, {}},
        {"coreaudio", nullptr, {}},      {"", "jack", {"jack"}},     {"", "none", {}},
        {"", nullptr, {"alsa", "jack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + (c.environment ? c.environment : "-"));
        if (c.environment != nullptr) {
            ::setenv("TOLVAR_MIDI_API", c.environment, 1);
        } else {
            ::unsetenv("TOLVAR_MIDI_API");
        }
        EXPECT_EQ(tolvar_midi::MidiApisToTry(c.name), c.expected);
    }
    ::unsetenv("TOLVAR_MIDI_API");
    EXPECT_THROW(tolvar_midi::MakeMidiBackend("coreaudio"), MidiPortError);
    EXPECT_THROW(tolvar_midi::MakeMidiBackend("none"), MidiPortError);
}

// No sound devices on these machines: the sequencer's backend says so and nothing more.
TEST(MidiBackends, AlsaWithoutTheSequencerFailsCleanly) {
    if (std::FILE* seq = std::fopen("/dev/snd/seq", "r")) {
        std::fclose(seq);
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    }
    EXPECT_THROW(tolvar_midi::MakeMidiBackend("alsa"), MidiPortError);
}

}  // namespace
