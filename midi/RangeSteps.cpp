/*
 * Turns a range transfer into timed steps and provides the single-program helpers those steps use.
 * Run picks Receive or Send; each step calls show, then RequestProgram or SendProgram, then the
 * pause hook. Receive first registers the whole range with BulkReceiveState, so the answers that
 * come back in later land in PC slots from firstDestination on. AwaitDelivered works apart from
 * the steps: it polls the output's ticket counters until a run of sent messages is delivered,
 * refused or out of time. PauseUiThread is a replaceable global that defaults to a plain sleep.
 */
#include "midi/RangeSteps.h"

#include <chrono>
#include <thread>

#include "midi/BulkReceiveState.h"
#include "midi/MidiConnection.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "ui/ProgramPages.h"

// sleep_for blocks the calling thread, so no events are handled on it during the pause.
void DefaultPauseUiThread(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

PauseHook PauseUiThread = DefaultPauseUiThread;

namespace tolvar_midi {

// Covers tickets first through last, where last is the newest ticket taken so far. When last is
// below first, nothing went out since first and there is nothing to wait for. The loop polls every
// millisecond until the deadline of AnswerTime from now.
void AwaitDelivered(std::uint64_t first) {
    if (!midiOut) return;
    const std::uint64_t last = midiOut->lastTicket();
    if (last < first) return;
    const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
    for (;;) {
        // Failures are checked before deliveries, so a refused message throws even when
        // deliveredThrough has already reached last.
        if (!midiOut->failureIn(first, last).empty()) throw MidiNotAnswering();
        if (midiOut->deliveredThrough() >= last) return;
        if (std::chrono::steady_clock::now() >= deadline) {
            // On timeout the engine discards what it still holds, so those messages never go out
            // after the caller has given up.
            if (midiConnection && midiConnection->HasEngine())
                midiConnection->Engine().DiscardPending();
            throw MidiNotAnswering();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SendProgram(int type, int pcSlot, int instrumentSlot) {
    // The low two decimal digits are the number. For sounds, the rest goes along as the second
    // byte: slot 217 is sent as 2 and 17. Multis and drum maps send 0 there.
    const auto number = static_cast<unsigned char>(instrumentSlot % 100);
    switch (type) {
        case PageSounds:
            Sounds[pcSlot].Send(
                {MessageId::SoundDump, static_cast<unsigned char>(instrumentSlot / 100), number});
            break;
        case PageMultis:
            Multis[pcSlot].Send({MessageId::MultiDump, 0, number});
            break;
        // Any type other than PageSounds and PageMultis is handled as drums.
        default:
            DrumMaps[pcSlot].Send({MessageId::DrumsDump, 0, number});
            break;
    }
}

void RequestProgram(int type, int instrumentSlot) {
    switch (type) {
        case PageSounds:
            RequestSound(static_cast<unsigned char>(instrumentSlot % 100),
                         static_cast<unsigned char>(instrumentSlot / 100));
            break;
        case PageMultis:
            RequestMulti(static_cast<unsigned char>(instrumentSlot % 100));
            break;
        default:
            RequestDrums(static_cast<unsigned char>(instrumentSlot % 20));
            break;
    }
}

RangeSteps::RangeSteps(int type, bool receive, int firstSource, int firstDestination, int count)
    : type(type),
      receive(receive),
      firstSource(firstSource),
      firstDestination(firstDestination),
      count(count) {}

void RangeSteps::Run(const std::function<void(int)>& show, const PauseHook& pause,
                     int pauseMs) const {
    if (receive)
        Receive(show, pause, pauseMs);
    else
        Send(show, pause, pauseMs);
}

void RangeSteps::Receive(const std::function<void(int)>& show, const PauseHook& pause,
                         int pauseMs) const {
    // The range is registered before any request goes out, so even the first answer finds it in
    // place.
    BulkReceiveState::StartRange(type == PageSounds   ? SoundRange
                                 : type == PageMultis ? MultiRange
                                                      : DrumsRange,
                                 firstSource, firstDestination, count);
    for (int j = 0; j < count; ++j) {
        // Receive shows j + 1 (1 through count), while Send shows i (0 through count - 1).
        show(j + 1);
        const int slot = firstSource + j;
        try {
            // A slot past the instrument's count sends no request, but its step still pauses and
            // counts toward the total passed to StartRange.
            if (slot < InstrumentSlots[type]) RequestProgram(type, slot);
        } catch (...) {
            // Wait only for the answers to the requests that went out.
            BulkReceiveState::ShortenTo(j);
            throw;
        }
        pause(pauseMs);
    }
}

void RangeSteps::Send(const std::function<void(int)>& show, const PauseHook& pause,
                      int pauseMs) const {
    for (int i = 0; i < count; ++i) {
        show(i);
        const int destination = firstDestination + i;
        const int source = firstSource + i;
        // Both sides must exist: the destination must be within the instrument's slots and the
        // source within the PC's slots.
        if (destination < InstrumentSlots[type] && source < PcSlots[type])
            SendProgram(type, source, destination);
        pause(pauseMs);
    }
}

}  // namespace tolvar_midi
