#pragma once
// The MIDI engine's command interface in memory, over the port doubles of ScopedMidiDoubles:
// no MIDI library, no thread. Each command acts on the doubles at once and its answer is posted
// to the UI thread, as the program's engine answers. While a HangingSystem given to it is held,
// the engine answers nothing; its commands run once it is released (if the engine was not
// given up on before).
//
//   ScopedMidiDoubles ports;
//   ScopedMidiConnection connection(ports);   // midiConnection is now one over the double
//   connection.hang(system);                  // the engine hangs while system is held

#include <QObject>
#include <deque>
#include <functional>
#include <memory>

#include "midi/MidiConnection.h"
#include "midi/MidiEngine.h"
#include "tests/support/MidiPortDouble.h"

class QTimer;
class QWidget;

// Clicks the window's Connect and waits until the Connect is over (connected or not).
bool ClickConnectAndWait(QWidget& window, int timeoutMs = 5000);
// Waits until midiConnection has every answer it waits for (the port lists read, say).
bool WaitForMidiAnswers(int timeoutMs = 5000);

class MidiEngineDouble : public tolvar_midi::MidiEngine {
public:
    // hanging: the system the engine's commands wait on now (none: they never wait).
    MidiEngineDouble(ScopedMidiDoubles& ports,
                     std::function<std::shared_ptr<HangingSystem>()> hanging);
    ~MidiEngineDouble() override;

    void SetEvents(tolvar_midi::MidiEngineEvents events) override;
    void List(std::function<void(tolvar_midi::MidiSystemPorts)> done) override;
    void Open(const std::string& source, const std::string& destination,
              std::function<void(tolvar_midi::MidiOpenResult)> done) override;
    void Close(std::function<void()> done) override;
    void Send(const MidiMsg& message, std::uint64_t ticket) override;
    std::uint64_t DeliveredThrough() const override;
    std::string FailureIn(std::uint64_t first, std::uint64_t last) const override;
    void DiscardPending() override;
    bool Shutdown(std::chrono::milliseconds timeout) override;

private:
    // Runs the command now, or once the hanging system is released.
    void Run(std::function<void()> command);
    void Post(std::function<void()> answer);
    void Poll();

    ScopedMidiDoubles& ports;
    std::function<std::shared_ptr<HangingSystem>()> hanging;
    std::unique_ptr<QObject> context;  // answers still posted die with it
    QTimer* poll;
    std::deque<std::function<void()>> held;
    tolvar_midi::MidiEngineEvents events;
    bool goneTold = false;
};

// Puts a MidiConnection over MidiEngineDouble in place of midiConnection for its lifetime.
class ScopedMidiConnection {
public:
    explicit ScopedMidiConnection(ScopedMidiDoubles& ports);
    ~ScopedMidiConnection();
    ScopedMidiConnection(const ScopedMidiConnection&) = delete;
    ScopedMidiConnection& operator=(const ScopedMidiConnection&) = delete;

    tolvar_midi::MidiConnection& connection() { return *midiConnection; }
    // The engine in use and those built later hang while system is held (none: they don't).
    void hang(std::shared_ptr<HangingSystem> system);
    int enginesBuilt() const { return state->built; }
    // A new connection in place of this one's, as a program started anew has.
    void restart();
    // Reads the port lists and waits for them.
    void readLists();

private:
    struct State {
        std::shared_ptr<HangingSystem> hanging;
        int built = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    ScopedMidiDoubles& ports;
    std::unique_ptr<tolvar_midi::MidiConnection> saved;
};
