#pragma once
// The way out of a bulk receive that stalls: when no awaited dump has come for a while, the
// few that are missing are asked for once more; when many are missing, or they still do not
// come, the receive ends with a message naming them. UI thread only.

#include <QString>

namespace ReceiveWatch {

// How long a receive waits without an awaited dump before it acts (tests shorten it).
extern int SilenceMs;
// Most dumps asked for again one by one; with more missing the receive ends at once.
constexpr int MaxRepeats = 20;

// After a receive's requests went out: starts watching it.
void Start();
// An awaited dump arrived for the first time: the wait starts again.
void DumpArrived();
// The receive is over: nothing more to watch.
void Stop();
// Ends the receive under way now with the message naming what is missing (the wait ran out,
// or nothing can answer any more). Nothing happens when no receive is under way.
void EndIncomplete();
// Why a receive ends with dumps missing.
enum class EndReason {
    GaveUp,        // the wait ran out, or what is missing could not be asked for again
    Disconnected,  // the user pressed Disconnect
    SystemGone,    // the MIDI system went away and its ports were closed
};
// "Get All ended with 2 of 421 dumps missing: A017, M005." for the receive under way; one that
// Disconnect ended says so: "Get All was stopped by Disconnect; 2 of 421 dumps are missing:
// A017, M005.". A receive that gave up with nothing at all arrived also says that the
// instrument did not answer.
QString MissingMessage(EndReason reason);

}  // namespace ReceiveWatch
