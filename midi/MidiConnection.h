#pragma once
// The window's side of the MIDI engine: it keeps the engine, gives it the commands of the port
// lists, Connect and Disconnect, and waits for each answer at most two seconds. An engine that
// does not answer in time is abandoned (it keeps its hung call; nothing of it is used again)
// and the next command gets a new one. It also tells when the messages of a command were
// delivered, and holds the handles midiIn and midiOut stand for in the program.
//
// UI thread only. The program builds one at start-up (midiConnection); tests build one over an
// in-memory engine.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "midi/MidiEngine.h"
#include "model/MidiPort.h"

class QComboBox;
class QTimer;
class QWidget;

namespace tolvar_midi {

class ConnectionMidiOut;

// How long a command may take before the MIDI system counts as not answering; also how long a
// message may wait to be delivered.
inline constexpr std::chrono::milliseconds AnswerTime{2000};

inline constexpr const char* NoPortsFoundText =
    "No MIDI ports were found. Start a JACK server or load the ALSA sequencer, then press "
    "Connect again.";
inline constexpr const char* NoPortsOfferedText =
    "The MIDI system offers no ports. Connect the instrument, then press Connect again.";
inline constexpr const char* ChooseInputText = "Choose a MIDI input port, then press Connect.";
inline constexpr const char* ChooseOutputText = "Choose a MIDI output port, then press Connect.";
inline constexpr const char* ChooseBothText =
    "Choose a MIDI input port and a MIDI output port, then press Connect.";

class MidiConnection : public QObject {
public:
    explicit MidiConnection(MidiEngineFactory makeEngine);
    ~MidiConnection() override;
    MidiConnection(const MidiConnection&) = delete;
    MidiConnection& operator=(const MidiConnection&) = delete;

    // Handles whose state is this connection's: the program puts them in place as midiIn and
    // midiOut. They forward to the engine of the moment.
    std::unique_ptr<MidiInPort> MakeInputHandle();
    std::unique_ptr<MidiOutPort> MakeOutputHandle();

    // The window's port lists and what to call when the state changes (the buttons follow it).
    // window parents the message boxes. The lists are read again each time one opens.
    void SetControls(QWidget* window, QComboBox* inList, QComboBox* outList,
                     std::function<void()> stateChanged);
    // Runs when the system went away under open ports (after they count as closed).
    void SetOnSystemGone(std::function<void()> onGone);

    // Reads the port lists (the first ports chosen when nothing was chosen yet).
    void ReadPortLists();
    // Reads the lists, then opens both chosen ports; says what went wrong. done(true) once
    // both are open.
    void Connect(std::function<void(bool connected)> done);
    // Closes both ports at once; a Connect under way ends without opening anything.
    void Disconnect();

    // Commands given to the engine wait for their answers.
    bool AnswersAwaited() const { return !waiting.empty(); }
    bool Connecting() const { return connecting; }
    bool InputOpen() const { return inOpen; }
    bool OutputOpen() const { return outOpen; }

    // done(error) once the messages with tickets [first, last] were delivered (error empty),
    // or one was refused or not delivered in time (the error). Messages not delivered in time
    // are discarded.
    void WhenDelivered(std::uint64_t first, std::uint64_t last,
                       std::function<void(const QString& error)> done);

    // Exit: lets the engine close its ports and objects; false when it does not do so within
    // timeout (its thread is then inside the MIDI library).
    bool Shutdown(std::chrono::milliseconds timeout);

    // The engine of the moment, built when there is none. For the handles and tests.
    MidiEngine& Engine();
    bool HasEngine() const { return engine != nullptr; }

private:
    struct Waiter {
        std::uint64_t first;
        std::uint64_t last;
        std::chrono::steady_clock::time_point deadline;
        std::function<void(const QString&)> done;
    };

    // Notes a command given to the engine; answered() takes it back off in answer order.
    void Waiting();
    void Answered();
    void NotAnswered();
    void CheckDeliveries();
    void Fill(const MidiSystemPorts& system);
    void FillList(QComboBox* list, const std::vector<std::string>& names, QString& chosen);
    void Opened(const MidiOpenResult& result);
    void EndConnect(bool connected);
    void Changed();
    void OnSystemGone();
    void ShowError(const QString& text);
    void ShowInformation(const QString& text);

    MidiEngineFactory makeEngine;
    std::unique_ptr<MidiEngine> engine;
    std::uint64_t engineBase = 0;  // the last ticket handed to an engine before this one
    ConnectionMidiOut* outHandle = nullptr;
    MidiSystemPorts lastSystem;
    std::deque<std::chrono::steady_clock::time_point> waiting;
    QTimer* answerTimer;    // "MidiAnswerTimer"
    QTimer* deliveryTimer;  // "MidiDeliveryTimer"
    std::list<Waiter> waiters;
    QPointer<QWidget> window;
    QPointer<QComboBox> inList;
    QPointer<QComboBox> outList;
    std::function<void()> stateChanged;
    std::function<void()> onSystemGone;
    // The ports last chosen, by name, kept while a list cannot show them.
    QString chosenIn;
    QString chosenOut;
    bool listsRead = false;
    bool inOpen = false;
    bool outOpen = false;
    bool connecting = false;
    std::uint64_t connectTicket = 0;
    std::function<void(bool)> connectDone;
    MidiInPort::Callback inCallback;

    friend class ConnectionMidiIn;
    friend class ConnectionMidiOut;
};

}  // namespace tolvar_midi

// The program's connection, built at start-up before the window.
extern std::unique_ptr<tolvar_midi::MidiConnection> midiConnection;
