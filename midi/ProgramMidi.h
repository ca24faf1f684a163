#pragma once
// The program's MIDI objects: the connection with its engine, and the handles midiIn and
// midiOut, built at start-up and let go at exit.

#include <chrono>
#include <string>

// Builds midiConnection over the program's engine and puts its handles in place as midiIn and
// midiOut, then asks for the port lists (the window shows them once they are known; it never
// waits for them). apiName: empty tries every compiled API unless TOLVAR_MIDI_API names one.
void ConstructMidiConnection(const std::string& apiName = std::string());

// Exit, before the window goes: the engine closes its ports and lets the library go. False
// when an engine is still inside the MIDI library after timeout: the process must then end
// without running its exit handlers.
bool ShutDownMidi(std::chrono::milliseconds timeout);

// Lets the handles and the connection go (after ShutDownMidi).
void DestroyMidiConnection();
