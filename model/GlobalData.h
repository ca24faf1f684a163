#pragma once
// The memory image: templates and every stored program, built once at start-up and
// never moved, so pointers to its elements stay valid for the whole run.

#include "model/RavadEElement.h"

constexpr int SoundCount = 400;  // banks A, B, C and the computer-only bank t
constexpr int MultiCount = 200;
constexpr int DrumMapCount = 40;
constexpr int InstrumentSounds = 300;
constexpr int InstrumentMultis = 100;
constexpr int InstrumentDrumMaps = 20;

extern RavadESound* InitSound;
extern RavadEMulti* InitMulti;
extern RavadEDrums* InitDrums;
extern RavadESound* Sounds;    // [SoundCount], index bank * 100 + number
extern RavadEMulti* Multis;    // [MultiCount], index bank * 100 + number
extern RavadEDrums* DrumMaps;  // [DrumMapCount], index bank * 20 + number

// Builds the templates, then Sounds, Multis and DrumMaps in index order.
void ConstructGlobalData();
// Destroys them in reverse order.
void DestroyGlobalData();
