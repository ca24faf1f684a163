#pragma once
// The ALSA sequencer through RtMidi: an input and an output object, "RtMidi Input Client" and
// "RtMidi Output Client". The input's callback only queues what arrives; the engine's thread
// takes it from there.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

class RtMidiIn;
class RtMidiOut;

namespace tolvar_midi {

class RtMidiBackend : public MidiBackend {
public:
    // Builds both library objects; throws MidiPortError when the sequencer is not there.
    RtMidiBackend();
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    std::string ApiName() const override { return "alsa"; }
    MidiPortLists ListPorts() override;
    void OpenInput(const std::string& source) override;
    void OpenOutput(const std::string& destination) override;
    void CloseInput() override;
    void CloseOutput() override;
    bool InputOpen() const override;
    bool OutputOpen() const override;
    bool Write(const MidiMsg& message, std::uint64_t ticket) override;
    std::uint64_t Delivered() const override { return delivered; }
    void DiscardPending() override {}  // a sent message is gone already
    void TakeReceived(std::vector<MidiMsg>& received) override;
    bool SystemGone() const override { return false; }

    // Errors the library reports through its callback, for the call that caused them.
    struct Errors {
        std::mutex mutex;
        std::optional<std::string> pending;
        void Throw();
    };
    // What the input's callback queued.
    struct Inbox {
        std::mutex mutex;
        std::deque<MidiMsg> messages;
    };

private:
    Errors inErrors;
    Errors outErrors;
    Inbox inbox;
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    std::uint64_t delivered = 0;
};

}  // namespace tolvar_midi
