#pragma once
// Building the program-wide port objects midiIn and midiOut on the MIDI library.
//
// The library's own API choice throws when the ALSA sequencer is missing, so the program
// chooses: it tries the compiled APIs in the library's order, skips one that fails to start,
// takes the first that has ports, else the last that started. With none, midiIn and midiOut
// are port objects without ports, never null.
//
// The libraries' own messages (RtMidi's warnings, JACK's and ALSA's complaints about a missing
// server or sequencer, or one that went away) go to the logging category "tolvar.midi", not
// to the terminal.
//
// A JACK server that goes away is noticed (systemGone() of both objects turns true): their
// ports count as closed from then on, nothing is sent to it, and only new objects reach the
// server again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiThread.h"
#include "model/MidiPort.h"

// Every call of the library's port objects runs on the MIDI thread (midi/MidiThread.h); the
// objects themselves are built and destroyed there too.

// Builds midiIn ("RtMidi Input Client", queue limit 1000) and midiOut ("RtMidi Output
// Client"), replacing any built before, and waits for them. apiName: empty tries every compiled
// API unless the environment variable TOLVAR_MIDI_API names one; otherwise only that API
// ("jack", "alsa"; the library's short API names). An unknown name gives the port objects
// without ports. Never throws for a missing MIDI system. RenewMidiPorts then builds new ones
// the same way. For tests and tools: the window never waits for the library.
void CreateMidiPorts(const std::string& apiName = std::string());

// Start-up: builds the same port objects on the MIDI thread, so the window need not wait for
// the MIDI system. onReady runs on the UI thread once they are in place as midiIn and midiOut
// (until then both are null). No widget or model state is touched off the UI thread.
void StartMidiPortSetUp(std::function<void()> onReady);

// UI thread: waits for a set-up under way and puts its port objects in place. Returns false
// when there was none to finish (also when it was given up).
bool FinishMidiPortSetUp();

// The MIDI system does not answer: midiIn and midiOut, and a set-up under way, stay with the
// calls that hang (they go once those return, if ever), the MIDI thread is left behind, and
// port objects without ports take their place, so that the next Connect builds new ones.
void LeaveMidiPortsBehind();

// Gives up a set-up under way and lets midiOut, then midiIn go, waiting a second at most for
// the library: a library that hangs keeps its thread (MidiThread::AnyLeftBehindBusy), and the
// program ends without waiting for it.
void DestroyMidiPorts();

// A port object whose calls run on a MIDI thread of its own.
class ThreadBoundMidiPort {
public:
    virtual ~ThreadBoundMidiPort() = default;
    virtual std::shared_ptr<MidiThread> Thread() const = 0;
};

// Lets a port object go without waiting for it: on its MIDI thread when its calls may block
// (after the calls posted there before), else at once.
template <class Port>
void DisposeMidiPort(std::unique_ptr<Port> port) {
    if (!port) return;
    std::shared_ptr<MidiThread> thread;
    if (auto* bound = dynamic_cast<ThreadBoundMidiPort*>(port.get()))
        thread = bound->Thread();
    else if (port->callsMayBlock())
        thread = MidiThread::Current();
    if (!thread) {
        port.reset();
        return;
    }
    thread->Post([gone = std::shared_ptr<Port>(std::move(port))]() mutable { gone.reset(); });
}

// The ports a port object offered when it was listed: each port's number with its name, or
// the message of the error that kept its name from being read.
struct MidiPortListing {
    struct Entry {
        unsigned number = 0;
        std::string name;
        std::string error;  // not empty: the name could not be read
    };
    unsigned count = 0;
    std::vector<Entry> ports;
};

// A port object that keeps the listing taken when it was built, so the window's lists come
// from that one listing instead of asking the library again.
class ListedMidiPorts {
public:
    virtual ~ListedMidiPorts() = default;
    bool listed = false;
    MidiPortListing listing;
};

// Reads the name of each of listing.count ports into the listing.
template <class Port>
void ReadMidiPortNames(Port& port, MidiPortListing& listing) {
    for (unsigned i = 0; i < listing.count; ++i) {
        MidiPortListing::Entry entry;
        entry.number = i;
        try {
            entry.name = port.getPortName(i);
        } catch (const MidiPortError& e) {
            entry.error = e.getMessage();
        }
        listing.ports.push_back(std::move(entry));
    }
}

// Asks the port object for its ports: one count, then each name.
template <class Port>
MidiPortListing ListMidiPorts(Port& port) {
    MidiPortListing listing;
    listing.count = port.getPortCount();
    ReadMidiPortNames(port, listing);
    return listing;
}

// The listing the port object kept from its set-up, else a fresh one. A library object that
// could not be listed at its set-up lists nothing: the window does not ask the library.
template <class Port>
MidiPortListing PortListing(Port& port) {
    if (auto* kept = dynamic_cast<ListedMidiPorts*>(&port))
        return kept->listed ? kept->listing : MidiPortListing();
    return ListMidiPorts(port);
}

// The input callback runs on the library's thread under the port's callback lock: it must
// only hand the message on, and must not call setCallback or cancelCallback itself.

// One port object on the library's API with the short name apiName ("jack", "alsa").
// Throws MidiPortError when the API is unknown or fails to start.
std::unique_ptr<MidiInPort> MakeLibraryMidiIn(const std::string& apiName);
std::unique_ptr<MidiOutPort> MakeLibraryMidiOut(const std::string& apiName);

// The short names of the APIs CreateMidiPorts tries for apiName, in order.
std::vector<std::string> MidiApisToTry(const std::string& apiName);

// Runs the makers in order; a maker that throws is skipped. Returns the first port object
// that lists at least one port, else the last one built, else null. A port object that can
// keep its listing keeps the one taken here.
template <class Port>
std::unique_ptr<Port> PickMidiPort(
    const std::vector<std::function<std::unique_ptr<Port>()>>& makers) {
    std::unique_ptr<Port> last;
    for (const auto& make : makers) {
        std::unique_ptr<Port> port;
        try {
            port = make();
        } catch (const std::exception&) {
            continue;
        }
        if (!port) continue;
        MidiPortListing listing;
        bool complete = false;
        try {
            listing.count = port->getPortCount();
            ReadMidiPortNames(*port, listing);
            complete = true;
        } catch (const std::exception&) {
        }
        const bool hasPorts = listing.count > 0;
        auto* kept = dynamic_cast<ListedMidiPorts*>(port.get());
        if (complete && kept) {
            kept->listing = std::move(listing);
            kept->listed = true;
        }
        last = std::move(port);
        if (hasPorts) break;
    }
    return last;
}

// Port objects of a program that found no MIDI system: no ports, nothing opens.
inline constexpr const char* NoPortsMessage = "No MIDI system is available.";

class NoMidiInPort : public MidiInPort {
public:
    unsigned getPortCount() override { return 0; }
    std::string getPortName(unsigned) override { throw MidiPortError(NoPortsMessage); }
    void openPort(unsigned, const std::string&) override { throw MidiPortError(NoPortsMessage); }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
    bool systemGone() const override { return true; }
    // Stands for the library: building objects that reach a MIDI system again may hang.
    bool callsMayBlock() const override { return true; }
    void setCallback(Callback) override {}
    void cancelCallback() override {}
    void ignoreTypes(bool, bool, bool) override {}
};

class NoMidiOutPort : public MidiOutPort {
public:
    unsigned getPortCount() override { return 0; }
    std::string getPortName(unsigned) override { throw MidiPortError(NoPortsMessage); }
    void openPort(unsigned, const std::string&) override { throw MidiPortError(NoPortsMessage); }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
    bool systemGone() const override { return true; }
    bool callsMayBlock() const override { return true; }

protected:
    void send(const MidiMsg&) override {}
};
