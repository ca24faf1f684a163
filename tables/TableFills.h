#pragma once
// The fill steps of InitValueNameTables, one per group of tables. Each empties its
// tables before filling them.

void FillControllerNames();          // 6
void FillNoteNames();                // 13
void FillModulationNames();          // 8, 9, 10 in this order
void FillModMatrixNames();           // 11 then 12
void FillSlotNames();                // 0, 1, 2, 3
void FillDisplayTimeValues();        // 7
void FillSoundValueTexts();          // 14, 16..21, 23, then 22
void FillSampleVocoderReverbSize();  // 24..27
void FillPreDelayAndDelayTexts();    // 28, 29, 30 (copy of 25), 31
