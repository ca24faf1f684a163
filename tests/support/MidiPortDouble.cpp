#include "tests/support/MidiPortDouble.h"

#include <algorithm>

#include "model/ravadEGlobal.h"

namespace {

// An absent list entry (std::nullopt) is an unreadable name, so it throws and never returns an
// empty string.
std::string NameOf(const PortNames& names, unsigned portNumber) {
    if (portNumber >= names.size())
        throw MidiPortError("Port number " + std::to_string(portNumber) + " is invalid.");
    if (!names[portNumber])
        throw MidiPortError("Name of port " + std::to_string(portNumber) + " cannot be read.");
    return *names[portNumber];
}

constexpr const char* GoneText = "The MIDI system went away.";

// The checks run in this order, so a lost system wins over setOpenFails, and both win over an
// out-of-range number. For example, with gone and fails both set, the message is GoneText.
void CheckOpen(const PortNames& names, unsigned portNumber, bool fails, bool gone) {
    if (gone) throw MidiPortError(GoneText);
    if (fails) throw MidiPortError("Port " + std::to_string(portNumber) + " cannot be opened.");
    if (portNumber >= names.size())
        throw MidiPortError("Port number " + std::to_string(portNumber) + " is invalid.");
}

}  // namespace

// ---- output ----

MidiOutDouble::MidiOutDouble(PortNames portNames) : names(std::move(portNames)) {}

unsigned MidiOutDouble::getPortCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return gone ? 0 : static_cast<unsigned>(names.size());
}

std::string MidiOutDouble::getPortName(unsigned portNumber) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gone) throw MidiPortError(GoneText);
    return NameOf(names, portNumber);
}

void MidiOutDouble::openPort(unsigned portNumber, const std::string& portName) {
    std::lock_guard<std::mutex> lock(mutex);
    // A second open while a port is open is ignored, so the first port number and name stay, and
    // no exception is thrown.
    if (openNumber >= 0) return;  // the library only warns about a second open
    CheckOpen(names, portNumber, openFails, gone);
    openNumber = static_cast<int>(portNumber);
    openName = portName;
}

void MidiOutDouble::closePort() {
    std::lock_guard<std::mutex> lock(mutex);
    openNumber = -1;
    openName.clear();
}

bool MidiOutDouble::isPortOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openNumber >= 0;
}

bool MidiOutDouble::systemGone() const {
    std::lock_guard<std::mutex> lock(mutex);
    return gone;
}

bool MidiOutDouble::stalled() const {
    std::lock_guard<std::mutex> lock(mutex);
    return isStalled;
}

void MidiOutDouble::setStalled(bool stalls) {
    std::lock_guard<std::mutex> lock(mutex);
    // What was handed over but not yet seen delivered stays undelivered.
    if (stalls && !isStalled) stalledThrough = seenThrough;
    isStalled = stalls;
}

std::uint64_t MidiOutDouble::deliveredThrough() const {
    std::lock_guard<std::mutex> lock(mutex);
    if (isStalled) return std::max(stalledThrough, discardedThrough);
    // Remembering what was reported lets a later stall freeze at exactly that point, and not at a
    // ticket the caller never saw delivered.
    seenThrough = lastTicket();
    return seenThrough;
}

std::string MidiOutDouble::failureIn(std::uint64_t first, std::uint64_t last) const {
    std::lock_guard<std::mutex> lock(mutex);
    // A discardedFrom of 0 means nothing was discarded, because discardPending sets it to at least
    // 1. Otherwise the range [first, last] fails if it overlaps [discardedFrom, discardedThrough].
    if (discardedFrom == 0 || last < discardedFrom || first > discardedThrough)
        return std::string();
    return "The MIDI message was not delivered.";
}

void MidiOutDouble::discardPending() {
    std::lock_guard<std::mutex> lock(mutex);
    // If there is no stall, everything up to lastTicket() already counts as delivered, so the
    // early return below makes this do nothing. For example, if stalled at 5 with lastTicket() at
    // 8, tickets 6 to 8 are given up on, deliveredThrough() then reports 8, and failureIn(7, 7)
    // reports the failure.
    const std::uint64_t through =
        isStalled ? std::max(stalledThrough, discardedThrough) : lastTicket();
    if (through >= lastTicket()) return;
    discardedFrom = through + 1;
    discardedThrough = lastTicket();
}

void MidiOutDouble::regainSystem() {
    std::lock_guard<std::mutex> lock(mutex);
    gone = false;
}

void MidiOutDouble::setPortNames(PortNames portNames) {
    std::lock_guard<std::mutex> lock(mutex);
    names = std::move(portNames);
}

PortNames MidiOutDouble::portNames() const {
    std::lock_guard<std::mutex> lock(mutex);
    return names;
}

// Losing the system also closes the port, so isPortOpen() is false until a new open succeeds after
// regainSystem().
void MidiOutDouble::loseSystem() {
    std::lock_guard<std::mutex> lock(mutex);
    gone = true;
    openNumber = -1;
    openName.clear();
}

void MidiOutDouble::setOpenFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex);
    openFails = fails;
}

void MidiOutDouble::setSendFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex);
    sendFails = fails;
}

void MidiOutDouble::setOnSend(std::function<void(const MidiMsg&)> hook) {
    std::lock_guard<std::mutex> lock(mutex);
    onSend = std::move(hook);
}

std::function<void(const MidiMsg&)> MidiOutDouble::onSendHook() const {
    std::lock_guard<std::mutex> lock(mutex);
    return onSend;
}

int MidiOutDouble::openedPortNumber() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openNumber;
}

std::string MidiOutDouble::openedPortName() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openName;
}

std::vector<MidiMsg> MidiOutDouble::sent() const {
    std::lock_guard<std::mutex> lock(mutex);
    return messages;
}

MidiMsg MidiOutDouble::lastSent() const {
    std::lock_guard<std::mutex> lock(mutex);
    return messages.empty() ? MidiMsg() : messages.back();
}

std::size_t MidiOutDouble::sentCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return messages.size();
}

void MidiOutDouble::clearSent() {
    std::lock_guard<std::mutex> lock(mutex);
    messages.clear();
}

bool MidiOutDouble::waitForSent(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is checked under the mutex, so a send that lands before the wait starts still
    // counts.
    return sentChanged.wait_for(lock, timeout, [&] { return messages.size() >= count; });
}

// The ticket is not used here, because delivery is reported from lastTicket() and the stall
// fields.
void MidiOutDouble::send(const MidiMsg& message, std::uint64_t) {
    std::function<void(const MidiMsg&)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A failing send throws before recording, so sent() and sentCount() do not change.
        if (sendFails) throw MidiPortError("Sending failed.");
        messages.push_back(message);
        // The hook is copied under the lock and called after the lock is released. A hook that
        // calls back into this double, for example sent(), would otherwise block forever on the
        // non-recursive mutex.
        hook = onSend;
    }
    sentChanged.notify_all();
    if (hook) hook(message);
}

// ---- input ----

MidiInDouble::MidiInDouble(PortNames portNames)
    : names(std::move(portNames)), worker([this] { run(); }) {}

// stopping is set under the mutex so the worker's wait predicate cannot miss it. join() then waits
// for any callback that is running. Messages still queued are neither delivered nor counted.
MidiInDouble::~MidiInDouble() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

unsigned MidiInDouble::getPortCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return gone ? 0 : static_cast<unsigned>(names.size());
}

std::string MidiInDouble::getPortName(unsigned portNumber) {
    std::lock_guard<std::mutex> lock(mutex);
    if (gone) throw MidiPortError(GoneText);
    return NameOf(names, portNumber);
}

void MidiInDouble::openPort(unsigned portNumber, const std::string& portName) {
    std::lock_guard<std::mutex> lock(mutex);
    if (openNumber >= 0) return;
    CheckOpen(names, portNumber, openFails, gone);
    openNumber = static_cast<int>(portNumber);
    openName = portName;
}

void MidiInDouble::closePort() {
    std::lock_guard<std::mutex> lock(mutex);
    openNumber = -1;
    openName.clear();
}

bool MidiInDouble::isPortOpen() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openNumber >= 0;
}

// This takes callbackMutex, so replacing or cancelling the callback waits until a callback that is
// running has returned.
void MidiInDouble::setCallback(Callback cb) {
    std::lock_guard<std::mutex> lock(callbackMutex);
    callback = std::move(cb);
}

void MidiInDouble::cancelCallback() {
    std::lock_guard<std::mutex> lock(callbackMutex);
    callback = nullptr;
}

void MidiInDouble::ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) {
    std::lock_guard<std::mutex> lock(mutex);
    ignoreSysex = midiSysex;
    ignoreTime = midiTime;
    ignoreSense = midiSense;
}

bool MidiInDouble::systemGone() const {
    std::lock_guard<std::mutex> lock(mutex);
    return gone;
}

void MidiInDouble::regainSystem() {
    std::lock_guard<std::mutex> lock(mutex);
    gone = false;
}

void MidiInDouble::setPortNames(PortNames portNames) {
    std::lock_guard<std::mutex> lock(mutex);
    names = std::move(portNames);
}

PortNames MidiInDouble::portNames() const {
    std::lock_guard<std::mutex> lock(mutex);
    return names;
}

void MidiInDouble::loseSystem() {
    std::lock_guard<std::mutex> lock(mutex);
    gone = true;
    openNumber = -1;
    openName.clear();
}

void MidiInDouble::setOpenFails(bool fails) {
    std::lock_guard<std::mutex> lock(mutex);
    openFails = fails;
}

int MidiInDouble::openedPortNumber() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openNumber;
}

std::string MidiInDouble::openedPortName() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openName;
}

bool MidiInDouble::ignoresSysex() const {
    std::lock_guard<std::mutex> lock(mutex);
    return ignoreSysex;
}

void MidiInDouble::deliver(MidiMsg message, double timeStamp) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(Pending{std::move(message), timeStamp});
    }
    wake.notify_all();
}

void MidiInDouble::deliverAll(std::vector<MidiMsg> messages) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (MidiMsg& m : messages) queue.push_back(Pending{std::move(m), 0.0});
    }
    wake.notify_all();
}

bool MidiInDouble::waitDelivered(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    // Both conditions are needed: the queue is already empty while the last message is still
    // inside the callback, and busy covers that gap.
    return idle.wait_for(lock, timeout, [this] { return queue.empty() && !busy; });
}

std::size_t MidiInDouble::deliveredCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return delivered;
}

std::size_t MidiInDouble::droppedCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return dropped;
}

// The worker is declared last in the class, so every other member is initialized before run()
// starts in the constructor.
std::thread::id MidiInDouble::deliveryThread() const {
    return worker.get_id();
}

// This is called with mutex held, so the port state and ignore flags are read as they are when the
// message's turn comes, not when it was queued. An empty message is always dropped.
bool MidiInDouble::passes(const MidiMsg& message) const {
    if (openNumber < 0 || message.empty()) return false;
    const unsigned char status = message[0];
    if (ignoreSysex && status == 0xF0) return false;
    if (ignoreTime && (status == 0xF1 || status == 0xF8)) return false;
    if (ignoreSense && status == 0xFE) return false;
    return true;
}

void MidiInDouble::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        // stopping is tested first, so the destructor ends the loop even with messages still
        // queued.
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        Pending next = std::move(queue.front());
        queue.pop_front();
        const bool pass = passes(next.message);
        // busy is set before the mutex is released so that waitDelivered cannot report idle while
        // this message is still in hand.
        busy = true;
        lock.unlock();

        bool handed = false;
        if (pass) {
            // The callback runs without mutex, so it may call any other method of this double
            // without deadlocking, and deliver() can queue more messages meanwhile.
            std::lock_guard<std::mutex> cbLock(callbackMutex);
            if (callback) {
                callback(next.timeStamp, next.message);
                handed = true;
            }
        }

        lock.lock();
        busy = false;
        // A message that passed the filter but found no callback counts as dropped, just like a
        // filtered one.
        ++(handed ? delivered : dropped);
        // Idle is signalled only when nothing is left, so waitDelivered waits until the whole
        // queue is done.
        if (queue.empty()) idle.notify_all();
    }
}

// ---- a system that hangs ----

void HangingSystem::hold() {
    std::lock_guard<std::mutex> lock(mutex);
    isHeld = true;
}

// The flag is cleared under the lock, and threads waiting on released are notified after the lock
// is released.
void HangingSystem::release() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        isHeld = false;
    }
    released.notify_all();
}

bool HangingSystem::held() const {
    std::lock_guard<std::mutex> lock(mutex);
    return isHeld;
}

void HangingSystem::noteHeld() {
    std::lock_guard<std::mutex> lock(mutex);
    ++waited;
}

int HangingSystem::callsHeld() const {
    std::lock_guard<std::mutex> lock(mutex);
    return waited;
}

// ---- installing ----

ScopedMidiDoubles::ScopedMidiDoubles(PortNames inNames, PortNames outNames)
    : savedIn(std::move(midiIn)), savedOut(std::move(midiOut)) {
    // Raw pointers are kept before ownership moves into midiIn and midiOut, so that in() and out()
    // can reach the doubles.
    auto in = std::make_unique<MidiInDouble>(std::move(inNames));
    auto out = std::make_unique<MidiOutDouble>(std::move(outNames));
    inDouble = in.get();
    outDouble = out.get();
    midiIn = std::move(in);
    midiOut = std::move(out);
}

// Assigning the saved ports destroys the doubles, first the output double, then the input double,
// whose destructor joins its delivery thread.
ScopedMidiDoubles::~ScopedMidiDoubles() {
    midiOut = std::move(savedOut);
    midiIn = std::move(savedIn);
}

// Only this object's flag records the return of the system. The doubles stay lost until
// renewIfBack().
void ScopedMidiDoubles::systemGoesAway() {
    isThere = false;
    inDouble->loseSystem();
    outDouble->loseSystem();
}

void ScopedMidiDoubles::systemComesBack() {
    isThere = true;
}

// This does nothing while the system is away or when neither double lost it. For example, after
// systemGoesAway() and systemComesBack(), the first call regains both doubles and renewals()
// becomes 1, and a second call leaves it at 1.
void ScopedMidiDoubles::renewIfBack() {
    if (!isThere || (!inDouble->systemGone() && !outDouble->systemGone())) return;
    inDouble->regainSystem();
    outDouble->regainSystem();
    ++renewCount;
}
