#pragma once
// The simulator's line-based command language (README.md): one command in, one reply line out.

#include <string>
#include <vector>

#include "tools/sim/SimInstrument.h"

namespace ravadesim {

struct CommandResult {
    std::string reply;        // "ok ..." or "error ..."
    std::vector<Bytes> send;  // messages to send, in order
    bool quit = false;
};

class SimControl {
public:
    explicit SimControl(SimInstrument& instrument) : sim(instrument) {}

    // Runs every command that needs no transport; the transport handles "gap", "wait-idle"
    // and adds its own counters to the "stats" reply.
    CommandResult Execute(const std::string& line);

private:
    SimInstrument& sim;
};

std::string ToHex(const Bytes& bytes);
// Hex digits, blanks allowed between bytes; false on anything else or an odd digit count.
bool FromHex(const std::string& text, Bytes& bytes);
std::string FormatStats(const SimStats& stats);

}  // namespace ravadesim
