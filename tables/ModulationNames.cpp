/*
 * Holds the source and destination names of the modulation slots as static lists and copies them
 * into the global tables. FillModulationNames fills the FM source, short source and destination
 * tables directly from the lists. FillModMatrixNames then builds each matrix table as a copy of
 * the short list followed by the matrix-only names. It must therefore run after
 * FillModulationNames, or the matrix tables would lack their first entries. The index comments
 * give each text's value, and the matrix-only lists continue the numbering where the short lists
 * end.
 */
#include <iterator>

#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

// Fifteen FM sources, values 0 to 14.
const char* const kFMSources[] = {
    "Off",     // 0
    "Osc1",    // 1
    "Osc2",    // 2
    "Osc3",    // 3
    "Noise",   // 4
    "Ext L",   // 5
    "Ext R",   // 6
    "Ext LR",  // 7
    "LFO1",    // 8
    "LFO2",    // 9
    "LFO3",    // 10
    "FltEnv",  // 11
    "AmpEnv",  // 12
    "Env3",    // 13
    "Env4",    // 14
};

// The short source list; the matrix list starts with it and goes on with kMatrixOnlySources.
const char* const kModSources[] = {
    "Off",        // 0
    "LFO1",       // 1
    "LFO1*MW",    // 2
    "LFO2",       // 3
    "LFO2*Prs",   // 4
    "LFO3",       // 5
    "FltEnv",     // 6
    "AmpEnv",     // 7
    "Env3",       // 8
    "Env4",       // 9
    "Velocity",   // 10
    "ModWheel",   // 11
    "PitchBend",  // 12
    "Pressure",   // 13
};

// These are appended after the 14 short sources, so the matrix source table has 37 entries;
// "PitchBend" and "ModWheel" each appear twice, at 12 and 15 and at 11 and 16.
const char* const kMatrixOnlySources[] = {
    "Poly Pressure",  // 14
    "PitchBend",      // 15
    "ModWheel",       // 16
    "Sust. Ctrl",     // 17
    "Foot Ctrl",      // 18
    "Breath Ctrl",    // 19
    "Ctrl W",         // 20
    "Ctrl X",         // 21
    "Ctrl Y",         // 22
    "Ctrl Z",         // 23
    "Ctr Delay",      // 24
    "Mod1",           // 25
    "Mod2",           // 26
    "Mod3",           // 27
    "Mod4",           // 28
    "min",            // 29
    "MAX",            // 30
    "Voice Num",      // 31
    "Voice %16",      // 32
    "Voice %8",       // 33
    "Voice %4",       // 34
    "Voice %2",       // 35
    "Unisono Voice",  // 36
};

// The fast slots' destinations; the matrix list starts with them.
const char* const kModDests[] = {
    "Pitch",       // 0
    "O1 Pitch",    // 1
    "O1 FM",       // 2
    "O1 PW",       // 3
    "O2 Pitch",    // 4
    "O2 FM",       // 5
    "O2 PW",       // 6
    "O3 Pitch",    // 7
    "O3 FM",       // 8
    "O3 PW",       // 9
    "O1 Level",    // 10
    "O1 Bal",      // 11
    "O2 Level",    // 12
    "O2 Bal",      // 13
    "O3 Level",    // 14
    "O3 Bal",      // 15
    "Ring Level",  // 16
    "Ring Bal",    // 17
    "N/E Level",   // 18
    "N/E Bal",     // 19
    "F1 Cutoff",   // 20
    "F1 Res",      // 21
    "F1 FM",       // 22
    "F1 Drive",    // 23
    "F1 Pan",      // 24
    "F2 Cutoff",   // 25
    "F2 Res",      // 26
    "F2 FM",       // 27
    "F2 Drive",    // 28
    "F2 Pan",      // 29
    "Volume",      // 30
};

// These are appended after the 31 short destinations, giving 58 matrix destinations.
const char* const kMatrixOnlyDests[] = {
    "LFO1 Speed",     // 31
    "LFO2 Speed",     // 32
    "LFO3 Speed",     // 33
    "FE Attack",      // 34
    "FE Decay",       // 35
    "FE Sustain",     // 36
    "FE Release",     // 37
    "AE Attack",      // 38
    "AE Decay",       // 39
    "AE Sustain",     // 40
    "AE Release",     // 41
    "Env3 Attack",    // 42
    "Env3 Decay",     // 43
    "Env3 Sustain",   // 44
    "Env3 Release",   // 45
    "Env4 Attack",    // 46
    "Env4 Decay",     // 47
    "Env4 Sustain",   // 48
    "Env4 Release",   // 49
    "M1F Amount",     // 50
    "M2F Amount",     // 51
    "M1S Amount",     // 52
    "M2S Amount",     // 53
    "O1 Sub Div",     // 54
    "O1 Sub Volume",  // 55
    "O2 Sub Div",     // 56
    "O2 Sub Volume",  // 57
};

// Replaces the table's content with the texts in array order; N comes from the array type, so no
// list needs a separate count.
template <std::size_t N>
void Fill(ValueNameTable& table, const char* const (&texts)[N]) {
    table.clear();
    table.insert(table.end(), std::begin(texts), std::end(texts));
}

template <std::size_t N>
void FillAfterCopy(ValueNameTable& table, const ValueNameTable& head,
                   const char* const (&texts)[N]) {
    table = head;  // an independent copy: replaces whatever an earlier fill left
    // Only the matrix-only names are appended here, so their indices start at head.size().
    table.insert(table.end(), std::begin(texts), std::end(texts));
}

}  // namespace

void FillModulationNames() {
    Fill(FMSourceNames, kFMSources);
    Fill(ModSourceNames, kModSources);
    Fill(ModDestNames, kModDests);
}

void FillModMatrixNames() {
    // The copy takes ModSourceNames as it is at this moment; if that table were empty, "Poly
    // Pressure" would land at index 0 instead of 14.
    FillAfterCopy(ModMatrixSourceNames, ModSourceNames, kMatrixOnlySources);
    FillAfterCopy(ModMatrixDestNames, ModDestNames, kMatrixOnlyDests);
}
