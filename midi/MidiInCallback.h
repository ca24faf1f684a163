#pragma once
// Everything the instrument sends comes in here. The MIDI library's input thread only queues
// each message; the UI thread takes them off the queue in arrival order and handles them.

#include <cstddef>

#include "midi/BulkReceiveState.h"
#include "model/MidiPort.h"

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
