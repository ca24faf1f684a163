// The simulated instrument over a real JACK server: a plain RtMidi client in the test talks to
// the ravade-sim program through its ports. Round trips wait 500 ms and try up to 3 times.
#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "tests/support/SimProcess.h"
#include "tools/sim/SimInstrument.h"

using namespace ravadesim;

namespace {

constexpr int kWaitMs = 500;
constexpr int kTries = 3;

// Test-side JACK client: one output toward the simulator and one input whose callback queues every
// message for Take and Drain under a mutex.
class MidiClient {
public:
    MidiClient()
        : out(RtMidi::UNIX_JACK, "sim-test-out"), in(RtMidi::UNIX_JACK, "sim-test-in", 1000) {
        // SysEx is let through; timing and active-sensing messages are dropped.
        in.ignoreTypes(false, true, true);
        in.setCallback(&MidiClient::OnMessage, this);
    }
    // Closing the ports here, in the destructor body, stops callbacks before the mutex and queue
    // are destroyed.
    ~MidiClient() {
        in.closePort();
        out.closePort();
    }

    // Ports are found by full name in the lists each RtMidi object sees now; nothing is opened
    // unless both are found.
    bool Connect(const SimProcess& sim) {
        const int to = Find(out, sim.InputPortName());
        const int from = Find(in, sim.OutputPortName());
        if (to < 0 || from < 0) return false;
        out.openPort(static_cast<unsigned>(to), "to-sim");
        in.openPort(static_cast<unsigned>(from), "from-sim");
        return out.isPortOpen() && in.isPortOpen();
    }

    void Send(const Bytes& msg) { out.sendMessage(&msg); }

    // Takes the first received message that `match` accepts, dropping those before it.
    bool Take(const std::function<bool(const Bytes&)>& match, Bytes& found, int timeoutMs) {
        // The lock is held while matching; wait_until releases it while waiting so OnMessage can
        // append.
        std::unique_lock<std::mutex> guard(lock);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (!received.empty()) {
                Bytes msg = std::move(received.front());
                received.pop_front();
                // Messages that do not match are discarded for good, not put back.
                if (match(msg)) {
                    found = std::move(msg);
                    return true;
                }
            }
            // A message may arrive just as the deadline passes, so the queue is checked before
            // giving up.
            if (arrived.wait_until(guard, deadline) == std::cv_status::timeout && received.empty())
                return false;
        }
    }

    // Sends `request` until a message that `match` accepts comes back.
    bool Exchange(const Bytes& request, const std::function<bool(const Bytes&)>& match,
                  Bytes& answer) {
        // Each try sends the request again; a late answer to an earlier try also satisfies match,
        // and any surplus answers stay queued.
        for (int i = 0; i < kTries; ++i) {
            Send(request);
            if (Take(match, answer, kWaitMs)) return true;
        }
        return false;
    }

    std::vector<Bytes> Drain() {
        // Empties the queue in arrival order in one step under the lock.
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Bytes> all(received.begin(), received.end());
        received.clear();
        return all;
    }

    // Returns the index in the port's current list, or -1 if no port has exactly that name.
    template <typename Port>
    static int Find(Port& port, const std::string& name) {
        for (unsigned i = 0; i < port.getPortCount(); ++i) {
            if (port.getPortName(i) == name) return static_cast<int>(i);
        }
        return -1;
    }

private:
    // Runs on RtMidi's thread: copies the message under the lock, then notifies after releasing it
    // so a woken Take can take the lock at once.
    static void OnMessage(double, std::vector<unsigned char>* msg, void* self) {
        auto* client = static_cast<MidiClient*>(self);
        {
            std::lock_guard<std::mutex> guard(client->lock);
            client->received.push_back(*msg);
        }
        client->arrived.notify_all();
    }

    RtMidiOut out;
    RtMidiIn in;
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Bytes> received;
};

auto DumpOf(Type type, unsigned char bank, unsigned char number) {
    // The size check comes first so indices 4 to 6 are only read on messages long enough.
    return [=](const Bytes& m) {
        return m.size() > 7 && m[4] == DumpId(type) && m[5] == bank && m[6] == number;
    };
}

class SimJack : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulator answers device 5, which every request in these tests addresses.
        ASSERT_TRUE(sim.Start({"--device", "5"})) << sim.Error();
        ASSERT_TRUE(client.Connect(sim)) << "simulator ports not found";
    }

    SimProcess sim;
    MidiClient client;
};

}  // namespace

TEST_F(SimJack, AnswersEditBufferProgramAndGlobalRequests) {
    struct Case {
        Type type;
        unsigned char bank, number;
        int slot;
    } cases[] = {{Type::Sound, kBankEdit, 0, -1},
                 {Type::Sound, 1, 5, 105},
                 {Type::Multi, kBankEdit, 0, -1},
                 {Type::Drums, 0, 19, 19}};
    for (const Case& c : cases) {
        Bytes answer;
        // Bank kBankEdit with number 0 addresses the edit buffer, whose initial data is slot -1.
        ASSERT_TRUE(client.Exchange(ProgramRequest(5, c.type, c.bank, c.number),
                                    DumpOf(c.type, c.bank, c.number), answer))
            << TypeName(c.type) << ' ' << int(c.bank) << ' ' << int(c.number);
        EXPECT_EQ(answer, ProgramDump(5, c.type, c.bank, c.number, InitialProgram(c.type, c.slot)));
    }
    Bytes global;
    ASSERT_TRUE(client.Exchange(
        GlobalRequest(5), [](const Bytes& m) { return m[4] == 0x14; }, global));
    EXPECT_EQ(global, GlobalDump(5, InitialGlobal()));
}

TEST_F(SimJack, StoresTheDumpsItReceives) {
    const Bytes sound(383, 0x2A), multi(384, 0x15);
    const struct {
        Bytes dump;
        const char* where;
        Bytes data;
    } cases[] = {{ProgramDump(5, Type::Sound, 2, 10, sound), "sound 2 10", sound},
                 {ProgramDump(5, Type::Multi, kBankEdit, 0, multi), "multi edit", multi}};
    // stored counts up with each case, so each wait is for the next store.
    long stored = 0;
    for (const auto& c : cases) {
        ++stored;
        bool done = false;
        for (int i = 0; i < kTries && !done; ++i) {
            client.Send(c.dump);
            // Resends the dump until the simulator's stored counter reaches the expected value or
            // the tries run out.
            done = sim.WaitForStat("stored", stored, kWaitMs);
        }
        ASSERT_TRUE(done) << c.where;
        EXPECT_EQ(sim.Get(c.where), c.data) << c.where;
    }
    // And answers with what it stored.
    Bytes answer;
    ASSERT_TRUE(
        client.Exchange(ProgramRequest(5, Type::Sound, 2, 10), DumpOf(Type::Sound, 2, 10), answer));
    // The answer must equal the dump sent, byte for byte.
    EXPECT_EQ(answer, cases[0].dump);
}

TEST_F(SimJack, IgnoresRequestsForAnotherDeviceId) {
    bool seen = false;
    for (int i = 0; i < kTries && !seen; ++i) {
        client.Send(GlobalRequest(6));
        // The foreign counter shows the request arrived even though nothing comes back.
        seen = sim.WaitForStat("foreign", 1, kWaitMs);
    }
    ASSERT_TRUE(seen);
    const auto stats = sim.Stats();
    EXPECT_EQ(stats.at("requests"), 0);
    EXPECT_EQ(stats.at("answers"), 0);
    // Once the simulator is idle, its sent counter confirms no reply was still pending.
    ASSERT_TRUE(sim.WaitIdle());
    EXPECT_EQ(sim.Stats().at("sent"), 0);
}

TEST_F(SimJack, SendsUnsolicitedAndDamagedDumpsOnCommand) {
    // Each damaged dump crosses JACK exactly as damaged; the next one is intact again.
    const Bytes intact = ProgramDump(5, Type::Drums, 0, 3, InitialProgram(Type::Drums, 3));
    for (Damage kind : {Damage::Checksum, Damage::Length, Damage::HighBit, Damage::Device}) {
        SCOPED_TRACE(DamageName(kind));
        Bytes expected = intact;
        ApplyDamage(kind, expected);
        Bytes dump;
        bool damaged = false;
        for (int i = 0; i < kTries && !damaged; ++i) {
            // "once" damages only the next dump, so each retry arms it again before sending.
            ASSERT_TRUE(sim.Ok(std::string("damage ") + DamageName(kind) + " once"));
            ASSERT_TRUE(sim.Ok("send drums 3"));
            damaged = client.Take(DumpOf(Type::Drums, 0, 3), dump, kWaitMs);
        }
        ASSERT_TRUE(damaged);
        // The expected bytes come from ApplyDamage on the intact dump, so JACK must carry the
        // damaged message unchanged.
        EXPECT_EQ(dump, expected);

        bool seen = false;
        for (int i = 0; i < kTries && !seen; ++i) {
            ASSERT_TRUE(sim.Ok("send drums 3"));
            seen = client.Take(DumpOf(Type::Drums, 0, 3), dump, kWaitMs);
        }
        ASSERT_TRUE(seen);
        // With the one-time damage spent, the same send yields the intact dump.
        EXPECT_EQ(dump, intact);
    }
}

TEST_F(SimJack, AnswersABankRequestWithIntactDumpsInOrder) {
    client.Send(ProgramRequest(5, Type::Drums, kBankAll, 0));
    // Waits for the request to be counted and for the simulator to finish sending before reading.
    ASSERT_TRUE(sim.WaitForStat("requests", 1, kWaitMs * kTries));
    ASSERT_TRUE(sim.WaitIdle(20000));
    Bytes ignored;
    client.Take([](const Bytes&) { return false; }, ignored, kWaitMs);  // let the tail arrive
    // The stream is paced but not guaranteed: check what came, then fetch what did not.
    std::vector<bool> have(20, false);
    int last = -1;
    // Numbers must rise strictly, and each message must equal the initial dump of that drums
    // number.
    for (const Bytes& m : client.Drain()) {
        ASSERT_GE(m.size(), 7u);
        const int n = m[6];
        ASSERT_LT(n, 20);
        EXPECT_GT(n, last) << "out of order";
        last = n;
        EXPECT_EQ(m, ProgramDump(5, Type::Drums, 0, static_cast<unsigned char>(n),
                                 InitialProgram(Type::Drums, n)));
        have[static_cast<std::size_t>(n)] = true;
    }
    int missing = 0;
    // Any number absent from the stream is asked for on its own.
    for (int n = 0; n < 20; ++n) {
        if (have[static_cast<std::size_t>(n)]) continue;
        ++missing;
        const auto number = static_cast<unsigned char>(n);
        Bytes answer;
        ASSERT_TRUE(client.Exchange(ProgramRequest(5, Type::Drums, 0, number),
                                    DumpOf(Type::Drums, 0, number), answer));
        EXPECT_EQ(answer, ProgramDump(5, Type::Drums, 0, number, InitialProgram(Type::Drums, n)));
    }
    RecordProperty("missing_from_stream", missing);
    // The simulator answered all 20 in the bank request, plus once more for each number fetched
    // afterwards.
    EXPECT_GE(sim.Stats().at("answers"), 20 + missing);
}

TEST(SimProcessTest, ReportsAnErrorWhenItsNameIsTaken) {
    // Both start under the same default name, so the second fails with an error line and is not
    // left running while the first still answers.
    SimProcess first, second;
    ASSERT_TRUE(first.Start()) << first.Error();
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(second.Error().rfind("error ", 0), 0u) << second.Error();
    EXPECT_FALSE(second.Running());
    EXPECT_TRUE(first.Ok("ping"));
}
