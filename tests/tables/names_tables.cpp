/*
 * Fills the global name tables for controllers, notes and modulation and compares them with texts
 * written out here. The tests also check the sizes and that TableText gives an empty text past
 * either end. Spoiling a table and filling it again must give the same table, so a fill replaces
 * and never appends. The modulation tests also check that the short source and destination lists
 * are the leading part of the matrix lists and are separate copies.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

// Full texts of the controllers that carry a name.
const std::map<int, std::string>& NamedControllers() {
    // Any controller number missing from this map is expected as the bare "CC#" followed by its
    // number.
    static const std::map<int, std::string> named = {
        {0, "CC#0: Bank Select MSB"},
        {1, "CC#1: Modulation Wheel MSB"},
        {2, "CC#2: Breath Controller MSB"},
        {4, "CC#4: Foot Controller MSB"},
        {5, "CC#5: Portamento Time MSB"},
        {6, "CC#6: Data Entry MSB"},
        {7, "CC#7: Channel Volume MSB"},
        {8, "CC#8: Balance MSB"},
        {10, "CC#10: Pan MSB"},
        {11, "CC#11: Expression Controller MSB"},
        {12, "CC#12: Effect Control 1 MSB"},
        {13, "CC#13: Effect Control 2 MSB"},
        {16, "CC#16: General Purpose Controller 1 MSB"},
        {17, "CC#17: General Purpose Controller 2 MSB"},
        {18, "CC#18: General Purpose Controller 3 MSB"},
        {19, "CC#19: General Purpose Controller 4 MSB"},
        {32, "CC#32: Bank Select LSB"},
        {33, "CC#33: Modulation Wheel LSB"},
        {34, "CC#34: Breath Controller LSB"},
        {36, "CC#36: Foot Controller LSB"},
        {37, "CC#37: Portamento Time LSB"},
        {38, "CC#38: Data Entry LSB"},
        {39, "CC#39: Channel Volume LSB"},
        {40, "CC#40: Balance LSB"},
        {42, "CC#42: Pan LSB"},
        {43, "CC#43: Expression Controller LSB"},
        {44, "CC#44: Effect Control 1 LSB"},
        {45, "CC#45: Effect Control 2 LSB"},
        {48, "CC#48: General Purpose Controller 1 LSB"},
        {49, "CC#49: General Purpose Controller 2 LSB"},
        {50, "CC#50: General Purpose Controller 3 LSB"},
        {51, "CC#51: General Purpose Controller 4 LSB"},
        {64, "CC#64: Sustain"},
        {65, "CC#65: Portamento On/Off"},
        {66, "CC#66: Sostenuto =n/Off"},
        {67, "CC#67: Soft Pedal On/Off"},
        {68, "CC#68: Legato Footswitch"},
        {69, "CC#69: Hold 2"},
        {70, "CC#70: Sound Variation"},
        {71, "CC#71: Timbre/Harmonic Intens"},
        {72, "CC#72: Release Time"},
        {73, "CC#73: Attack Time"},
        {74, "CC#74: Brightness"},
        {75, "CC#75: Decay Time "},
        {76, "CC#76: Vibrato Rate"},
        {77, "CC#77: Vibrato Depth"},
        {78, "CC#78: Vibrato Delay"},
        {80, "CC#80: General Purpose Controller 5"},
        {81, "CC#81: General Purpose Controller 6"},
        {82, "CC#82: General Purpose Controller 7"},
        {83, "CC#83: General Purpose Controller 8"},
        {84, "CC#84: Portamento Control"},
        {91, "CC#91: Effects 1 Depth"},
        {92, "CC#92: Effects 2 Depth"},
        {93, "CC#93: Effects 3 Depth"},
        {94, "CC#94: Effects 4 Depth"},
        {95, "CC#95: Effects 5 Depth"},
        {96, "CC#96: Data Increment (Data Entry +1)"},
        {97, "CC#97: Data Decrement (Data Entry -1)"},
        {98, "CC#98: Non-Registered Parameter Number LSB"},
        {99, "CC#99: Non-Registered Parameter Number MSB"},
        {100, "CC#100: Registered Parameter Number LSB"},
        {101, "CC#101: Registered Parameter Number MSB"},
    };
    // The function-local static is built on the first call and reused by every lookup in the
    // loops.
    return named;
}

TEST(ControllerNames, EveryEntryIsTheNumberWithItsNameIfAny) {
    FillControllerNames();
    // Controllers 0 to 120, so 121 entries.
    ASSERT_EQ(ControllerNames.size(), 121u);
    // Checks the map itself, so an entry dropped from it can't pass as an unnamed controller.
    EXPECT_EQ(NamedControllers().size(), 63u);
    for (int n = 0; n <= 120; ++n) {
        const auto it = NamedControllers().find(n);
        // For example, 3 is not in the map and expects "CC#3", while 7 expects the full "CC#7:
        // Channel Volume MSB".
        const std::string expected =
            it != NamedControllers().end() ? it->second : "CC#" + std::to_string(n);
        EXPECT_EQ(ControllerNames[n], expected) << "controller " << n;
    }
}

TEST(ControllerNames, IrregularEntries) {
    FillControllerNames();
    // Picks named and unnamed neighbours, both ends of the list, and texts with unusual characters
    // or spacing, each compared character for character.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "CC#0: Bank Select MSB"},
        {3, "CC#3"},
        {64, "CC#64: Sustain"},
        {66, "CC#66: Sostenuto =n/Off"},
        {71, "CC#71: Timbre/Harmonic Intens"},
        {75, "CC#75: Decay Time "},
        {101, "CC#101: Registered Parameter Number MSB"},
        {102, "CC#102"},
        {120, "CC#120"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ControllerNames[n], text) << "controller " << n;
    // 121 is one past the last controller and 127 lies further out; both give an empty text.
    EXPECT_EQ(TableText(ControllerNames, 121), "");
    EXPECT_EQ(TableText(ControllerNames, 127), "");
}

TEST(NoteNames, EveryNoteHasLetterAndOctave) {
    FillNoteNames();
    // One entry for each note number from 0 to 127.
    ASSERT_EQ(NoteNames.size(), 128u);
    const char* letters[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int n = 0; n < 128; ++n) {
        // Octave 0 starts at note 24: note 60 gives 60 / 12 - 2 = 3 and letter index 0, so "C3",
        // and note 0 gives "C-2".
        const int octave = n / 12 - 2;
        // std::to_string writes the minus sign of a negative octave, which gives texts such as
        // "C#-2".
        EXPECT_EQ(NoteNames[n], letters[n % 12] + std::to_string(octave)) << "note " << n;
    }
    // Spot checks at octave boundaries and at the top: 127 gives 127 / 12 - 2 = 8 and 127 % 12 =
    // 7, so "G8".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "C-2"}, {1, "C#-2"}, {11, "B-2"}, {12, "C-1"},  {23, "B-1"}, {24, "C0"},
        {59, "B2"}, {60, "C3"},  {69, "A3"},  {126, "F#8"}, {127, "G8"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(NoteNames[n], text) << "note " << n;
    // One past the last note gives an empty text.
    EXPECT_EQ(TableText(NoteNames, 128), "");
}

TEST(ControllerAndNoteNames, RefillGivesTheSameTables) {
    FillControllerNames();
    FillNoteNames();
    // Copies taken before the tables are spoiled, as the reference for the refill.
    const ValueNameTable controllers = ControllerNames;
    const ValueNameTable notes = NoteNames;
    // One table grows at the end and the other at the front; a refill that appended instead of
    // replacing would leave the extra entry.
    ControllerNames.push_back("stale");
    NoteNames.insert(NoteNames.begin(), "stale");
    FillControllerNames();
    FillNoteNames();
    EXPECT_EQ(ControllerNames, controllers);
    EXPECT_EQ(NoteNames, notes);
}

// Expected FM source texts, 15 entries.
const ValueNameTable kFMSources = {
    "Off",  "Osc1", "Osc2", "Osc3",   "Noise",  "Ext L", "Ext R", "Ext LR",
    "LFO1", "LFO2", "LFO3", "FltEnv", "AmpEnv", "Env3",  "Env4",
};

// Expected matrix source texts, 37 entries; the first 14 are also the whole of ModSourceNames.
const ValueNameTable kMatrixSources = {
    "Off",           "LFO1",        "LFO1*MW",       "LFO2",      "LFO2*Prs", "LFO3",
    "FltEnv",        "AmpEnv",      "Env3",          "Env4",      "Velocity", "ModWheel",
    "PitchBend",     "Pressure",    "Poly Pressure", "PitchBend", "ModWheel", "Sust. Ctrl",
    "Foot Ctrl",     "Breath Ctrl", "Ctrl W",        "Ctrl X",    "Ctrl Y",   "Ctrl Z",
    "Ctr Delay",     "Mod1",        "Mod2",          "Mod3",      "Mod4",     "min",
    "MAX",           "Voice Num",   "Voice %16",     "Voice %8",  "Voice %4", "Voice %2",
    "Unisono Voice",
};

// Expected matrix destination texts, 58 entries; the first 31 are also the whole of ModDestNames.
const ValueNameTable kMatrixDests = {
    "Pitch",        "O1 Pitch",      "O1 FM",        "O1 PW",         "O2 Pitch",    "O2 FM",
    "O2 PW",        "O3 Pitch",      "O3 FM",        "O3 PW",         "O1 Level",    "O1 Bal",
    "O2 Level",     "O2 Bal",        "O3 Level",     "O3 Bal",        "Ring Level",  "Ring Bal",
    "N/E Level",    "N/E Bal",       "F1 Cutoff",    "F1 Res",        "F1 FM",       "F1 Drive",
    "F1 Pan",       "F2 Cutoff",     "F2 Res",       "F2 FM",         "F2 Drive",    "F2 Pan",
    "Volume",       "LFO1 Speed",    "LFO2 Speed",   "LFO3 Speed",    "FE Attack",   "FE Decay",
    "FE Sustain",   "FE Release",    "AE Attack",    "AE Decay",      "AE Sustain",  "AE Release",
    "Env3 Attack",  "Env3 Decay",    "Env3 Sustain", "Env3 Release",  "Env4 Attack", "Env4 Decay",
    "Env4 Sustain", "Env4 Release",  "M1F Amount",   "M2F Amount",    "M1S Amount",  "M2S Amount",
    "O1 Sub Div",   "O1 Sub Volume", "O2 Sub Div",   "O2 Sub Volume",
};

// Fills both groups, because the tests compare the short lists with the matrix lists.
void FillModulation() {
    FillModulationNames();
    FillModMatrixNames();
}

TEST(ModulationNames, ExactTexts) {
    FillModulation();
    EXPECT_EQ(FMSourceNames, kFMSources);
    // The short source list must equal matrix sources 0 to 13, "Off" through "Pressure".
    EXPECT_EQ(ModSourceNames, ValueNameTable(kMatrixSources.begin(), kMatrixSources.begin() + 14));
    // The short destination list must equal matrix destinations 0 to 30, "Pitch" through "Volume".
    EXPECT_EQ(ModDestNames, ValueNameTable(kMatrixDests.begin(), kMatrixDests.begin() + 31));
    EXPECT_EQ(ModMatrixSourceNames, kMatrixSources);
    EXPECT_EQ(ModMatrixDestNames, kMatrixDests);
}

TEST(ModulationNames, SizesAndNothingPastTheEnd) {
    FillModulation();
    // Each table with its expected size; size - 1 is then the last valid index.
    const std::vector<std::pair<const ValueNameTable*, std::size_t>> sizes = {
        {&FMSourceNames, 15},
        {&ModSourceNames, 14},
        {&ModDestNames, 31},
        {&ModMatrixSourceNames, 37},
        {&ModMatrixDestNames, 58}};
    for (const auto& [table, size] : sizes) {
        ASSERT_EQ(table->size(), size);
        // The size is converted to a signed index before subtracting, since TableText also takes
        // negative indexes, as the -1 case shows.
        EXPECT_FALSE(TableText(*table, static_cast<long long>(size) - 1).empty());
        EXPECT_EQ(TableText(*table, static_cast<long long>(size)), "");
        // 127 lies past the end of every table listed here.
        EXPECT_EQ(TableText(*table, 127), "");
        EXPECT_EQ(TableText(*table, -1), "");
    }
}

TEST(ModulationNames, MatrixListsStartWithTheShortLists) {
    FillModulation();
    // Entry i of each short list must match entry i of its matrix list over the short list's whole
    // length.
    for (std::size_t i = 0; i < ModSourceNames.size(); ++i)
        EXPECT_EQ(ModMatrixSourceNames[i], ModSourceNames[i]) << i;
    for (std::size_t i = 0; i < ModDestNames.size(); ++i)
        EXPECT_EQ(ModMatrixDestNames[i], ModDestNames[i]) << i;
}

TEST(ModulationNames, RepeatedAndSharedTextsKeepTheirOwnIndex) {
    FillModulation();
    // "PitchBend" sits at 12 and 15 and "ModWheel" at 11 and 16; each position is checked on its
    // own.
    EXPECT_EQ(ModMatrixSourceNames[12], "PitchBend");
    EXPECT_EQ(ModMatrixSourceNames[15], "PitchBend");
    EXPECT_EQ(ModMatrixSourceNames[11], "ModWheel");
    EXPECT_EQ(ModMatrixSourceNames[16], "ModWheel");
    // The same text can sit at different indexes in different tables: "LFO1" is 8 in FMSourceNames
    // but 1 in ModSourceNames.
    EXPECT_EQ(FMSourceNames[8], "LFO1");
    EXPECT_EQ(ModSourceNames[1], "LFO1");
    EXPECT_EQ(FMSourceNames[14], "Env4");
    EXPECT_EQ(ModSourceNames[9], "Env4");
    EXPECT_EQ(FMSourceNames[0], "Off");
    EXPECT_EQ(ModSourceNames[0], "Off");
    // Texts are never used as formats.
    EXPECT_EQ(ModMatrixSourceNames[32], "Voice %16");
    EXPECT_EQ(ModMatrixSourceNames[35], "Voice %2");
    // Case, dots and slashes are kept exactly as written.
    EXPECT_EQ(ModMatrixSourceNames[29], "min");
    EXPECT_EQ(ModMatrixSourceNames[30], "MAX");
    EXPECT_EQ(ModMatrixSourceNames[17], "Sust. Ctrl");
    EXPECT_EQ(ModMatrixSourceNames[24], "Ctr Delay");
    EXPECT_EQ(ModDestNames[18], "N/E Level");
}

TEST(ModulationNames, RefillDoesNotGrowAndCopiesAreIndependent) {
    FillModulation();
    // Each table gets a trailing "stale" entry that the refill must drop.
    for (ValueNameTable* t : {&FMSourceNames, &ModSourceNames, &ModDestNames, &ModMatrixSourceNames,
                              &ModMatrixDestNames})
        t->push_back("stale");
    FillModulation();
    EXPECT_EQ(FMSourceNames, kFMSources);
    EXPECT_EQ(ModMatrixSourceNames, kMatrixSources);
    EXPECT_EQ(ModMatrixDestNames, kMatrixDests);

    // Changing the short list must leave the matrix list's "Off" alone, so the two tables are
    // separate vectors.
    ModSourceNames[0] = "changed";
    EXPECT_EQ(ModMatrixSourceNames[0], "Off");
    // Puts the changed entry back for later tests in this program, since the tables are globals.
    FillModulation();
}

}  // namespace
