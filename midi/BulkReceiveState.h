#pragma once
// The bulk receive under way (Get All or a range receive): started by the command that sends
// its requests, counted by the incoming message handler, read by the button states. UI thread
// only.
//
// Everyone reads the fields; only the named steps below change them, all in
// BulkReceiveState.cpp, so every way a receive starts, counts and ends is in one place.
//
// A receive awaits a set of items, each one dump the instrument can send: the global block or
// one program of an instrument slot. Each awaited item counts once, however often it comes.
//
// Answers can come after a range receive ended (a repeat, the answer to a request whose dump
// came early, a slow instrument's answer after the wait ran out). For a while they are dropped:
// stored where they name they would replace the program of the instrument slot's own number,
// and stored where the user chose they could replace what the user put there meanwhile.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

enum BulkReceiveKind { SoundRange = 3, MultiRange = 5, DrumsRange = 7, GetAll = 8 };

namespace BulkReceiveState {

// Items, numbered in the order Get All receives them.
constexpr int GlobalsItem = 0;
constexpr int FirstSoundItem = 1;    // + sound slot 0..299 (A001..C100)
constexpr int FirstMultiItem = 301;  // + multi slot 0..99
constexpr int FirstDrumsItem = 401;  // + drum map slot 0..19
constexpr int ItemCount = 421;

// The item of an instrument slot of a range kind's type; -1 for a slot the instrument lacks.
int ItemOf(int rangeKind, int slot);
// "Globals", "A001".."C100", "M001".."M100", "D001".."D020".
std::string ItemName(int item);

extern const int& Active;            // 1 while dumps are awaited
extern const int& FirstDestination;  // range receive: first PC slot the programs go to
extern const int& Received;          // awaited items arrived since the start
extern const int& Kind;              // a BulkReceiveKind
extern const int& Total;             // the number of items awaited
extern const int& FirstSource;       // range receive: first instrument slot requested

// How long after a range receive ended, or after its last late answer, its late answers are
// still dropped.
constexpr std::chrono::milliseconds LateAnswerWindow{5000};
// The clock that window is measured by (tests drive their own).
using ClockHook = std::function<std::chrono::steady_clock::time_point()>;
extern ClockHook LateAnswerClock;

// "Get All": awaits every item.
void StartGetAll();
// A range receive of kind (SoundRange, MultiRange or DrumsRange): awaits the total programs
// from instrument slot firstSource on, which go to PC slots from firstDestination on.
void StartRange(int kind, int firstSource, int firstDestination, int total);
// Only the first total requests went out: awaits their answers alone, and ends at once when
// they are all in.
void ShortenTo(int total);

// Whether the receive under way awaits item (arrived already or not).
bool Awaits(int item);
// Whether a dump of item, which the receive under way does not await, is a late answer: a
// range receive that ended awaited item and its late-answer window is still open. Each such
// receive's window starts again. A late answer is stored nowhere and counted nowhere; after
// the windows a dump of item is unsolicited again.
bool IsLateAnswer(int item);
// Where the dump of an awaited instrument slot goes in the PC memory.
int DestinationOf(int slot);
// A dump of item was stored: an awaited item counts the first time it comes; while no receive
// is under way every dump counts; during a receive a dump it does not await does not count.
// True when it counted.
bool CountDump(int item);
// After each incoming message: the receive ends when every awaited item has arrived.
void EndIfComplete();
// The awaited items that have not arrived, in item order.
std::vector<int> Missing();
// Nothing can answer any more (the ports closed, the requests failed, the wait ran out): stops
// waiting.
void GiveUp();
// Every field back to 0 and no late-answer window open, as at start-up.
void Reset();

}  // namespace BulkReceiveState
