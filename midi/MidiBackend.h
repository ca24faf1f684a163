#pragma once
// One MIDI system's client objects (a JACK client pair of our own, or the ALSA sequencer through
// RtMidi), as the MIDI engine drives them. Every call runs on the engine's thread; a call may
// hang as long as the MIDI system does, so the window never makes one. Nothing here waits for
// the system by itself: a message that does not fit is refused, never waited for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/MidiPort.h"

namespace tolvar_midi {

// The ports a MIDI system offers, by the names users see and choose.
struct MidiPortLists {
    std::vector<std::string> inputs;   // sources our input can read from
    std::vector<std::string> outputs;  // destinations our output can write to
};

class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // The API's short name ("jack", "alsa").
    virtual std::string ApiName() const = 0;

    // The system's ports now, our own left out. Throws MidiPortError.
    virtual MidiPortLists ListPorts() = 0;

    // Opens our input port and connects it to the named source (an entry of inputs). Throws
    // MidiPortError; the input is closed then.
    virtual void OpenInput(const std::string& source) = 0;
    // Opens our output port and connects it to the named destination. Throws MidiPortError.
    virtual void OpenOutput(const std::string& destination) = 0;
    // Close the port; a system that went away is left without touching its ports.
    virtual void CloseInput() = 0;
    virtual void CloseOutput() = 0;
    virtual bool InputOpen() const = 0;
    virtual bool OutputOpen() const = 0;

    // Queues one complete message for the output, with the ticket it is known by. False when it
    // does not fit (or no output is open): the caller reports it; nothing waits.
    virtual bool Write(const MidiMsg& message, std::uint64_t ticket) = 0;
    // The ticket of the last message the system has taken (0: none yet). Tickets are taken in
    // the order they were written.
    virtual std::uint64_t Delivered() const = 0;
    // Messages written but not taken yet are dropped, never sent later.
    virtual void DiscardPending() = 0;

    // Moves the complete messages received since the last call into received, in arrival
    // order (SysEx, channel messages; timing clock and active sensing are left out).
    virtual void TakeReceived(std::vector<MidiMsg>& received) = 0;

    // True once the system went away under these objects; only new objects reach it again.
    virtual bool SystemGone() const = 0;
};

// Builds the objects of one API by its short name; throws MidiPortError when the system is not
// there or the API is unknown.
using MidiBackendMaker = std::function<std::unique_ptr<MidiBackend>(const std::string& apiName)>;

}  // namespace tolvar_midi
