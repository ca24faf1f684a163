#pragma once
// The MIDI engine's command interface. The engine owns every object of the MIDI library; the
// window and the transfers hand it commands and hear each answer back on the UI thread, posted,
// never inside the call that gave the command. An engine whose system hangs answers late or
// never: the caller decides how long it waits (midi/MidiConnection.h) and then abandons it.
//
// The program's engine runs on a thread of its own (midi/ThreadedMidiEngine.h); tests put an
// in-memory double in its place. UI thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "midi/MidiBackend.h"
#include "model/MidiPort.h"

namespace tolvar_midi {

// What a List command found.
struct MidiSystemPorts {
    // A MIDI system runs (a JACK server, the ALSA sequencer), with ports or without.
    bool systemFound = false;
    MidiPortLists ports;
};

// What an Open command did: per side, open, or why not (empty: not asked for).
struct MidiOpenResult {
    bool inOpen = false;
    bool outOpen = false;
    std::string inError;
    std::string outError;
};

// How the engine tells what it was not asked about. Each runs on the UI thread.
struct MidiEngineEvents {
    std::function<void(const MidiMsg& message)> received;
    // The system went away under the open ports: they count as closed from now on.
    std::function<void()> systemGone;
};

class MidiEngine {
public:
    virtual ~MidiEngine() = default;

    virtual void SetEvents(MidiEngineEvents events) = 0;

    // The system's ports now. A system that went away, or none found before, is looked for anew.
    virtual void List(std::function<void(MidiSystemPorts)> done) = 0;
    // Opens our input on source and our output on destination, closing what was open first.
    virtual void Open(const std::string& source, const std::string& destination,
                      std::function<void(MidiOpenResult)> done) = 0;
    virtual void Close(std::function<void()> done) = 0;

    // Hands one message to the output under its ticket (the output handle counts them).
    virtual void Send(const MidiMsg& message, std::uint64_t ticket) = 0;
    // Every message up to this ticket was taken by the system, dropped, or refused.
    virtual std::uint64_t DeliveredThrough() const = 0;
    // Why a message with a ticket in [first, last] was refused; empty when none was.
    virtual std::string FailureIn(std::uint64_t first, std::uint64_t last) const = 0;
    // Messages not taken yet are dropped, never sent later.
    virtual void DiscardPending() = 0;

    // Exit: closes the ports and lets the library objects go; true when that was done within
    // timeout. No answer comes after it.
    virtual bool Shutdown(std::chrono::milliseconds timeout) = 0;
};

using MidiEngineFactory = std::function<std::unique_ptr<MidiEngine>()>;

}  // namespace tolvar_midi
