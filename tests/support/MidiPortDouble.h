#pragma once
// In-memory MIDI ports for tests: no MIDI library, no Qt.
//
//   ScopedMidiDoubles ports;                 // midiIn/midiOut are now doubles (restored at scope
//   end) ports.out().openPort(0, "RtMidi Output"); RequestEditSound();
//   EXPECT_EQ(ports.out().lastSent(), (MidiMsg{0xF0, 0x3E, 0x10, 0x00, 0x00, 0x20, 0x00, 0xF7}));
//
//   ports.in().openPort(0, "RtMidi Input");
//   ports.in().setCallback(handler);
//   ports.in().ignoreTypes(false, true, true);
//   ports.in().deliver(dump);                // handler runs on the double's own thread
//   ASSERT_TRUE(ports.in().waitDelivered());
//
// Port lists: a name given as std::nullopt cannot be read (getPortName throws MidiPortError).
//
// The MIDI system going away, as the library's objects see it:
//   ports.systemGoesAway();    // both doubles lose it: closed, no ports, nothing opens
//   ports.systemComesBack();   // the next look for a system (RenewIfBack) finds it again
// The engine's command interface over these doubles is in MidiEngineDouble.h.
// Everything here is safe to call from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/MidiPort.h"

using PortNames = std::vector<std::optional<std::string>>;

// A MIDI system that hangs, as a stopped server does: while held, the engine double answers no
// command until it is released.
class HangingSystem {
public:
    void hold();
    void release();
    bool held() const;
    // Counts a command that had to wait.
    void noteHeld();
    int callsHeld() const;

private:
    mutable std::mutex mutex;
    std::condition_variable released;
    bool isHeld = false;
    int waited = 0;
};

class MidiOutDouble : public MidiOutPort {
public:
    explicit MidiOutDouble(PortNames names = {std::string("Double Out")});

    unsigned getPortCount();
    std::string getPortName(unsigned portNumber);  // MidiPortError: unreadable, out of range
    // MidiPortError: out of range, setOpenFails
    void openPort(unsigned portNumber, const std::string& portName);
    void closePort();
    bool isPortOpen() const override;

    bool systemGone() const;
    bool stalled() const override;
    std::uint64_t deliveredThrough() const override;
    std::string failureIn(std::uint64_t first, std::uint64_t last) const override;

    // While set, the messages handed over count as not delivered in time, and are not
    // delivered until discarded; so do those handed over before whose delivery
    // deliveredThrough() has not told of yet (a command that just sent still waits for them).
    void setStalled(bool stalled);
    // The messages not delivered are given up on.
    void discardPending();
    // The system is there again.
    void regainSystem();

    void setPortNames(PortNames names);
    PortNames portNames() const;  // as set, also once the system is gone
    // The system is gone for good: the port closes, no port is listed, nothing opens.
    void loseSystem();
    // While set, openPort throws MidiPortError and leaves the port closed.
    void setOpenFails(bool fails);
    // While set, a send throws MidiPortError and nothing is recorded.
    void setSendFails(bool fails);
    // Runs on the sending thread after each recorded message (e.g. to have an instrument answer).
    void setOnSend(std::function<void(const MidiMsg&)> onSend);
    std::function<void(const MidiMsg&)> onSendHook() const;

    int openedPortNumber() const;  // -1 while closed
    std::string openedPortName() const;

    // Every message that reached the wire (an open port), in order.
    std::vector<MidiMsg> sent() const;
    MidiMsg lastSent() const;  // empty when nothing was sent
    std::size_t sentCount() const;
    void clearSent();
    // Waits until at least count messages have been recorded.
    bool waitForSent(std::size_t count,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;

protected:
    void send(const MidiMsg& message, std::uint64_t ticket) override;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable sentChanged;
    PortNames names;
    int openNumber = -1;
    std::string openName;
    bool openFails = false;
    bool sendFails = false;
    bool gone = false;
    bool isStalled = false;
    std::uint64_t stalledThrough = 0;       // delivered when the stall began
    mutable std::uint64_t seenThrough = 0;  // the last delivery deliveredThrough() told of
    std::uint64_t discardedFrom = 0;        // tickets [discardedFrom, discardedThrough] given up on
    std::uint64_t discardedThrough = 0;
    std::function<void(const MidiMsg&)> onSend;
    std::vector<MidiMsg> messages;
};

class MidiInDouble : public MidiInPort {
public:
    explicit MidiInDouble(PortNames names = {std::string("Double In")});
    ~MidiInDouble() override;
    MidiInDouble(const MidiInDouble&) = delete;
    MidiInDouble& operator=(const MidiInDouble&) = delete;

    unsigned getPortCount();
    std::string getPortName(unsigned portNumber);
    void openPort(unsigned portNumber, const std::string& portName);
    void closePort();
    bool isPortOpen() const override;
    void setCallback(Callback callback) override;
    void cancelCallback() override;
    // As the library: SysEx, timing and active sensing are ignored until this says otherwise.
    void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense);
    bool systemGone() const;
    void regainSystem();

    void setPortNames(PortNames names);
    PortNames portNames() const;
    // As MidiOutDouble::loseSystem; messages still queued are dropped.
    void loseSystem();
    void setOpenFails(bool fails);
    int openedPortNumber() const;
    std::string openedPortName() const;
    bool ignoresSysex() const;

    // Queues messages for the double's delivery thread, which hands them to the installed
    // callback one by one, in order. Like the library, a message is dropped when at its turn
    // no port is open, no callback is installed or its type is ignored.
    void deliver(MidiMsg message, double timeStamp = 0.0);
    void deliverAll(std::vector<MidiMsg> messages);
    // Waits until every queued message has been handed over (callback returned) or dropped.
    bool waitDelivered(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    std::size_t deliveredCount() const;  // handed to the callback
    std::size_t droppedCount() const;
    std::thread::id deliveryThread() const;

private:
    struct Pending {
        MidiMsg message;
        double timeStamp;
    };
    void run();
    bool passes(const MidiMsg& message) const;  // with mutex held

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    PortNames names;
    int openNumber = -1;
    std::string openName;
    bool openFails = false;
    bool gone = false;
    bool ignoreSysex = true;
    bool ignoreTime = true;
    bool ignoreSense = true;
    std::deque<Pending> queue;
    bool busy = false;
    bool stopping = false;
    std::size_t delivered = 0;
    std::size_t dropped = 0;

    std::mutex callbackMutex;  // held while the callback runs, as in the library port
    Callback callback;

    std::thread worker;
};

// Puts a fresh MidiInDouble and MidiOutDouble in place of midiIn and midiOut for its lifetime,
// then destroys them (midiOut first) and restores what was there. Do not replace midiIn or
// midiOut while it lives.
class ScopedMidiDoubles {
public:
    explicit ScopedMidiDoubles(PortNames inNames = {std::string("Double In")},
                               PortNames outNames = {std::string("Double Out")});
    ~ScopedMidiDoubles();
    ScopedMidiDoubles(const ScopedMidiDoubles&) = delete;
    ScopedMidiDoubles& operator=(const ScopedMidiDoubles&) = delete;

    MidiInDouble& in() { return *inDouble; }
    MidiOutDouble& out() { return *outDouble; }

    void systemGoesAway();
    void systemComesBack();
    // A look for the MIDI system: doubles that lost it reach it again once it is back. Counts
    // as a renewal when it did.
    void renewIfBack();
    bool systemThere() const { return isThere; }
    int renewals() const { return renewCount; }

private:
    std::unique_ptr<MidiInPort> savedIn;
    std::unique_ptr<MidiOutPort> savedOut;
    bool isThere = true;
    int renewCount = 0;
    MidiInDouble* inDouble;
    MidiOutDouble* outDouble;
};
