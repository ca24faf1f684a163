#include "midi/MidiBackends.h"

#include <QLoggingCategory>
#include <cstdlib>

Q_LOGGING_CATEGORY(MidiLog, "tolvar.midi", QtWarningMsg)

namespace tolvar_midi {

std::vector<std::string> MidiApisToTry(const std::string& apiName) {
    std::string name = apiName;
    if (name.empty())
        if (const char* env = std::getenv("TOLVAR_MIDI_API")) name = env;
    if (name.empty()) return {"alsa", "jack"};
    if (name == "alsa" || name == "jack") return {name};
    return {};
}

std::unique_ptr<MidiBackend> MakeMidiBackend(const std::string& apiName) {
    throw MidiPortError("MIDI API \"" + apiName + "\" is not built in.");
}

}  // namespace tolvar_midi
