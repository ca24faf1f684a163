#pragma once
// The program's MIDI engine: a thread of its own that owns the MIDI system's objects (a
// midi/MidiBackend.h) and runs the commands in order. Commands go to it through a queue; its
// answers, the messages it received and the system going away come back through a queue and a
// wake-up the UI thread listens to (an eventfd), so neither side ever holds a pointer to an
// object of the other.
//
// Destroying the engine abandons it: no answer comes any more, and when the call it is in
// returns (a stopped server may hold it for long) it lets its objects go and its thread ends.

#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiEngine.h"

namespace tolvar_midi {

class ThreadedMidiEngine : public MidiEngine {
public:
    // The API names to try, in order (see MidiApisToTry), and the maker of one API's objects.
    ThreadedMidiEngine(std::function<std::vector<std::string>()> apisToTry,
                       MidiBackendMaker makeBackend);
    ~ThreadedMidiEngine() override;
    ThreadedMidiEngine(const ThreadedMidiEngine&) = delete;
    ThreadedMidiEngine& operator=(const ThreadedMidiEngine&) = delete;

    void SetEvents(MidiEngineEvents events) override;
    void List(std::function<void(MidiSystemPorts)> done) override;
    void Open(const std::string& source, const std::string& destination,
              std::function<void(MidiOpenResult)> done) override;
    void Close(std::function<void()> done) override;
    void Send(const MidiMsg& message, std::uint64_t ticket) override;
    std::uint64_t DeliveredThrough() const override;
    std::string FailureIn(std::uint64_t first, std::uint64_t last) const override;
    void DiscardPending() override;
    bool Shutdown(std::chrono::milliseconds timeout) override;

    // Engine threads still running, abandoned ones included.
    static int RunningThreads();
    // Waits until no engine thread runs; false when one still does after timeout.
    static bool WaitForThreads(std::chrono::milliseconds timeout);

    struct Link;

private:
    void TakeAnswers();
    void ReleaseNotifier();

    std::shared_ptr<Link> link;
    std::unique_ptr<QSocketNotifier> notifier;
    MidiEngineEvents events;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::function<void(MidiSystemPorts)>> listed;
    std::map<std::uint64_t, std::function<void(MidiOpenResult)>> opened;
    std::map<std::uint64_t, std::function<void()>> closed;
};

}  // namespace tolvar_midi
