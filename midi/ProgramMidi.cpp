/*
 * Builds the program's MIDI connection over a threaded engine, puts its input and output handles
 * in place as midiIn and midiOut, and closes it within a time limit at exit.
 */
#include "midi/ProgramMidi.h"

#include <algorithm>
#include <memory>

#include "midi/MidiBackends.h"
#include "midi/MidiConnection.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/ravadEGlobal.h"

void ConstructMidiConnection(const std::string& apiName) {
    // The old handles and connection go before the new one is built.
    DestroyMidiConnection();
    midiConnection = std::make_unique<tolvar_midi::MidiConnection>([apiName] {
        return std::make_unique<tolvar_midi::ThreadedMidiEngine>(
            [apiName] { return tolvar_midi::MidiApisToTry(apiName); },
            [](const std::string& api) { return tolvar_midi::MakeMidiBackend(api); });
    });
    midiIn = midiConnection->MakeInputHandle();
    midiOut = midiConnection->MakeOutputHandle();
    midiConnection->ReadPortLists();
}

bool ShutDownMidi(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + timeout;
    // Shutdown gets the whole timeout, and the engine threads get whatever remains, clamped at
    // zero: with 1000 ms, a Shutdown taking 700 ms leaves 300; one taking 1200 ms leaves 0.
    const bool closed = !midiConnection || midiConnection->Shutdown(timeout);
    // Engines given up on before may still be inside the library.
    const auto left =
        std::max(std::chrono::milliseconds(0),
                 std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
    return tolvar_midi::ThreadedMidiEngine::WaitForThreads(left) && closed;
}

void DestroyMidiConnection() {
    // Handles go before the connection they were made from.
    midiIn.reset();
    midiOut.reset();
    midiConnection.reset();
}
