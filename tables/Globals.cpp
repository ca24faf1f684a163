#include "tables/Globals.h"

#include <cstring>
#include <iterator>
#include <string>

#include "model/ravadEGlobal.h"
#include "tables/TableFills.h"

// The store. The numbers in the comments are the table numbers used by the fill steps;
// 4, 5 and 15 are unused.
ValueNameTable SoundSlotNames;        // 0
ValueNameTable MultiSlotNames;        // 1
ValueNameTable DrumSlotNames;         // 2
ValueNameTable PartProgramNames;      // 3
ValueNameTable ControllerNames;       // 6
ValueNameTable DisplayTimeValues;     // 7
ValueNameTable FMSourceNames;         // 8
ValueNameTable ModSourceNames;        // 9
ValueNameTable ModDestNames;          // 10
ValueNameTable ModMatrixSourceNames;  // 11
ValueNameTable ModMatrixDestNames;    // 12
ValueNameTable NoteNames;             // 13
ValueNameTable LfoPhaseValues;        // 14
ValueNameTable PanValues;             // 16
ValueNameTable FilterBalanceValues;   // 17
ValueNameTable PercentValues;         // 18
ValueNameTable ArpClockValues;        // 19
ValueNameTable ArpLengthValues;       // 20
ValueNameTable TempoValues;           // 21
ValueNameTable DelayClockValues;      // 22
ValueNameTable FeedbackValues;        // 23
ValueNameTable SampleHoldValues;      // 24
ValueNameTable VocoderFreqValues;     // 25
ValueNameTable VocoderOffsetValues;   // 26
ValueNameTable ReverbSizeValues;      // 27
ValueNameTable ReverbPreDelayValues;  // 28
ValueNameTable DelayTimeValues;       // 29
ValueNameTable Delay51FilterValues;   // 30
ValueNameTable Delay51TapValues;      // 31

namespace {

// The store in table-number order.
ValueNameTable* const AllTables[] = {&SoundSlotNames,      &MultiSlotNames,
                                     &DrumSlotNames,       &PartProgramNames,
                                     &ControllerNames,     &DisplayTimeValues,
                                     &FMSourceNames,       &ModSourceNames,
                                     &ModDestNames,        &ModMatrixSourceNames,
                                     &ModMatrixDestNames,  &NoteNames,
                                     &LfoPhaseValues,      &PanValues,
                                     &FilterBalanceValues, &PercentValues,
                                     &ArpClockValues,      &ArpLengthValues,
                                     &TempoValues,         &DelayClockValues,
                                     &FeedbackValues,      &SampleHoldValues,
                                     &VocoderFreqValues,   &VocoderOffsetValues,
                                     &ReverbSizeValues,    &ReverbPreDelayValues,
                                     &DelayTimeValues,     &Delay51FilterValues,
                                     &Delay51TapValues};

// n with leading zeros to the given number of digits (n is at most 100 here).
std::string Padded(int n, std::size_t digits) {
    std::string s = std::to_string(n);
    if (s.size() < digits) s.insert(0, digits - s.size(), '0');
    return s;
}

void AppendSoundBankLabels(ValueNameTable& table) {
    for (int i = 0; i < 300; ++i)
        table.push_back(std::string(1, static_cast<char>('A' + i / 100)) + Padded(i % 100 + 1, 3));
}

void AppendLabels(ValueNameTable& table, char letter, int count, std::size_t digits) {
    for (int i = 0; i < count; ++i) table.push_back(std::string(1, letter) + Padded(i + 1, digits));
}

// The global block as the program shows it until the instrument or a file replaces it.
// It overrides whatever the block held before, including the unit defaults.
void ResetGlobalParams() {
    std::memset(GlobalParams, 0, sizeof GlobalParams);
    // Tune, transpose, pop-up time, label time, contrast, pedal offset, gain, curve, control.
    for (int byte : {5, 6, 27, 28, 29, 70, 71, 72, 73}) GlobalParams[byte] = 64;
}

}  // namespace

void FillSlotNames() {
    SoundSlotNames.clear();
    AppendSoundBankLabels(SoundSlotNames);
    AppendLabels(SoundSlotNames, 't', 100, 3);

    MultiSlotNames.clear();
    AppendLabels(MultiSlotNames, 'M', 100, 3);
    AppendLabels(MultiSlotNames, 't', 100, 3);

    DrumSlotNames.clear();
    AppendLabels(DrumSlotNames, 'D', 20, 3);
    AppendLabels(DrumSlotNames, 't', 20, 3);

    // What a multi part or drum instrument can play: the instrument's sounds, then its
    // drum maps; nothing of the computer-only banks.
    PartProgramNames.clear();
    AppendSoundBankLabels(PartProgramNames);
    AppendLabels(PartProgramNames, 'D', 20, 2);
}

void ConstructValueNameTables() {
    for (ValueNameTable* table : AllTables) table->clear();
}

void DestroyValueNameTables() {
    for (auto it = std::rbegin(AllTables); it != std::rend(AllTables); ++it)
        ValueNameTable().swap(**it);
}

void InitValueNameTables() {
    // The matrix lists copy the shorter lists, so those come first.
    FillControllerNames();
    FillDisplayTimeValues();
    FillModulationNames();
    FillModMatrixNames();
    FillSlotNames();
    ResetGlobalParams();
    FillNoteNames();
    FillSoundValueTexts();
    FillSampleVocoderReverbSize();
    FillPreDelayAndDelayTexts();
}

const std::string& TableText(const ValueNameTable& table, long long index) {
    static const std::string none;
    if (index < 0 || static_cast<unsigned long long>(index) >= table.size()) return none;
    return table[static_cast<std::size_t>(index)];
}

int BankNumToIndex(unsigned char bank, unsigned char number) {
    if (bank == 4) return 300 + number;
    return bank * 100 + number;
}

bool IndexToBankNum(unsigned int index, unsigned char& bank, unsigned char& number) {
    // A list without a selection hands over -1, seen here as a huge index.
    if (index >= 320) return false;
    bank = static_cast<unsigned char>(index < 300 ? index / 100 : 4);
    number = static_cast<unsigned char>(index % 100);
    return true;
}
