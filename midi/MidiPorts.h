#pragma once
// Building the program-wide port objects midiIn and midiOut on the MIDI library.
//
// The library's own API choice throws when the ALSA sequencer is missing, so the program
// chooses: it tries the compiled APIs in the library's order, skips one that fails to start,
// takes the first that has ports, else the last that started. With none, midiIn and midiOut
// are port objects without ports, never null.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/MidiPort.h"

// Builds midiIn ("RtMidi Input Client", queue limit 1000) and midiOut ("RtMidi Output
// Client"), replacing any built before. apiName: empty tries every compiled API unless the
// environment variable TOLVAR_MIDI_API names one; otherwise only that API ("jack", "alsa";
// the library's short API names). An unknown name gives the port objects without ports.
// Never throws for a missing MIDI system.
void CreateMidiPorts(const std::string& apiName = std::string());

// Destroys midiOut, then midiIn.
void DestroyMidiPorts();

// The input callback runs on the library's thread under the port's callback lock: it must
// only hand the message on, and must not call setCallback or cancelCallback itself.

// One port object on the library's API with the short name apiName ("jack", "alsa").
// Throws MidiPortError when the API is unknown or fails to start.
std::unique_ptr<MidiInPort> MakeLibraryMidiIn(const std::string& apiName);
std::unique_ptr<MidiOutPort> MakeLibraryMidiOut(const std::string& apiName);

// The short names of the APIs CreateMidiPorts tries for apiName, in order.
std::vector<std::string> MidiApisToTry(const std::string& apiName);

// Runs the makers in order; a maker that throws is skipped. Returns the first port object
// that lists at least one port, else the last one built, else null.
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
        bool hasPorts = false;
        try {
            hasPorts = port->getPortCount() > 0;
        } catch (const std::exception&) {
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

protected:
    void send(const MidiMsg&) override {}
};
