#include "midi/JackMidiBackend.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "midi/MidiLibraryLog.h"

namespace tolvar_midi {

namespace {

// An output record: the ticket, the size, then the bytes.
constexpr std::size_t OutputHeaderSize = sizeof(std::uint64_t) + sizeof(std::uint32_t);
// An input record: the size, then the bytes.
constexpr std::size_t InputHeaderSize = sizeof(std::uint32_t);
// A SysEx that never ends is given up at this length.
constexpr std::size_t MaxSysExSize = 64 * 1024;

const char* const GoneText = "The JACK server went away.";

}  // namespace

// Everything here but the pointers to the clients is read by the process callbacks; those
// only use lock-free atomics and the rings (one writer, one reader each).
struct JackMidiBackend::Shared {
    jack_client_t* inClient = nullptr;
    jack_client_t* outClient = nullptr;
    bool inActive = false;
    bool outActive = false;
    std::string inClientName;
    std::string outClientName;
    jack_ringbuffer_t* inRing = nullptr;
    jack_ringbuffer_t* outRing = nullptr;

    std::atomic<jack_port_t*> inPort{nullptr};
    std::atomic<jack_port_t*> outPort{nullptr};
    std::atomic<std::uint64_t> inCycles{0};
    std::atomic<std::uint64_t> outCycles{0};
    std::atomic<std::uint64_t> inDropped{0};
    std::atomic<std::uint64_t> delivered{0};
    std::atomic<std::uint64_t> discardThrough{0};
    std::atomic<bool> gone{false};

    ~Shared() {
        if (inRing != nullptr) jack_ringbuffer_free(inRing);
        if (outRing != nullptr) jack_ringbuffer_free(outRing);
    }
};

namespace {

using Shared = JackMidiBackend::Shared;

// JACK's process thread: copies each incoming event into the ring, or counts it as dropped.
int ProcessInput(jack_nframes_t frames, void* arg) {
    auto* shared = static_cast<Shared*>(arg);
    shared->inCycles.fetch_add(1, std::memory_order_relaxed);
    jack_port_t* port = shared->inPort.load(std::memory_order_acquire);
    if (port == nullptr) return 0;
    void* buffer = jack_port_get_buffer(port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
        const auto size = static_cast<std::uint32_t>(event.size);
        if (jack_ringbuffer_write_space(shared->inRing) < InputHeaderSize + size) {
            shared->inDropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        jack_ringbuffer_write(shared->inRing, reinterpret_cast<const char*>(&size),
                              InputHeaderSize);
        jack_ringbuffer_write(shared->inRing, reinterpret_cast<const char*>(event.buffer), size);
    }
    return 0;
}

// JACK's process thread: moves whole messages from the ring into this period's buffer. One
// that does not fit this period stays for the next; a discarded one is skipped.
int ProcessOutput(jack_nframes_t frames, void* arg) {
    auto* shared = static_cast<Shared*>(arg);
    shared->outCycles.fetch_add(1, std::memory_order_relaxed);
    jack_port_t* port = shared->outPort.load(std::memory_order_acquire);
    if (port == nullptr) return 0;
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    bool wroteAny = false;
    for (;;) {
        const std::size_t available = jack_ringbuffer_read_space(shared->outRing);
        if (available < OutputHeaderSize) break;
        char header[OutputHeaderSize];
        jack_ringbuffer_peek(shared->outRing, header, OutputHeaderSize);
        std::uint64_t ticket;
        std::uint32_t size;
        std::memcpy(&ticket, header, sizeof ticket);
        std::memcpy(&size, header + sizeof ticket, sizeof size);
        if (available < OutputHeaderSize + size) break;  // the writer is not done with it
        if (ticket <= shared->discardThrough.load(std::memory_order_acquire)) {
            jack_ringbuffer_read_advance(shared->outRing, OutputHeaderSize + size);
            continue;
        }
        jack_midi_data_t* place = jack_midi_event_reserve(buffer, 0, size);
        if (place == nullptr) {
            if (wroteAny) break;
            // Not even an empty period holds it: waiting would hold back all that follows.
            jack_ringbuffer_read_advance(shared->outRing, OutputHeaderSize + size);
            continue;
        }
        jack_ringbuffer_read_advance(shared->outRing, OutputHeaderSize);
        jack_ringbuffer_read(shared->outRing, reinterpret_cast<char*>(place), size);
        shared->delivered.store(ticket, std::memory_order_release);
        wroteAny = true;
    }
    return 0;
}

// A JACK thread of the client: the server is gone. Only sets the flag; JACK may not be called.
void OnShutdown(void* arg) {
    static_cast<Shared*>(arg)->gone.store(true, std::memory_order_release);
}

jack_client_t* OpenClient(const char* name, JackProcessCallback process, Shared* shared) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr)
        throw MidiPortError("No JACK server is running (status " + std::to_string(status) + ").");
    jack_set_process_callback(client, process, shared);
    jack_on_shutdown(client, &OnShutdown, shared);
    return client;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The named port when it exists and is a MIDI port of the given direction.
jack_port_t* FindPort(jack_client_t* client, const std::string& name, unsigned long direction) {
    jack_port_t* port = jack_port_by_name(client, name.c_str());
    if (port == nullptr) return nullptr;
    if ((jack_port_flags(port) & direction) == 0) return nullptr;
    const char* type = jack_port_type(port);
    if (type == nullptr || std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) != 0) return nullptr;
    return port;
}

}  // namespace

JackMidiBackend::JackMidiBackend() : shared(new Shared) {
    QuietMidiLibraries quiet;
    try {
        shared->inRing = jack_ringbuffer_create(InputRingSize);
        shared->outRing = jack_ringbuffer_create(OutputRingSize);
        if (shared->inRing == nullptr || shared->outRing == nullptr)
            throw MidiPortError("No memory for the MIDI buffers.");
        shared->inClient = OpenClient(InputClientName, &ProcessInput, shared);
        shared->outClient = OpenClient(OutputClientName, &ProcessOutput, shared);
        shared->inClientName = jack_get_client_name(shared->inClient);
        shared->outClientName = jack_get_client_name(shared->outClient);
        shared->inActive = jack_activate(shared->inClient) == 0;
        shared->outActive = jack_activate(shared->outClient) == 0;
        if (!shared->inActive || !shared->outActive)
            throw MidiPortError("The JACK clients could not be activated.");
    } catch (...) {
        for (jack_client_t* client : {shared->inClient, shared->outClient})
            if (client != nullptr) jack_client_close(client);
        delete shared;
        throw;
    }
}

JackMidiBackend::~JackMidiBackend() {
    // A live server: the process threads stop before the ports go with their clients. A dead
    // one: its ports are not touched; closing the clients only ends their threads here.
    if (!shared->gone.load(std::memory_order_acquire)) {
        if (shared->inActive) jack_deactivate(shared->inClient);
        if (shared->outActive) jack_deactivate(shared->outClient);
    }
    jack_client_close(shared->inClient);
    jack_client_close(shared->outClient);
    delete shared;
}

MidiPortLists JackMidiBackend::ListPorts() {
    if (SystemGone()) throw MidiPortError(GoneText);
    const auto ours = [this](const std::string& name) {
        return StartsWith(name, shared->inClientName + ":") ||
               StartsWith(name, shared->outClientName + ":");
    };
    const auto list = [&](unsigned long direction) {
        std::vector<std::string> names;
        const char** ports =
            jack_get_ports(shared->inClient, nullptr, JACK_DEFAULT_MIDI_TYPE, direction);
        if (ports == nullptr) return names;
        for (const char** port = ports; *port != nullptr; ++port)
            if (!ours(*port)) names.emplace_back(*port);
        jack_free(ports);
        return names;
    };
    MidiPortLists lists;
    lists.inputs = list(JackPortIsOutput);
    lists.outputs = list(JackPortIsInput);
    return lists;
}

void JackMidiBackend::OpenInput(const std::string& source) {
    if (SystemGone()) throw MidiPortError(GoneText);
    CloseInput();
    if (FindPort(shared->inClient, source, JackPortIsOutput) == nullptr)
        throw MidiPortError("The JACK MIDI port \"" + source + "\" is not there.");
    if (!shared->inActive) {
        if (jack_activate(shared->inClient) != 0)
            throw MidiPortError("The JACK input client could not be activated.");
        shared->inActive = true;
    }
    jack_port_t* port = jack_port_register(shared->inClient, InputPortName, JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsInput, 0);
    if (port == nullptr)
        throw MidiPortError(std::string("JACK did not register the port \"") + InputPortName +
                            "\".");
    partial.clear();
    jack_ringbuffer_reset(shared->inRing);  // the callback does not read it without a port
    shared->inPort.store(port, std::memory_order_release);
    const int result = jack_connect(shared->inClient, source.c_str(), jack_port_name(port));
    if (result != 0 && result != EEXIST) {
        CloseSide(true);
        throw MidiPortError("JACK did not connect \"" + source + "\" to our input (error " +
                            std::to_string(result) + ").");
    }
    inputOpen = true;
}

void JackMidiBackend::OpenOutput(const std::string& destination) {
    if (SystemGone()) throw MidiPortError(GoneText);
    CloseOutput();
    if (FindPort(shared->outClient, destination, JackPortIsInput) == nullptr)
        throw MidiPortError("The JACK MIDI port \"" + destination + "\" is not there.");
    if (!shared->outActive) {
        if (jack_activate(shared->outClient) != 0)
            throw MidiPortError("The JACK output client could not be activated.");
        shared->outActive = true;
    }
    jack_port_t* port = jack_port_register(shared->outClient, OutputPortName,
                                           JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (port == nullptr)
        throw MidiPortError(std::string("JACK did not register the port \"") + OutputPortName +
                            "\".");
    // Half a period's buffer leaves room for the buffer's own bookkeeping.
    maxEventSize = jack_port_type_get_buffer_size(shared->outClient, JACK_DEFAULT_MIDI_TYPE) / 2;
    jack_ringbuffer_reset(shared->outRing);  // the callback does not read it without a port
    shared->outPort.store(port, std::memory_order_release);
    const int result = jack_connect(shared->outClient, jack_port_name(port), destination.c_str());
    if (result != 0 && result != EEXIST) {
        CloseSide(false);
        throw MidiPortError("JACK did not connect our output to \"" + destination + "\" (error " +
                            std::to_string(result) + ").");
    }
    outputOpen = true;
}

void JackMidiBackend::CloseInput() {
    CloseSide(true);
}

void JackMidiBackend::CloseOutput() {
    CloseSide(false);
}

void JackMidiBackend::CloseSide(bool input) {
    (input ? inputOpen : outputOpen) = false;
    std::atomic<jack_port_t*>& port = input ? shared->inPort : shared->outPort;
    if (port.load(std::memory_order_acquire) == nullptr) return;
    // A dead server's port stays as it is: nothing of it is touched again.
    if (SystemGone()) return;
    jack_client_t* client = input ? shared->inClient : shared->outClient;
    bool& active = input ? shared->inActive : shared->outActive;
    // The process callback is done with the port before it goes.
    if (active && jack_deactivate(client) == 0) active = false;
    if (active) return;  // the callback may still run: keep the port
    jack_port_t* gone = port.exchange(nullptr, std::memory_order_acq_rel);
    jack_port_unregister(client, gone);
    if (jack_activate(client) == 0) active = true;
}

bool JackMidiBackend::InputOpen() const {
    return inputOpen && !SystemGone();
}

bool JackMidiBackend::OutputOpen() const {
    return outputOpen && !SystemGone();
}

bool JackMidiBackend::Write(const MidiMsg& message, std::uint64_t ticket) {
    if (!OutputOpen() || message.empty() || message.size() > maxEventSize) return false;
    const auto size = static_cast<std::uint32_t>(message.size());
    if (jack_ringbuffer_write_space(shared->outRing) < OutputHeaderSize + size) return false;
    char header[OutputHeaderSize];
    std::memcpy(header, &ticket, sizeof ticket);
    std::memcpy(header + sizeof ticket, &size, sizeof size);
    jack_ringbuffer_write(shared->outRing, header, OutputHeaderSize);
    jack_ringbuffer_write(shared->outRing, reinterpret_cast<const char*>(message.data()), size);
    lastWritten = ticket;
    return true;
}

std::uint64_t JackMidiBackend::Delivered() const {
    return shared->delivered.load(std::memory_order_acquire);
}

void JackMidiBackend::DiscardPending() {
    shared->discardThrough.store(lastWritten, std::memory_order_release);
}

void JackMidiBackend::TakeReceived(std::vector<MidiMsg>& received) {
    jack_ringbuffer_t* ring = shared->inRing;
    for (;;) {
        const std::size_t available = jack_ringbuffer_read_space(ring);
        if (available < InputHeaderSize) return;
        std::uint32_t size;
        jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&size), InputHeaderSize);
        if (available < InputHeaderSize + size) return;  // the callback is not done with it
        jack_ringbuffer_read_advance(ring, InputHeaderSize);
        MidiMsg event(size);
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(event.data()), size);

        const unsigned char status = event.front();
        const bool realTime = status >= 0xF8;
        if (!partial.empty() && !realTime) {
            // The rest of a SysEx that came without its F7, as the instrument's dumps may.
            partial.insert(partial.end(), event.begin(), event.end());
            if (partial.back() == 0xF7) {
                received.push_back(std::move(partial));
                partial.clear();
            } else if (partial.size() > MaxSysExSize) {
                partial.clear();
            }
            continue;
        }
        // Timing clock, MTC quarter frames and active sensing are left out.
        if (status == 0xF8 || status == 0xF1 || status == 0xFE) continue;
        if (status == 0xF0 && event.back() != 0xF7) {
            partial = std::move(event);
            continue;
        }
        received.push_back(std::move(event));
    }
}

bool JackMidiBackend::SystemGone() const {
    return shared->gone.load(std::memory_order_acquire);
}

std::uint64_t JackMidiBackend::Cycles() const {
    const std::uint64_t in = shared->inCycles.load(std::memory_order_relaxed);
    const std::uint64_t out = shared->outCycles.load(std::memory_order_relaxed);
    return in < out ? in : out;
}

std::uint64_t JackMidiBackend::DroppedInput() const {
    return shared->inDropped.load(std::memory_order_relaxed);
}

std::string JackMidiBackend::InputClientActualName() const {
    return shared->inClientName;
}

std::string JackMidiBackend::OutputClientActualName() const {
    return shared->outClientName;
}

}  // namespace tolvar_midi
