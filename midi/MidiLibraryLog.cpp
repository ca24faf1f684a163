/*
 * Sends the JACK, ALSA and RtMidi libraries' messages to the MidiLog category. QuietMidiLibraries
 * installs process-wide hooks the first time one is built; CapturedLibraryOutput points std::cerr
 * into a buffer for its lifetime and logs the buffered lines when it is destroyed.
 */
#include "midi/MidiLibraryLog.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

// Off by default below warnings: the details are there for who switches them on
// (QT_LOGGING_RULES="tolvar.midi.info=true").
Q_LOGGING_CATEGORY(MidiLog, "tolvar.midi", QtWarningMsg)

namespace {

void LogJackError(const char* message) {
    // Logged at info, below the category's warning default, so JACK errors stay hidden unless info
    // is switched on.
    qCInfo(MidiLog, "JACK: %s", message);
}

void LogJackInfo(const char* message) {
    qCDebug(MidiLog, "JACK: %s", message);
}

void LogAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // vsnprintf truncates longer text to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    qCInfo(MidiLog, "ALSA: %s:%d (%s) %s (error %d)", file, line, function, text, err);
}

}  // namespace

QuietMidiLibraries::QuietMidiLibraries() {
    static std::once_flag installed;
    // call_once makes every later QuietMidiLibraries a no-op.
    std::call_once(installed, [] {
        jack_set_error_function(LogJackError);
        jack_set_info_function(LogJackInfo);
        snd_lib_error_set_handler(LogAlsaError);
    });
}

CapturedLibraryOutput::CapturedLibraryOutput() : saved(std::cerr.rdbuf(text.rdbuf())) {}

CapturedLibraryOutput::~CapturedLibraryOutput() {
    std::cerr.rdbuf(saved);
    std::string line;
    // Empty lines are skipped, so an empty capture logs nothing.
    while (std::getline(text, line))
        if (!line.empty()) qCInfo(MidiLog, "RtMidi: %s", line.c_str());
}
