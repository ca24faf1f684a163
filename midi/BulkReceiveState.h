#pragma once
// The bulk receive under way (Get All or a range receive): started by the command that sends
// its requests, counted by the incoming message handler, read by the button states. UI thread
// only.
//
// Everyone reads the fields; only the named steps below change them, all in
// BulkReceiveState.cpp, so every way a receive starts, counts and ends is in one place.

enum BulkReceiveKind { SoundRange = 3, MultiRange = 5, DrumsRange = 7, GetAll = 8 };

namespace BulkReceiveState {

extern const int& Active;            // 1 while dumps are awaited
extern const int& FirstDestination;  // range receive: first PC slot the programs go to
extern const int& Received;          // dumps counted since the start
extern const int& Kind;              // a BulkReceiveKind
extern const int& Total;             // the count that ends the receive
extern const int& FirstSource;       // range receive: first instrument slot requested

// "Get All": waits for total dumps, counted from 0.
void StartGetAll(int total);
// A range receive of kind (SoundRange, MultiRange or DrumsRange): waits for total dumps of the
// programs from instrument slot firstSource on, which go to PC slots from firstDestination on.
void StartRange(int kind, int firstSource, int firstDestination, int total);
// Only the first total requests went out: waits for their answers alone, and ends at once when
// they are all in.
void ShortenTo(int total);
// One dump counted toward the receive.
void CountDump();
// After each incoming message: the receive ends when Received equals Total.
void EndIfComplete();
// Nothing can answer any more (the ports closed, the requests failed): stops waiting.
void GiveUp();
// Every field back to 0, as at start-up.
void Reset();

}  // namespace BulkReceiveState
