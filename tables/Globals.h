#pragma once
// Value-name tables: the display text of every parameter value, built once at start-up.
// Texts are UTF-8.

#include <string>
#include <vector>

using ValueNameTable = std::vector<std::string>;

extern ValueNameTable SoundSlotNames;        // 0
extern ValueNameTable MultiSlotNames;        // 1
extern ValueNameTable DrumSlotNames;         // 2
extern ValueNameTable PartProgramNames;      // 3
extern ValueNameTable ControllerNames;       // 6
extern ValueNameTable DisplayTimeValues;     // 7
extern ValueNameTable FMSourceNames;         // 8
extern ValueNameTable ModSourceNames;        // 9
extern ValueNameTable ModDestNames;          // 10
extern ValueNameTable ModMatrixSourceNames;  // 11
extern ValueNameTable ModMatrixDestNames;    // 12
extern ValueNameTable NoteNames;             // 13
extern ValueNameTable LfoPhaseValues;        // 14
extern ValueNameTable PanValues;             // 16
extern ValueNameTable FilterBalanceValues;   // 17
extern ValueNameTable PercentValues;         // 18
extern ValueNameTable ArpClockValues;        // 19
extern ValueNameTable ArpLengthValues;       // 20
extern ValueNameTable TempoValues;           // 21
extern ValueNameTable DelayClockValues;      // 22
extern ValueNameTable FeedbackValues;        // 23
extern ValueNameTable SampleHoldValues;      // 24
extern ValueNameTable VocoderFreqValues;     // 25
extern ValueNameTable VocoderOffsetValues;   // 26
extern ValueNameTable ReverbSizeValues;      // 27
extern ValueNameTable ReverbPreDelayValues;  // 28
extern ValueNameTable DelayTimeValues;       // 29
extern ValueNameTable Delay51FilterValues;   // 30
extern ValueNameTable Delay51TapValues;      // 31

// Start-up (after the memory image) and exit steps of the table store: every table empty,
// and at exit their storage released, last table first.
void ConstructValueNameTables();
void DestroyValueNameTables();

// Empties and fills every table and resets GlobalParams to its start-up values.
void InitValueNameTables();

// The text of entry index, or an empty text when the table has no such entry.
// Every lookup with a data byte goes through here.
const std::string& TableText(const ValueNameTable& table, long long index);

int BankNumToIndex(unsigned char bank, unsigned char number);
// False (bank and number unchanged) for an index of 320 or more.
bool IndexToBankNum(unsigned int index, unsigned char& bank, unsigned char& number);
