// The library-backed port objects over a real JACK server: API choice, and the exact bytes of
// requests and dumps between the program's ports and a peer client playing the instrument.
#include <RtMidi.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/MidiPorts.h"
#include "model/ravadEGlobal.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedGlobals.h"
#include "tests/support/SysExDumps.h"

namespace {

using namespace std::chrono_literals;

constexpr auto ReplyWait = 500ms;
constexpr int Tries = 3;

// Messages arriving on some input thread, for the test thread to wait on.
class Inbox {
public:
    void add(const MidiMsg& msg) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(msg);
        }
        changed.notify_all();
    }
    bool waitForAny(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return !messages.empty(); });
    }
    std::vector<MidiMsg> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<MidiMsg> out;
        out.swap(messages);
        return out;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<MidiMsg> messages;
};

// Sends, then waits up to 500 ms for something to arrive; up to three tries. Returns what
// arrived (duplicates possible), empty when nothing did.
std::vector<MidiMsg> Exchange(const std::function<void()>& send, Inbox& inbox) {
    inbox.take();  // leftovers of an earlier exchange
    for (int i = 0; i < Tries; ++i) {
        send();
        if (inbox.waitForAny(ReplyWait)) {
            std::this_thread::sleep_for(20ms);  // let a late duplicate of a retry land too
            return inbox.take();
        }
    }
    return {};
}

int FindPort(MidiInPort& port, const std::string& part) {
    for (unsigned i = 0; i < port.getPortCount(); ++i)
        if (port.getPortName(i).find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}
int FindPort(MidiOutPort& port, const std::string& part) {
    for (unsigned i = 0; i < port.getPortCount(); ++i)
        if (port.getPortName(i).find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}

bool AlsaSequencerMissing() {
    return !std::filesystem::exists("/dev/snd/seq");
}

// The instrument: one JACK client of its own with an input and an output port. It is written on
// JACK directly, not on the MIDI library: the library's JACK input unregisters its port while
// the client's process thread may still read it, which now and then crashes the process that
// closes it.
class Instrument {
public:
    Instrument() {
        client = jack_client_open("tolvar-instrument", JackNoStartServer, nullptr);
        if (client == nullptr) return;
        in =
            jack_port_register(client, "instrument-in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out = jack_port_register(client, "instrument-out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput,
                                 0);
        jack_set_process_callback(client, &Instrument::Process, this);
        jack_activate(client);
    }
    ~Instrument() {
        if (client == nullptr) return;
        // The process thread stops before the ports and the client go.
        jack_deactivate(client);
        jack_client_close(client);
    }
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // Leaves in a later process cycle, one message per cycle.
    void send(const MidiMsg& msg) {
        std::lock_guard<std::mutex> lock(outMutex);
        outgoing.push_back(msg);
    }
    Inbox inbox;

private:
    // JACK's process thread.
    static int Process(jack_nframes_t frames, void* self) {
        auto* instrument = static_cast<Instrument*>(self);
        void* inBuffer = jack_port_get_buffer(instrument->in, frames);
        const jack_nframes_t count = jack_midi_get_event_count(inBuffer);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, inBuffer, i) == 0)
                instrument->inbox.add(MidiMsg(event.buffer, event.buffer + event.size));
        }
        void* outBuffer = jack_port_get_buffer(instrument->out, frames);
        jack_midi_clear_buffer(outBuffer);
        std::unique_lock<std::mutex> lock(instrument->outMutex, std::try_to_lock);
        if (lock.owns_lock() && !instrument->outgoing.empty()) {
            const MidiMsg& next = instrument->outgoing.front();
            if (jack_midi_event_write(outBuffer, 0, next.data(), next.size()) == 0)
                instrument->outgoing.pop_front();
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    std::mutex outMutex;
    std::deque<MidiMsg> outgoing;
};

class JackPortsTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyMidiPorts(); }

    // Builds the program's ports on JACK and connects them to the instrument.
    void Connect() {
        CreateMidiPorts("jack");
        const int o = FindPort(*midiOut, "instrument-in");
        const int i = FindPort(*midiIn, "instrument-out");
        ASSERT_GE(o, 0);
        ASSERT_GE(i, 0);
        midiIn->openPort(static_cast<unsigned>(i), "RtMidi Input");
        midiIn->setCallback([this](double, const MidiMsg& msg) { received.add(msg); });
        midiIn->ignoreTypes(false, true, true);
        midiOut->openPort(static_cast<unsigned>(o), "RtMidi Output");
        ASSERT_TRUE(midiIn->isPortOpen());
        ASSERT_TRUE(midiOut->isPortOpen());
    }

    ScopedGlobals globals;
    Instrument instrument;
    Inbox received;  // what the program's input delivered
};

TEST_F(JackPortsTest, EditSoundRequestAndDumpCrossTheWireExactly) {
    Connect();
    for (unsigned char dev : {0x00, 0x11}) {
        DeviceId = dev;
        const MidiMsg request{0xF0, 0x3E, 0x10, dev, 0x00, 0x20, 0x00, 0xF7};
        const auto requests = Exchange([] { EXPECT_TRUE(RequestEditSound()); }, instrument.inbox);
        ASSERT_FALSE(requests.empty()) << "no request arrived";
        for (const MidiMsg& r : requests) EXPECT_EQ(r, request);

        MidiMsg body{0x10, 0x20, 0x00};
        for (int i = 0; i < 383; ++i)
            body.push_back(static_cast<unsigned char>((i * 5 + dev) % 128));
        const MidiMsg dump = SysExDump(dev, body);
        ASSERT_EQ(dump.size(), 392u);
        const auto dumps = Exchange([&] { instrument.send(dump); }, received);
        ASSERT_FALSE(dumps.empty()) << "no dump arrived";
        for (const MidiMsg& d : dumps) {
            EXPECT_EQ(d, dump);
            EXPECT_TRUE(IsValidSysEx(d));
        }
    }
}

TEST_F(JackPortsTest, GlobalRequestAnsweredAndTaken) {
    Connect();
    DeviceId = 0x05;
    const auto requests = Exchange([] { EXPECT_TRUE(RequestGlobalDump()); }, instrument.inbox);
    ASSERT_FALSE(requests.empty());
    for (const MidiMsg& r : requests) EXPECT_EQ(r, (MidiMsg{0xF0, 0x3E, 0x10, 0x05, 0x04, 0xF7}));

    MidiMsg body{0x14};
    for (int i = 0; i < GlobalParamsSize; ++i)
        body.push_back(static_cast<unsigned char>((i * 11) % 128));
    const MidiMsg dump = SysExDump(0x05, body);
    const auto dumps = Exchange([&] { instrument.send(dump); }, received);
    ASSERT_FALSE(dumps.empty());
    std::memset(GlobalParams, 0, GlobalParamsSize);
    EXPECT_TRUE(ParseGlobalDump(dumps.front()));
    EXPECT_TRUE(std::equal(GlobalParams, GlobalParams + GlobalParamsSize, body.begin() + 1));
}

TEST_F(JackPortsTest, GlobalDumpReachesTheInstrumentExactly) {
    Connect();
    DeviceId = 0x7F;
    for (int i = 0; i < GlobalParamsSize; ++i) GlobalParams[i] = static_cast<unsigned char>(i);
    MidiMsg body{0x14};
    for (int i = 0; i < GlobalParamsSize; ++i) body.push_back(static_cast<unsigned char>(i & 0x7F));
    const MidiMsg expected = SysExDump(0x7F, body);
    const auto dumps = Exchange([] { EXPECT_TRUE(SendGlobalDump()); }, instrument.inbox);
    ASSERT_FALSE(dumps.empty());
    for (const MidiMsg& d : dumps) EXPECT_EQ(d, expected);
}

TEST_F(JackPortsTest, NothingLeavesAClosedOutputAndSendingNeverStalls) {
    Connect();
    midiOut->closePort();
    ASSERT_FALSE(midiOut->isPortOpen());
    // Well beyond the library's 16 KB output buffer, which would stall if it were filled.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SendGlobalDump());
    EXPECT_FALSE(instrument.inbox.waitForAny(200ms));

    // The same with a port object whose port was never opened.
    DestroyMidiPorts();
    CreateMidiPorts("jack");
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(SendGlobalDump());
    EXPECT_FALSE(instrument.inbox.waitForAny(200ms));
}

TEST_F(JackPortsTest, DefaultChoiceFindsJackWhenAlsaIsMissing) {
    if (!AlsaSequencerMissing()) GTEST_SKIP() << "ALSA sequencer present";
    CreateMidiPorts();
    ASSERT_NE(midiIn, nullptr);
    ASSERT_NE(midiOut, nullptr);
    EXPECT_GE(FindPort(*midiOut, "instrument-in"), 0);
    EXPECT_GE(FindPort(*midiIn, "instrument-out"), 0);
}

TEST(MidiPorts, CreateAndDestroy) {
    CreateMidiPorts();
    ASSERT_NE(midiIn, nullptr);
    ASSERT_NE(midiOut, nullptr);
    EXPECT_FALSE(midiIn->isPortOpen());
    EXPECT_FALSE(midiOut->isPortOpen());
    DestroyMidiPorts();
    EXPECT_EQ(midiIn, nullptr);
    EXPECT_EQ(midiOut, nullptr);
}

TEST(MidiPorts, UnknownApiGivesPortObjectsWithoutPorts) {
    CreateMidiPorts("no-such-api");
    ASSERT_NE(dynamic_cast<NoMidiInPort*>(midiIn.get()), nullptr);
    ASSERT_NE(dynamic_cast<NoMidiOutPort*>(midiOut.get()), nullptr);
    EXPECT_EQ(midiIn->getPortCount(), 0u);
    EXPECT_TRUE(RequestGlobalDump());
    DestroyMidiPorts();
}

TEST(MidiPorts, ApiListFollowsArgumentThenEnvironment) {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<std::string> names;
    for (auto api : compiled) names.push_back(RtMidi::getApiName(api));

    unsetenv("TOLVAR_MIDI_API");
    EXPECT_EQ(MidiApisToTry(""), names);
    EXPECT_EQ(MidiApisToTry("jack"), std::vector<std::string>{"jack"});
    EXPECT_TRUE(MidiApisToTry("no-such-api").empty());
    setenv("TOLVAR_MIDI_API", "jack", 1);
    EXPECT_EQ(MidiApisToTry(""), std::vector<std::string>{"jack"});
    EXPECT_EQ(MidiApisToTry("alsa"), std::vector<std::string>{"alsa"});
    unsetenv("TOLVAR_MIDI_API");
}

TEST(MidiPorts, LibraryErrorsArriveAsPortErrors) {
    EXPECT_THROW(MakeLibraryMidiIn("no-such-api"), MidiPortError);
    EXPECT_THROW(MakeLibraryMidiOut("no-such-api"), MidiPortError);
    if (!AlsaSequencerMissing()) GTEST_SKIP() << "ALSA sequencer present";
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0)
                MakeLibraryMidiIn("alsa");
            else
                MakeLibraryMidiOut("alsa");
            ADD_FAILURE() << "ALSA started without a sequencer";
        } catch (const MidiPortError& e) {
            EXPECT_NE(e.getMessage().find("ALSA"), std::string::npos) << e.getMessage();
        }
    }
}

// Captures what the process writes to its standard error stream meanwhile.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        std::cerr.flush();
        saved = dup(2);
        file = std::tmpfile();
        dup2(fileno(file), 2);
    }
    std::string Finish() {
        std::fflush(stderr);
        std::cerr.flush();
        dup2(saved, 2);
        close(saved);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

private:
    int saved = -1;
    std::FILE* file = nullptr;
};

// With no server the JACK port objects still start and list no ports without a word on the
// terminal, and a failure after the start still reaches the caller as a port error.
TEST(MidiPorts, NoServerListsQuietlyAndFailuresStillThrow) {
    const char* const old = std::getenv("JACK_DEFAULT_SERVER");
    const std::string saved = old ? old : "";
    setenv("JACK_DEFAULT_SERVER", "tolvar-no-such-server", 1);
    StderrCapture capture;
    auto in = MakeLibraryMidiIn("jack");
    auto out = MakeLibraryMidiOut("jack");
    EXPECT_EQ(in->getPortCount(), 0u);
    EXPECT_EQ(out->getPortCount(), 0u);
    CreateMidiPorts("jack");
    EXPECT_EQ(PortListing(*midiIn).count, 0u);
    EXPECT_EQ(PortListing(*midiOut).count, 0u);
    DestroyMidiPorts();
    const std::string printed = capture.Finish();
    EXPECT_EQ(printed, "");

    EXPECT_THROW(in->openPort(0, "RtMidi Input"), MidiPortError);
    EXPECT_THROW(out->openPort(0, "RtMidi Output"), MidiPortError);
    EXPECT_FALSE(in->isPortOpen());
    if (old)
        setenv("JACK_DEFAULT_SERVER", saved.c_str(), 1);
    else
        unsetenv("JACK_DEFAULT_SERVER");
}

// The set-up on its own thread gives the same port objects and listing as the direct one.
TEST_F(JackPortsTest, SetUpOffTheUiThreadListsTheSamePorts) {
    CreateMidiPorts("jack");
    const MidiPortListing directIn = ListMidiPorts(*midiIn);
    const MidiPortListing directOut = ListMidiPorts(*midiOut);
    DestroyMidiPorts();

    setenv("TOLVAR_MIDI_API", "jack", 1);
    bool ready = false;
    StartMidiPortSetUp([&] { ready = true; });
    EXPECT_EQ(midiIn, nullptr);  // nothing in place before the UI thread takes it
    const bool finished = ProcessEventsUntil([&] { return ready; }, 5000);
    unsetenv("TOLVAR_MIDI_API");
    ASSERT_TRUE(finished);
    ASSERT_NE(midiIn, nullptr);
    ASSERT_NE(midiOut, nullptr);
    EXPECT_FALSE(FinishMidiPortSetUp());  // already finished
    const auto names = [](const MidiPortListing& listing) {
        std::vector<std::string> result;
        for (const auto& entry : listing.ports) result.push_back(entry.name);
        return result;
    };
    EXPECT_EQ(names(PortListing(*midiIn)), names(directIn));
    EXPECT_EQ(names(PortListing(*midiOut)), names(directOut));
    EXPECT_GE(FindPort(*midiIn, "instrument-out"), 0);
}

}  // namespace
