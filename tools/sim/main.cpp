// ravade-sim: a simulated instrument on JACK MIDI, driven by line commands on stdin.
// Usage: ravade-sim [--name NAME] [--device ID] [--gap MS]

#include <RtMidi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "tools/sim/SimControl.h"
#include "tools/sim/SimInstrument.h"

using ravadesim::Bytes;
using Clock = std::chrono::steady_clock;

namespace {

// How long SendLoop waits for the monitor port to report a sent message before it counts an echo
// timeout and moves on anyway; the gap is still waited after a timeout.
constexpr int kEchoWaitMs = 250;

// Everything the JACK threads, the worker threads and the command loop share.
struct Shared {
    // One mutex guards every field below, and one condition variable serves every waiter: each
    // change is followed by notify_all, and each wait rechecks its own predicate, so HandleLoop,
    // SendLoop and the wait-idle command can all share it.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Bytes> inbox;   // received, not yet handled
    std::deque<Bytes> outbox;  // to send, in order; the front one stays until it has gone
    // True while HandleLoop has taken a message off the inbox but not yet queued its answers, so
    // Idle is not reported in that window while both queues are empty.
    bool handling = false;
    bool stopping = false;
    long sent = 0;  // finished: echoed (or timed out) and the gap waited
    long echoTimeouts = 0;
    // Read by SendLoop once per message, so a gap command takes effect from the next message sent.
    int gapMs = 5;
    // What the monitor port has seen of our own output.
    long echoCount = 0;
    // Only the latest echo is kept; SendLoop checks whether it ends with the message just sent.
    Bytes lastEcho;

    // The front of the outbox stays queued until its send, echo wait and gap are done, so an empty
    // outbox means the last message has fully gone.
    bool Idle() const { return inbox.empty() && outbox.empty() && !handling; }
};

// Registered on the MIDI In port with setCallback; copies each message into the inbox and wakes
// the handler. The timestamp is ignored.
void OnInput(double, std::vector<unsigned char>* msg, void* user) {
    auto* shared = static_cast<Shared*>(user);
    if (!msg) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->inbox.push_back(*msg);
    }
    shared->changed.notify_all();
}

// Registered on the monitor port, which is connected to our own output, so it counts every message
// we send that JACK delivered.
void OnEcho(double, std::vector<unsigned char>* msg, void* user) {
    auto* shared = static_cast<Shared*>(user);
    if (!msg) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->lastEcho = *msg;
        ++shared->echoCount;
    }
    shared->changed.notify_all();
}

// Suffix test, so an echo longer than the message still matches: an unterminated message sent
// earlier arrives glued in front of the next one, and the echo then ends with the later message.
bool EndsWith(const Bytes& whole, const Bytes& tail) {
    return whole.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), whole.end() - static_cast<long>(tail.size()));
}

// Takes received messages to the instrument and queues its answers.
void HandleLoop(Shared& shared, std::mutex& simLock, ravadesim::SimInstrument& sim) {
    // shared.lock is held except while the instrument runs; neither lock is ever taken while
    // holding the other, here or in the command loop.
    std::unique_lock<std::mutex> guard(shared.lock);
    for (;;) {
        shared.changed.wait(guard, [&] { return shared.stopping || !shared.inbox.empty(); });
        // Checked before the inbox, so once stopping is set any messages still queued are dropped.
        if (shared.stopping) return;
        Bytes msg = std::move(shared.inbox.front());
        shared.inbox.pop_front();
        // Set before unlocking, so Idle stays false while the message is out of the inbox but its
        // answers are not yet queued.
        shared.handling = true;
        guard.unlock();
        std::vector<Bytes> answers;
        {
            std::lock_guard<std::mutex> simGuard(simLock);
            answers = sim.Receive(msg);
        }
        guard.lock();
        for (auto& a : answers) shared.outbox.push_back(std::move(a));
        shared.handling = false;
        shared.changed.notify_all();
    }
}

// One message in flight: after each send, wait until our own monitor port has seen it (so the
// next one leaves in a later JACK period), then the gap.
void SendLoop(Shared& shared, RtMidiOut& out) {
    std::unique_lock<std::mutex> guard(shared.lock);
    for (;;) {
        shared.changed.wait(guard, [&] { return shared.stopping || !shared.outbox.empty(); });
        if (shared.stopping) return;
        // Copied, not moved: the message stays at the front so Idle stays false and the stats
        // pending count includes it.
        const Bytes msg = shared.outbox.front();
        // Snapshot under the lock before sending, so only an echo that arrives after this send can
        // end the wait.
        const long echoBefore = shared.echoCount;
        const int gap = shared.gapMs;
        guard.unlock();
        // A failed send is only logged; the message still goes through the echo wait (which then
        // times out) and the gap, and counts as sent.
        try {
            out.sendMessage(&msg);
        } catch (const RtMidiError& e) {
            std::fprintf(stderr, "ravade-sim: send failed: %s\n", e.getMessage().c_str());
        }
        guard.lock();
        // An unterminated message is echoed only glued to the next one, so do not wait for it.
        if (!msg.empty() && msg.back() == ravadesim::kSysExEnd) {
            const bool seen =
                shared.changed.wait_for(guard, std::chrono::milliseconds(kEchoWaitMs), [&] {
                    return shared.stopping ||
                           (shared.echoCount != echoBefore && EndsWith(shared.lastEcho, msg));
                });
            // A timeout is only counted; the message is still popped and counted as sent.
            if (!seen) ++shared.echoTimeouts;
        }
        // The lock is released during the gap so other threads can queue and handle messages; the
        // front entry keeps Idle false meanwhile.
        if (gap > 0) {
            guard.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(gap));
            guard.lock();
        }
        shared.outbox.pop_front();
        ++shared.sent;
        shared.changed.notify_all();
    }
}

// Matches the flag exactly and moves i onto its value, so the caller's loop continues after it; a
// flag given last without a value exits with status 2.
bool ParseArg(int argc, char** argv, int& i, const char* flag, std::string& value) {
    if (std::strcmp(argv[i], flag) != 0) return false;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "ravade-sim: %s needs a value\n", flag);
        std::exit(2);
    }
    value = argv[++i];
    return true;
}

// The whole text must be a base-10 number within [low, high]; e.g. "128" for the device gives v
// 128 > 127 and false, "5x" fails because end stops at 'x'.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

// Flushed at once, so a process reading stdout through a pipe sees each reply as soon as it is
// written.
void Reply(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Index of the port with exactly this name, or -1.
template <typename Port>
int FindPort(Port& port, const std::string& name) {
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (port.getPortName(i) == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // With SIGPIPE ignored, writing replies to a closed stdout pipe fails the write instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string name = "ravade-sim", device = "0", gap = "5";
    for (int i = 1; i < argc; ++i) {
        if (ParseArg(argc, argv, i, "--name", name) ||
            ParseArg(argc, argv, i, "--device", device) || ParseArg(argc, argv, i, "--gap", gap))
            continue;
        std::fprintf(stderr, "usage: ravade-sim [--name NAME] [--device ID] [--gap MS]\n");
        return 2;
    }
    int deviceId = 0, gapMs = 0;
    if (!ParseNumber(device, 0, 127, deviceId) || !ParseNumber(gap, 0, 10000, gapMs)) {
        std::fprintf(stderr, "ravade-sim: --device takes 0-127, --gap 0-10000\n");
        return 2;
    }

    Shared shared;
    shared.gapMs = gapMs;
    std::mutex simLock;
    ravadesim::SimInstrument sim(static_cast<unsigned char>(deviceId));
    ravadesim::SimControl control(sim);

    const std::string inClient = name + "-in", outClient = name + "-out";
    const std::string inPort = inClient + ":MIDI In", outPort = outClient + ":MIDI Out";
    std::unique_ptr<RtMidiOut> out;
    std::unique_ptr<RtMidiIn> monitor, in;
    try {
        // Each port lives in its own JACK client, named <name>-out, <name>-monitor and <name>-in.
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, outClient);
        // JACK renames a second client of the same name; tests would then find the wrong one.
        if (FindPort(*out, inPort) >= 0) throw std::runtime_error(inPort + " already exists");
        out->openVirtualPort("MIDI Out");
        // ignoreTypes(false, true, true) lets system-exclusive messages through and drops timing
        // and active sensing messages.
        monitor = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name + "-monitor", 1000);
        monitor->ignoreTypes(false, true, true);
        monitor->setCallback(OnEcho, &shared);
        // The monitor connects to our own output by its full name; not finding it means JACK gave
        // the out client another name.
        const int outIndex = FindPort(*monitor, outPort);
        if (outIndex < 0) throw std::runtime_error(outPort + " not found (name already in use?)");
        monitor->openPort(static_cast<unsigned>(outIndex), "echo");
        in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, inClient, 1000);
        in->ignoreTypes(false, true, true);
        in->setCallback(OnInput, &shared);
        in->openVirtualPort("MIDI In");
    } catch (const RtMidiError& e) {
        Reply("error " + e.getMessage());
        return 1;
    } catch (const std::exception& e) {
        Reply(std::string("error ") + e.what());
        return 1;
    }

    // The threads start only after every port is open; messages received earlier wait in the
    // inbox.
    std::thread handler(HandleLoop, std::ref(shared), std::ref(simLock), std::ref(sim));
    std::thread sender(SendLoop, std::ref(shared), std::ref(*out));
    Reply("ready");

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string cmd;
        words >> cmd;
        if (cmd.empty()) continue;
        // gap and wait-idle touch only Shared and are handled here; every other command goes to
        // SimControl.
        if (cmd == "gap") {
            int ms = -1;
            if (words >> ms && ms >= 0 && ms <= 10000) {
                std::lock_guard<std::mutex> guard(shared.lock);
                shared.gapMs = ms;
                Reply("ok");
            } else {
                Reply("error usage: gap <0-10000>");
            }
            continue;
        }
        if (cmd == "wait-idle") {
            // Default when no number follows the command.
            int ms = 60000;
            words >> ms;
            std::unique_lock<std::mutex> guard(shared.lock);
            const bool idle = shared.changed.wait_for(guard, std::chrono::milliseconds(ms),
                                                      [&] { return shared.Idle(); });
            guard.unlock();
            Reply(idle ? "ok" : "error timeout");
            continue;
        }
        // SimControl runs under simLock, as HandleLoop may be calling Receive on the same
        // instrument.
        ravadesim::CommandResult result;
        {
            std::lock_guard<std::mutex> simGuard(simLock);
            result = control.Execute(line);
        }
        {
            std::lock_guard<std::mutex> guard(shared.lock);
            // Dumps a command produces queue behind any answers already pending.
            for (auto& m : result.send) shared.outbox.push_back(std::move(m));
            // Sender counters live in Shared, so they are appended here to a successful stats
            // reply.
            if (cmd == "stats" && result.reply.rfind("ok", 0) == 0) {
                result.reply += " sent=" + std::to_string(shared.sent) +
                                " pending=" + std::to_string(shared.outbox.size()) +
                                " echo_timeouts=" + std::to_string(shared.echoTimeouts);
            }
            if (cmd == "reset-stats" || cmd == "reset") {
                shared.sent = 0;
                shared.echoTimeouts = 0;
            }
        }
        // Wakes the sender for any newly queued dumps.
        shared.changed.notify_all();
        Reply(result.reply);
        if (result.quit) break;
    }

    {
        // Both threads return at their next wakeup; messages still in the inbox or outbox are
        // dropped.
        std::lock_guard<std::mutex> guard(shared.lock);
        shared.stopping = true;
    }
    shared.changed.notify_all();
    handler.join();
    sender.join();
    // Ports close only after the threads are joined, so the sender no longer uses out.
    in->closePort();
    monitor->closePort();
    out->closePort();
    return 0;
}
