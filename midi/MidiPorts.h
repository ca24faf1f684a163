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

#include "model/MidiPort.h"

// Builds midiIn ("RtMidi Input Client", queue limit 1000) and midiOut ("RtMidi Output
// Client"), replacing any built before. apiName: empty tries every compiled API unless the
// environment variable TOLVAR_MIDI_API names one; otherwise only that API ("jack", "alsa";
// the library's short API names). An unknown name gives the port objects without ports.
// Never throws for a missing MIDI system. RenewMidiPorts then builds them again the same way.
void CreateMidiPorts(const std::string& apiName = std::string());

// Start-up: builds the same port objects on a thread of their own, so the window need not
// wait for the MIDI system (RenewMidiPorts builds them again, on the calling thread). onReady runs
// on the UI thread once they are in place as midiIn and midiOut (until then both are null). No
// widget or model state is touched off the UI thread.
void StartMidiPortSetUp(std::function<void()> onReady);

// UI thread: waits for a set-up under way and puts its port objects in place. Returns false
// when there was none to finish.
bool FinishMidiPortSetUp();

// Waits for a set-up under way, then destroys midiOut, then midiIn. Library objects of a
// server that went away are destroyed on threads of their own, joined at the end of the run.
void DestroyMidiPorts();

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

// The listing the port object kept from its set-up, else a fresh one.
template <class Port>
MidiPortListing PortListing(Port& port) {
    if (auto* kept = dynamic_cast<ListedMidiPorts*>(&port); kept && kept->listed)
        return kept->listing;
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

protected:
    void send(const MidiMsg&) override {}
};
