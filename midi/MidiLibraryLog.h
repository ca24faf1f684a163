#pragma once
// The MIDI libraries' own messages (JACK, ALSA, RtMidi) go to the log category "tolvar.midi",
// never to the terminal.

#include <QLoggingCategory>
#include <sstream>
#include <streambuf>

Q_DECLARE_LOGGING_CATEGORY(MidiLog)

// From the first port set-up on, the JACK and ALSA libraries' messages go to the log instead
// of the terminal, for the rest of the run: JACK's client threads also speak when the server
// goes away under them, long after any call of ours returned. The hooks are process-wide.
class QuietMidiLibraries {
public:
    QuietMidiLibraries();
};

// RtMidi prints the warnings of a constructor to std::cerr before its error callback can be
// set; this logs them instead. Only the port set-up writes to std::cerr meanwhile.
class CapturedLibraryOutput {
public:
    CapturedLibraryOutput();
    ~CapturedLibraryOutput();
    CapturedLibraryOutput(const CapturedLibraryOutput&) = delete;
    CapturedLibraryOutput& operator=(const CapturedLibraryOutput&) = delete;

private:
    std::stringstream text;
    std::streambuf* saved;
};
