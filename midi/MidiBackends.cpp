/*
 * Turns a requested API name into the ordered list of MIDI APIs to try, and builds the backend
 * object for one of them. The built-in list holds "alsa", only when RtMidi was compiled with ALSA,
 * and then "jack".
 */
#include "midi/MidiBackends.h"

#include <RtMidi.h>

#include <algorithm>
#include <cstdlib>

#include "midi/JackMidiBackend.h"
#include "midi/RtMidiBackend.h"

namespace tolvar_midi {

namespace {

// ALSA goes through the MIDI library, JACK through libjack itself.
std::vector<std::string> BuiltInApis() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<std::string> names;
    if (std::find(compiled.begin(), compiled.end(), RtMidi::LINUX_ALSA) != compiled.end())
        names.push_back("alsa");
    // JACK is listed whatever RtMidi was compiled with, since its objects do not go through
    // RtMidi.
    names.push_back("jack");
    return names;
}

}  // namespace

std::vector<std::string> MidiApisToTry(const std::string& apiName) {
    std::string name = apiName;
    if (name.empty()) {
        if (const char* env = std::getenv("TOLVAR_MIDI_API")) name = env;
    }
    const std::vector<std::string> builtIn = BuiltInApis();
    if (name.empty()) return builtIn;
    // A built-in name is tried alone. Any other name, "none" included, gives an empty list.
    if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end()) return {name};
    return {};
}

std::unique_ptr<MidiBackend> MakeMidiBackend(const std::string& apiName) {
    const std::vector<std::string> builtIn = BuiltInApis();
    if (std::find(builtIn.begin(), builtIn.end(), apiName) == builtIn.end())
        throw MidiPortError("Unknown MIDI API \"" + apiName + "\".");
    // The check above leaves "alsa" as the only other name, and it is built on RtMidi.
    if (apiName == "jack") return std::make_unique<JackMidiBackend>();
    return std::make_unique<RtMidiBackend>();
}

}  // namespace tolvar_midi
