#pragma once
// Choosing and building the objects of one MIDI system.

#include <memory>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tolvar_midi {

// The APIs to try, in order: the one named (empty: the environment variable TOLVAR_MIDI_API),
// else every one built in, ALSA first. An unknown name or "none" gives none.
std::vector<std::string> MidiApisToTry(const std::string& apiName);

// "alsa" or "jack"; throws MidiPortError when the API is unknown or its system is not there.
std::unique_ptr<MidiBackend> MakeMidiBackend(const std::string& apiName);

}  // namespace tolvar_midi
