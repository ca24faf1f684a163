/*
 * Builds the controller and note name tables from fixed data. FillControllerNames gives every
 * controller number from 0 to 120 a "CC#n" text and appends a standard name to the numbers listed
 * in kControllerSuffixes. FillNoteNames derives all 128 note names from the pitch class and the
 * octave. Each fill empties its table first, so calling it again rebuilds the same table instead
 * of appending to it.
 */
#include <string>
#include <utility>

#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

// Controllers with a standard name; the rest show the bare number.
const std::pair<int, const char*> kControllerSuffixes[] = {
    {0, ": Bank Select MSB"},
    {1, ": Modulation Wheel MSB"},
    {2, ": Breath Controller MSB"},
    {4, ": Foot Controller MSB"},
    {5, ": Portamento Time MSB"},
    {6, ": Data Entry MSB"},
    {7, ": Channel Volume MSB"},
    {8, ": Balance MSB"},
    {10, ": Pan MSB"},
    {11, ": Expression Controller MSB"},
    {12, ": Effect Control 1 MSB"},
    {13, ": Effect Control 2 MSB"},
    {16, ": General Purpose Controller 1 MSB"},
    {17, ": General Purpose Controller 2 MSB"},
    {18, ": General Purpose Controller 3 MSB"},
    {19, ": General Purpose Controller 4 MSB"},
    {32, ": Bank Select LSB"},
    {33, ": Modulation Wheel LSB"},
    {34, ": Breath Controller LSB"},
    {36, ": Foot Controller LSB"},
    {37, ": Portamento Time LSB"},
    {38, ": Data Entry LSB"},
    {39, ": Channel Volume LSB"},
    {40, ": Balance LSB"},
    {42, ": Pan LSB"},
    {43, ": Expression Controller LSB"},
    {44, ": Effect Control 1 LSB"},
    {45, ": Effect Control 2 LSB"},
    {48, ": General Purpose Controller 1 LSB"},
    {49, ": General Purpose Controller 2 LSB"},
    {50, ": General Purpose Controller 3 LSB"},
    {51, ": General Purpose Controller 4 LSB"},
    {64, ": Sustain"},
    {65, ": Portamento On/Off"},
    {66, ": Sostenuto =n/Off"},
    {67, ": Soft Pedal On/Off"},
    {68, ": Legato Footswitch"},
    {69, ": Hold 2"},
    {70, ": Sound Variation"},
    {71, ": Timbre/Harmonic Intens"},
    {72, ": Release Time"},
    {73, ": Attack Time"},
    {74, ": Brightness"},
    {75, ": Decay Time "},
    {76, ": Vibrato Rate"},
    {77, ": Vibrato Depth"},
    {78, ": Vibrato Delay"},
    {80, ": General Purpose Controller 5"},
    {81, ": General Purpose Controller 6"},
    {82, ": General Purpose Controller 7"},
    {83, ": General Purpose Controller 8"},
    {84, ": Portamento Control"},
    {91, ": Effects 1 Depth"},
    {92, ": Effects 2 Depth"},
    {93, ": Effects 3 Depth"},
    {94, ": Effects 4 Depth"},
    {95, ": Effects 5 Depth"},
    {96, ": Data Increment (Data Entry +1)"},
    {97, ": Data Decrement (Data Entry -1)"},
    {98, ": Non-Registered Parameter Number LSB"},
    {99, ": Non-Registered Parameter Number MSB"},
    {100, ": Registered Parameter Number LSB"},
    {101, ": Registered Parameter Number MSB"},
};

}  // namespace

void FillControllerNames() {
    // Emptying first keeps entry n equal to controller n when the fill runs again.
    ControllerNames.clear();
    // This gives 121 entries, indices 0 to 120; a controller above 120 has no entry, and TableText
    // returns an empty text for it.
    for (int n = 0; n <= 120; ++n) ControllerNames.push_back("CC#" + std::to_string(n));
    // Every suffix key must be at most 120 to stay inside the table; e.g. entry 7 becomes "CC#7:
    // Channel Volume MSB", while entry 3 stays "CC#3".
    for (const auto& [n, suffix] : kControllerSuffixes) ControllerNames[n] += suffix;
}

void FillNoteNames() {
    static const char* const kLetters[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
    NoteNames.clear();
    // Integer division gives the octave: n = 0 is "C-2", n = 61 is "C#3", and n = 127 (127 % 12 =
    // 7, 127 / 12 - 2 = 8) is "G8".
    NoteNames.reserve(128);
    // Note 60 is C3, so the lowest octave is -2.
    for (int n = 0; n < 128; ++n)
        NoteNames.push_back(std::string(kLetters[n % 12]) + std::to_string(n / 12 - 2));
}
