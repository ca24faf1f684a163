#pragma once
// Everything the instrument sends comes in here. The MIDI library's input thread only queues
// each message; the UI thread takes them off the queue in arrival order and handles them.

#include <cstddef>

#include "model/MidiPort.h"

enum BulkReceiveKind { SoundRange = 3, MultiRange = 5, DrumsRange = 7, GetAll = 8 };

// The bulk receive under way: written by the command that starts one and by the handler,
// read by the button states. UI thread only.
namespace BulkReceiveState {
extern int Active;            // 1 while dumps are awaited
extern int FirstDestination;  // range receive: first PC slot the programs go to
extern int Received;          // dumps counted since the start
extern int Kind;              // a BulkReceiveKind
extern int Total;             // the count that ends the receive
extern int FirstSource;       // range receive: first instrument slot requested
}  // namespace BulkReceiveState

// The input port's callback, run on the MIDI library's thread: copies the message into the
// hand-over queue and wakes the UI thread when the queue was empty. Never blocks for long.
void MidiInCallback(double deltaTime, const MidiMsg* message, void* userData);

// Installs MidiInCallback on midiIn.
void InstallMidiInCallback();

// UI thread: handles every queued message in arrival order.
void DrainMidiInQueue();

// UI thread: all steps for one message (store, row refresh, common steps).
void HandleMidiMessage(const MidiMsg& message);

// Messages waiting in the hand-over queue.
std::size_t PendingMidiMessages();

// Drops queued messages and clears the bulk receive record (start-up and tests).
void ResetMidiInState();
