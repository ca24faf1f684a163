/*
 * Runs MIDI engine commands in memory over the port doubles, and swaps the global midiConnection
 * for one built on this engine. Each command goes through Run, which either runs it at once or
 * queues it while the hanging system is held. A 10 ms timer's Poll runs the queued commands once
 * the system is released, and tells of a lost system once per loss. Answers are posted through a
 * zero-delay timer on a private context object, so they arrive on a later event-loop turn and are
 * dropped if the engine is destroyed first. ScopedMidiConnection builds engines from shared state,
 * so hang() reaches engines built before and after it.
 */
#include "tests/support/MidiEngineDouble.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "tests/support/EventLoop.h"

namespace {

using tolvar_midi::MidiOpenResult;
using tolvar_midi::MidiSystemPorts;

// Ports whose name has no value are dropped, so an index in this list need not match the port's
// index in the double.
std::vector<std::string> Readable(const PortNames& names) {
    std::vector<std::string> readable;
    for (const auto& name : names)
        if (name) readable.push_back(*name);
    return readable;
}

// Opens the double's port of that name; the error as the program's engine words it.
template <class Double>
void OpenNamed(Double& port, const std::string& name, const char* ourName, const char* failed,
               bool& open, std::string& error) {
    if (name.empty()) return;
    try {
        const PortNames names = port.portNames();
        // The search wraps the name in an optional, so the position found is the port's index in
        // the double's full list, unnamed entries included.
        const auto found = std::find(names.begin(), names.end(), std::optional<std::string>(name));
        // A gone system counts as the port missing, even while its name is still listed.
        if (found == names.end() || port.systemGone())
            throw MidiPortError("The port \"" + name + "\" is not there.");
        port.openPort(static_cast<unsigned>(found - names.begin()), ourName);
        open = port.isPortOpen();
        // A failed open that throws nothing gives only the bare failure text, with no detail.
        if (!open) error = failed;
    } catch (const MidiPortError& e) {
        error = MidiErrorText(failed, e.getMessage());
    }
}

}  // namespace

MidiEngineDouble::MidiEngineDouble(ScopedMidiDoubles& ports,
                                   std::function<std::shared_ptr<HangingSystem>()> hanging)
    : ports(ports),
      hanging(std::move(hanging)),
      context(std::make_unique<QObject>()),
      poll(new QTimer(context.get())) {
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context.get(), [this] { Poll(); });
    poll->start();
}

MidiEngineDouble::~MidiEngineDouble() = default;

void MidiEngineDouble::SetEvents(tolvar_midi::MidiEngineEvents newEvents) {
    events = std::move(newEvents);
}

void MidiEngineDouble::Run(std::function<void()> command) {
    // The system is asked again for every command, so a hang set after the engine was built still
    // applies.
    if (const auto system = hanging(); system && system->held()) {
        system->noteHeld();
        held.push_back(std::move(command));
        return;
    }
    command();
}

void MidiEngineDouble::Post(std::function<void()> answer) {
    QTimer::singleShot(0, context.get(), std::move(answer));
}

void MidiEngineDouble::Poll() {
    // Queued commands run in order; if the system is held again part way, the rest wait for a
    // later tick.
    while (!held.empty()) {
        if (const auto system = hanging(); system && system->held()) break;
        auto command = std::move(held.front());
        held.pop_front();
        command();
    }
    const bool gone = ports.in().systemGone() || ports.out().systemGone();
    if (gone && !goneTold) {
        goneTold = true;
        if (events.systemGone) events.systemGone();
    }
    // When the system is back, the flag clears, so the next loss fires systemGone again.
    if (!gone) goneTold = false;
}

void MidiEngineDouble::List(std::function<void(MidiSystemPorts)> done) {
    Run([this, done = std::move(done)] {
        ports.renewIfBack();
        MidiSystemPorts system;
        // Only the input double's gone state decides whether a system is found.
        system.systemFound = ports.systemThere() && !ports.in().systemGone();
        if (system.systemFound) {
            system.ports.inputs = Readable(ports.in().portNames());
            system.ports.outputs = Readable(ports.out().portNames());
        }
        Post([done, system] { done(system); });
    });
}

void MidiEngineDouble::Open(const std::string& source, const std::string& destination,
                            std::function<void(MidiOpenResult)> done) {
    Run([this, source, destination, done = std::move(done)] {
        ports.in().closePort();
        ports.out().closePort();
        // Ports opened now are lost anew when the system goes, however soon that is: the poll
        // need not have seen the system back in between.
        goneTold = false;
        MidiOpenResult result;
        OpenNamed(ports.in(), source, "RtMidi Input", InputOpenFailedText, result.inOpen,
                  result.inError);
        // Only an input that opened gets its message-type filter set.
        if (result.inOpen) ports.in().ignoreTypes(false, true, true);
        OpenNamed(ports.out(), destination, "RtMidi Output", OutputOpenFailedText, result.outOpen,
                  result.outError);
        Post([done, result] { done(result); });
    });
}

void MidiEngineDouble::Close(std::function<void()> done) {
    Run([this, done = std::move(done)] {
        ports.in().closePort();
        ports.out().closePort();
        Post(done);
    });
}

void MidiEngineDouble::Send(const MidiMsg&, std::uint64_t) {
    // The output double is the handle itself: it records what it is handed.
}

std::uint64_t MidiEngineDouble::DeliveredThrough() const {
    return ports.out().deliveredThrough();
}

std::string MidiEngineDouble::FailureIn(std::uint64_t first, std::uint64_t last) const {
    return ports.out().failureIn(first, last);
}

void MidiEngineDouble::DiscardPending() {
    ports.out().discardPending();
}

bool MidiEngineDouble::Shutdown(std::chrono::milliseconds) {
    const auto system = hanging();
    // Reports failure while the system is held; the timeout is never waited out.
    return !(system && system->held());
}

ScopedMidiConnection::ScopedMidiConnection(ScopedMidiDoubles& ports)
    : ports(ports), saved(std::move(midiConnection)) {
    restart();
}

void ScopedMidiConnection::restart() {
    // The factory captures the shared state and the doubles' address, not this, so the build count
    // and hang setting stay shared between this object and every engine it builds.
    auto shared = state;
    ScopedMidiDoubles* doubles = &ports;
    // The old connection and its engine are destroyed before the new one is made.
    midiConnection.reset();
    midiConnection = std::make_unique<tolvar_midi::MidiConnection>([doubles, shared] {
        ++shared->built;
        return std::make_unique<MidiEngineDouble>(*doubles, [shared] { return shared->hanging; });
    });
}

void ScopedMidiConnection::readLists() {
    midiConnection->ReadPortLists();
    // The 3000 ms wait's result is not checked.
    ProcessEventsUntil([] { return !midiConnection->AnswersAwaited(); }, 3000);
}

ScopedMidiConnection::~ScopedMidiConnection() {
    midiConnection = std::move(saved);
}

void ScopedMidiConnection::hang(std::shared_ptr<HangingSystem> system) {
    state->hanging = system;
}

bool ClickConnectAndWait(QWidget& window, int timeoutMs) {
    auto* connect = window.findChild<QAbstractButton*>(QStringLiteral("BtnConnect"));
    // Returns false without clicking if there is no button named BtnConnect or no connection.
    if (!connect || !midiConnection) return false;
    connect->click();
    // The wait also ends if midiConnection is gone.
    return ProcessEventsUntil([] { return !midiConnection || !midiConnection->Connecting(); },
                              timeoutMs);
}

bool WaitForMidiAnswers(int timeoutMs) {
    return ProcessEventsUntil([] { return !midiConnection || !midiConnection->AnswersAwaited(); },
                              timeoutMs);
}
