/*
 * Puts RtMidi's ALSA input and output objects behind the MidiBackend interface. Each object's
 * error callback stores errors in its own Errors record, and after a library call the code drains
 * that record with Throw, which turns a stored error into a MidiPortError; warnings are only
 * logged. The library's input thread copies each incoming message into the mutex-guarded Inbox,
 * and TakeReceived moves the messages out. Port listings leave out this backend's own clients.
 * Write records a ticket as delivered as soon as sendMessage reports no error, so Delivered is the
 * ticket of the last send that succeeded.
 */
#include "midi/RtMidiBackend.h"

#include <RtMidi.h>

#include <type_traits>

#include "midi/MidiLibraryLog.h"

namespace tolvar_midi {

namespace {

// Ours matches these client names, followed by ":", against listed port names, so listings skip
// this backend's own ports.
const char* const InputClientName = "RtMidi Input Client";
const char* const OutputClientName = "RtMidi Output Client";
const char* const InputPortName = "RtMidi Input";
const char* const OutputPortName = "RtMidi Output";
constexpr unsigned InputQueueLimit = 1000;

// With an error callback set the library no longer throws by itself: warnings are logged, an
// error is kept for the call that caused it.
void Report(RtMidiError::Type type, const std::string& message, void* arg) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
        qCInfo(MidiLog, "RtMidi: %s", message.c_str());
        return;
    }
    qCDebug(MidiLog, "RtMidi error: %s", message.c_str());
    auto* errors = static_cast<RtMidiBackend::Errors*>(arg);
    std::lock_guard<std::mutex> lock(errors->mutex);
    // Only the first error is kept until Throw takes it; later errors before then are only logged
    // at debug level.
    if (!errors->pending) errors->pending = message;
}

// The library's input thread.
void Receive(double, std::vector<unsigned char>* message, void* arg) {
    if (message == nullptr || message->empty()) return;
    auto* inbox = static_cast<RtMidiBackend::Inbox*>(arg);
    std::lock_guard<std::mutex> lock(inbox->mutex);
    inbox->messages.push_back(*message);
}

// A library error raised while the object is built becomes a MidiPortError carrying the library's
// text.
template <class Library>
std::unique_ptr<Library> Make(const char* clientName, unsigned queueLimit = 0) {
    QuietMidiLibraries quiet;
    CapturedLibraryOutput captured;
    try {
        if constexpr (std::is_same_v<Library, RtMidiIn>)
            return std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName, queueLimit);
        else
            return std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName);
    } catch (const RtMidiError& e) {
        throw MidiPortError(e.getMessage());
    }
}

// compare returns 0 only when the first prefix.size() characters equal prefix, so a text shorter
// than prefix never matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Our own ports, by their client's name (the sequencer does not rename clients).
bool Ours(const std::string& name) {
    return StartsWith(name, std::string(InputClientName) + ":") ||
           StartsWith(name, std::string(OutputClientName) + ":");
}

// Empty names are skipped. An error reported during the listing is thrown after the loop, so a
// partial list is never returned.
template <class Library>
std::vector<std::string> Names(Library& library, RtMidiBackend::Errors& errors) {
    std::vector<std::string> names;
    const unsigned count = library.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = library.getPortName(i);
        if (!name.empty() && !Ours(name)) names.push_back(std::move(name));
    }
    errors.Throw();
    return names;
}

// Matches the whole name exactly, and the first match wins.
template <class Library>
unsigned IndexOf(Library& library, const std::string& name) {
    const unsigned count = library.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        if (library.getPortName(i) == name) return i;
    throw MidiPortError("The MIDI port \"" + name + "\" is not there.");
}

}  // namespace

// The pending error is swapped out under the lock and thrown after the lock is released; pending
// is left empty either way.
void RtMidiBackend::Errors::Throw() {
    std::optional<std::string> message;
    {
        std::lock_guard<std::mutex> lock(mutex);
        message.swap(pending);
    }
    if (message) throw MidiPortError(*message);
}

// Error callbacks are set right after each object is made, so later calls report through them.
// ignoreTypes(false, true, true) lets system exclusive messages through and drops timing and
// active sensing messages.
RtMidiBackend::RtMidiBackend() {
    in = Make<RtMidiIn>(InputClientName, InputQueueLimit);
    in->setErrorCallback(&Report, &inErrors);
    out = Make<RtMidiOut>(OutputClientName);
    out->setErrorCallback(&Report, &outErrors);
    in->ignoreTypes(false, true, true);
    in->setCallback(&Receive, &inbox);
}

// The callback is cancelled before the ports close, so the input thread no longer writes into the
// inbox while the backend is being destroyed.
RtMidiBackend::~RtMidiBackend() {
    in->cancelCallback();
    in->closePort();
    out->closePort();
}

MidiPortLists RtMidiBackend::ListPorts() {
    MidiPortLists lists;
    lists.inputs = Names(*in, inErrors);
    lists.outputs = Names(*out, outErrors);
    return lists;
}

void RtMidiBackend::OpenInput(const std::string& source) {
    CloseInput();
    inErrors.Throw();  // an earlier call's leftover is not this call's
    const unsigned index = IndexOf(*in, source);
    in->openPort(index, InputPortName);
    try {
        inErrors.Throw();
    } catch (...) {
        in->closePort();
        throw;
    }
    // No error was reported but the port is still closed, so the call fails with its own message.
    if (!in->isPortOpen()) throw MidiPortError("The MIDI port \"" + source + "\" did not open.");
}

void RtMidiBackend::OpenOutput(const std::string& destination) {
    CloseOutput();
    outErrors.Throw();
    const unsigned index = IndexOf(*out, destination);
    out->openPort(index, OutputPortName);
    try {
        outErrors.Throw();
    } catch (...) {
        out->closePort();
        throw;
    }
    if (!out->isPortOpen())
        throw MidiPortError("The MIDI port \"" + destination + "\" did not open.");
}

void RtMidiBackend::CloseInput() {
    in->closePort();
    // The queue is cleared so that messages from the closed port are not taken after the next
    // open.
    std::lock_guard<std::mutex> lock(inbox.mutex);
    inbox.messages.clear();
}

void RtMidiBackend::CloseOutput() {
    out->closePort();
}

bool RtMidiBackend::InputOpen() const {
    return in->isPortOpen();
}

bool RtMidiBackend::OutputOpen() const {
    return out->isPortOpen();
}

bool RtMidiBackend::Write(const MidiMsg& message, std::uint64_t ticket) {
    // Nothing is sent to a closed port, and an empty message is not sent at all.
    if (!out->isPortOpen() || message.empty()) return false;
    try {
        // A leftover error from before this send is logged only, not counted as this send's
        // failure.
        outErrors.Throw();
    } catch (const MidiPortError& e) {
        qCInfo(MidiLog, "Before a send: %s", e.what());
    }
    out->sendMessage(&message);
    try {
        outErrors.Throw();
    } catch (const MidiPortError& e) {
        qCInfo(MidiLog, "A send failed: %s", e.what());
        return false;
    }
    // Only a send without a reported error raises delivered; a failed ticket leaves it where it
    // was.
    delivered = ticket;
    return true;
}

void RtMidiBackend::TakeReceived(std::vector<MidiMsg>& received) {
    std::lock_guard<std::mutex> lock(inbox.mutex);
    // The messages are appended to received, then the inbox is cleared, both under the lock.
    for (MidiMsg& message : inbox.messages) received.push_back(std::move(message));
    inbox.messages.clear();
}

}  // namespace tolvar_midi
