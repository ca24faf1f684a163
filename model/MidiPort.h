#pragma once
// The window's handles of the MIDI input and output. The program talks to these only; the MIDI
// engine (midi/MidiConnection.h) stands behind them in the program, in-memory doubles in tests.
// A handle never holds an object of the MIDI library and none of its calls waits for one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using MidiMsg = std::vector<unsigned char>;

// Raised for any failure of the MIDI system (opening, naming, sending).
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

// A message handed over before was not delivered in the time the MIDI system may take: the
// transfer under way ends with this.
class MidiNotAnswering : public MidiPortError {
public:
    MidiNotAnswering() : MidiPortError(TransferStoppedText) {}
};

class MidiInPort {
public:
    // Runs with each complete message that arrives while the port is open.
    using Callback = std::function<void(double timeStamp, const MidiMsg& message)>;

    virtual ~MidiInPort() = default;
    virtual bool isPortOpen() const = 0;
    virtual void setCallback(Callback callback) = 0;
    virtual void cancelCallback() = 0;
};

// Each message handed over gets a ticket, counting from 1; the MIDI system takes them in order,
// and deliveredThrough() tells how far it got.
class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;
    virtual bool isPortOpen() const = 0;

    // Hands one complete message over. With no open port the message is dropped here and gets
    // no ticket. Throws MidiNotAnswering when a message handed over before has not been
    // delivered in time, MidiPortError when it is refused.
    void sendMessage(const MidiMsg& message) {
        if (!isPortOpen()) return;
        if (stalled()) throw MidiNotAnswering();
        const std::uint64_t ticket = tickets.fetch_add(1) + 1;
        try {
            send(message, ticket);
        } catch (const MidiPortError& e) {
            throw MidiPortError(MidiErrorText(SendFailedText, e.getMessage()));
        }
    }

    // The ticket of the last message handed over (0: none yet).
    std::uint64_t lastTicket() const { return tickets.load(); }
    // Every message up to this ticket was delivered, dropped or given up on.
    virtual std::uint64_t deliveredThrough() const = 0;
    // Why a message with a ticket in [first, last] was not delivered; empty when none failed.
    virtual std::string failureIn(std::uint64_t first, std::uint64_t last) const = 0;
    // True when a message handed over earlier has waited longer than the MIDI system may take
    // to take it.
    virtual bool stalled() const = 0;

protected:
    virtual void send(const MidiMsg& message, std::uint64_t ticket) = 0;

private:
    std::atomic<std::uint64_t> tickets{0};
};
