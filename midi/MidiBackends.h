#pragma once
// Choosing and building the MIDI system's objects.

#include <memory>
#include <string>
#include <vector>

#include "midi/MidiBackend.h"

namespace tolvar_midi {

// The short names of the APIs to try for apiName, in order.
std::vector<std::string> MidiApisToTry(const std::string& apiName);
// One API's objects; throws MidiPortError when the API is unknown or its system is not there.
std::unique_ptr<MidiBackend> MakeMidiBackend(const std::string& apiName);

}  // namespace tolvar_midi
