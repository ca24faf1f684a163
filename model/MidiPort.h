#pragma once
// Thin port layer between the program and the MIDI library. The program talks to these
// interfaces only; midi/ has the RtMidi implementation and tests put in-memory doubles.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using MidiMsg = std::vector<unsigned char>;

// Raised by a port for any failure of the MIDI library (opening, naming, sending).
class MidiPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    const std::string getMessage() const { return what(); }
};

// What the user is told when the library fails: a sentence saying what did not work, then
// the library's own text on a line of its own.
inline std::string MidiErrorText(const std::string& sentence, const std::string& libraryText) {
    return libraryText.empty() ? sentence : sentence + "\n" + libraryText;
}

inline constexpr const char* InputOpenFailedText = "The MIDI input port could not be opened.";
inline constexpr const char* OutputOpenFailedText = "The MIDI output port could not be opened.";
inline constexpr const char* SendFailedText = "The MIDI message could not be sent.";
inline constexpr const char* NotAnsweringText = "The MIDI system does not answer.";
inline constexpr const char* TransferStoppedText =
    "The MIDI system does not answer; the transfer was stopped.";

// A send found the messages handed over before still not delivered after the time the MIDI
// system may take: a transfer under way ends with this.
class MidiNotAnswering : public MidiPortError {
public:
    MidiNotAnswering() : MidiPortError(TransferStoppedText) {}
};

class MidiInPort {
public:
    // Runs on the port's own thread with each complete message.
    using Callback = std::function<void(double timeStamp, const MidiMsg& message)>;

    virtual ~MidiInPort() = default;
    virtual unsigned getPortCount() = 0;
    virtual std::string getPortName(unsigned portNumber) = 0;  // may throw MidiPortError
    virtual void openPort(unsigned portNumber, const std::string& portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    // True once the MIDI system this object was built on went away, or when it never reached
    // one: its port is closed and nothing opens on it again; only a new object sees the system.
    virtual bool systemGone() const { return false; }
    // True when the calls of this object can hang as long as the MIDI system does: the window
    // then opens, closes and lists on the MIDI thread, never on its own.
    virtual bool callsMayBlock() const { return false; }
    virtual void setCallback(Callback callback) = 0;
    virtual void cancelCallback() = 0;
    virtual void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) = 0;
};

class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;
    virtual unsigned getPortCount() = 0;
    virtual std::string getPortName(unsigned portNumber) = 0;  // may throw MidiPortError
    virtual void openPort(unsigned portNumber, const std::string& portName) = 0;
    virtual void closePort() = 0;
    virtual bool isPortOpen() const = 0;
    // As MidiInPort::systemGone and MidiInPort::callsMayBlock.
    virtual bool systemGone() const { return false; }
    virtual bool callsMayBlock() const { return false; }
    // True when a message handed over earlier has waited longer than the MIDI system may take
    // to take it.
    virtual bool stalled() const { return false; }

    // Hands one complete message to the driver. With no open port the message is dropped
    // here: the JACK backend would buffer it and later hang. Throws MidiNotAnswering when the
    // messages before have not left in time.
    void sendMessage(const MidiMsg& message) {
        if (!isPortOpen()) return;
        if (stalled()) throw MidiNotAnswering();
        try {
            send(message);
        } catch (const MidiPortError& e) {
            throw MidiPortError(MidiErrorText(SendFailedText, e.getMessage()));
        }
    }

protected:
    virtual void send(const MidiMsg& message) = 0;
};

// A pair of port objects, the input first.
struct MidiPortObjects {
    std::unique_ptr<MidiInPort> in;
    std::unique_ptr<MidiOutPort> out;
};
