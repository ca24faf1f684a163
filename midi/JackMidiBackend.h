#pragma once
// JACK MIDI through two JACK clients of our own, "RtMidi Input Client" and "RtMidi Output
// Client" (the names users' patchbays connect by), each with one port. Their process callbacks
// only move bytes between the ports and lock-free rings; everything else runs on the engine's
// thread. The clients also watch the server: it going away sets SystemGone().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tolvar_midi {

class JackMidiBackend : public MidiBackend {
public:
    static constexpr const char* InputClientName = "RtMidi Input Client";
    static constexpr const char* OutputClientName = "RtMidi Output Client";
    static constexpr const char* InputPortName = "RtMidi Input";
    static constexpr const char* OutputPortName = "RtMidi Output";

    // Opens and activates both clients; throws MidiPortError when no server answers.
    JackMidiBackend();
    // Closes both clients; of a server that went away only the clients are closed.
    ~JackMidiBackend() override;
    JackMidiBackend(const JackMidiBackend&) = delete;
    JackMidiBackend& operator=(const JackMidiBackend&) = delete;

    std::string ApiName() const override { return "jack"; }
    MidiPortLists ListPorts() override;
    void OpenInput(const std::string& source) override;
    void OpenOutput(const std::string& destination) override;
    void CloseInput() override;
    void CloseOutput() override;
    bool InputOpen() const override;
    bool OutputOpen() const override;
    bool Write(const MidiMsg& message, std::uint64_t ticket) override;
    std::uint64_t Delivered() const override;
    void DiscardPending() override;
    void TakeReceived(std::vector<MidiMsg>& received) override;
    bool SystemGone() const override;

    // Process cycles run so far by the client that ran fewer: stands still while the server
    // does.
    std::uint64_t Cycles() const;
    // Incoming events left out because the input ring was full.
    std::uint64_t DroppedInput() const;
    // The clients' names as the server knows them (a duplicate name gets a suffix).
    std::string InputClientActualName() const;
    std::string OutputClientActualName() const;

    // Room of the output ring: a record is the ticket, the size and the bytes.
    static constexpr std::size_t OutputRingSize = 64 * 1024;
    static constexpr std::size_t InputRingSize = 512 * 1024;

    struct Shared;  // what the process callbacks see

private:
    void CloseSide(bool input);

    // Owned, but left behind (never freed) when closing its clients is not safe.
    Shared* shared;
    bool inputOpen = false;
    bool outputOpen = false;
    std::uint64_t lastWritten = 0;
    std::size_t maxEventSize = 0;
    // An incoming SysEx still waiting for its F7.
    MidiMsg partial;
};

}  // namespace tolvar_midi
