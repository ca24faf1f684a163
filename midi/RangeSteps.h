#pragma once
// A range transfer as a sequence of steps: one program request (receive) or one program dump
// (send) per step, with a pause after each, so the instrument keeps up. No widgets: the dialog
// that runs it shows the progress.

#include <cstdint>
#include <functional>

#include "model/GlobalData.h"

// The UI thread's pause between transfer steps and between test notes. Tests replace it.
using PauseHook = std::function<void(int milliseconds)>;
extern PauseHook PauseUiThread;
void DefaultPauseUiThread(int milliseconds);

namespace tolvar_midi {

// Instrument slots of each type and the PC slots that mirror or extend them.
inline constexpr int InstrumentSlots[3] = {InstrumentSounds, InstrumentMultis, InstrumentDrumMaps};
inline constexpr int PcSlots[3] = {SoundCount, MultiCount, DrumMapCount};

// Sends PC slot pcSlot of a program type (PageSounds, PageMultis, PageDrums) as the dump of
// instrument slot instrumentSlot.
void SendProgram(int type, int pcSlot, int instrumentSlot);
// Asks the instrument for the dump of its slot instrumentSlot of a program type.
void RequestProgram(int type, int instrumentSlot);
// Waits, as the steps' pauses do, until the messages sent from ticket first on were delivered.
// Throws MidiNotAnswering when they were not within the answer time (they are discarded then,
// never sent later) or one was refused.
void AwaitDelivered(std::uint64_t first);

class RangeSteps {
public:
    // receive: count programs of instrument slots from firstSource on, stored in PC slots from
    // firstDestination on; else PC slots from firstSource on sent to instrument slots from
    // firstDestination on. A slot one side lacks is skipped, its step kept.
    RangeSteps(int type, bool receive, int firstSource, int firstDestination, int count);

    int Count() const { return count; }

    // Runs every step: show(progress) before each, pause(pauseMs) after each. A receive starts
    // the bulk receive first; when a request cannot go out, it waits only for the answers to the
    // requests that did, and the error goes on to the caller.
    void Run(const std::function<void(int progress)>& show, const PauseHook& pause,
             int pauseMs) const;

private:
    void Receive(const std::function<void(int)>& show, const PauseHook& pause, int pauseMs) const;
    void Send(const std::function<void(int)>& show, const PauseHook& pause, int pauseMs) const;

    int type;
    bool receive;
    int firstSource;
    int firstDestination;
    int count;
};

}  // namespace tolvar_midi
