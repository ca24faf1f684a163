// Field offsets of the program data and the global block, checked against the instrument's
// formats, and the complements: which bytes carry no field.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/DataLayouts.h"

namespace {

// A Field pairs an offset read from the layout headers with the number the format gives. It also
// carries the text printed when the two differ.
struct Field {
    const char* name;
    int actual;
    int expected;
};
// FIELD turns its first argument into text, so a failure names the expression itself, such as
// OscBlock::Size.
#define FIELD(x, v) \
    Field {         \
#x, x, v    \
    }

// Every field is checked even after a mismatch, so one run reports all wrong offsets.
void ExpectFields(const std::vector<Field>& fields) {
    for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;
}

// A Span covers the bytes from first up to, but not including, first + size.
struct Span {
    int first;
    int size;
};

// Marks every span in a block of blockSize bytes; fails on overlap or overflow and returns the
// bytes that no span covers.
std::set<int> Uncovered(int blockSize, const std::vector<Span>& spans) {
    // hits counts how many spans claim each byte: 0 means free, 1 means owned, and 2 or more means
    // an overlap.
    std::vector<int> hits(static_cast<size_t>(blockSize), 0);
    for (const Span& s : spans) {
        for (int i = s.first; i < s.first + s.size; ++i) {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, blockSize) << "span at " << s.first;
            // Bytes outside the block fail the two checks above and are not counted, which keeps
            // the index inside hits.
            if (i >= 0 && i < blockSize) hits[static_cast<size_t>(i)]++;
        }
    }
    std::set<int> free;
    for (int i = 0; i < blockSize; ++i) {
        // A byte claimed twice fails here but still counts as covered, so it is never returned as
        // free.
        EXPECT_LE(hits[static_cast<size_t>(i)], 1) << "byte " << i << " has two fields";
        if (hits[static_cast<size_t>(i)] == 0) free.insert(i);
    }
    return free;
}

// Range adds first through last, inclusive, to more. For example, Range(5, 8, {2, 19}) gives {2,
// 5, 6, 7, 8, 19}.
std::set<int> Range(int first, int last, std::set<int> more = {}) {
    for (int i = first; i <= last; ++i) more.insert(i);
    return more;
}

TEST(LayoutSound, TopLevelFields) {
    using namespace SoundData;
    // The 383 bytes hold spaced blocks: oscillators in 16-byte steps at 0 to 47, filters at 77 to
    // 116, LFOs in 12-byte steps at 160 to 195, 4-byte modifiers at 245 to 260, and 3-byte mod
    // slots at 261 to 308.
    EXPECT_EQ(Size, 383);
    EXPECT_EQ(Osc, (std::array<int, 3>{0, 16, 32}));
    EXPECT_EQ(Filter, (std::array<int, 2>{77, 97}));
    EXPECT_EQ(Lfo, (std::array<int, 3>{160, 172, 184}));
    EXPECT_EQ(Modifier, (std::array<int, 4>{245, 249, 253, 257}));
    EXPECT_EQ(FastMod, (std::array<int, 8>{261, 264, 267, 270, 273, 276, 279, 282}));
    EXPECT_EQ(StdMod, (std::array<int, 8>{285, 288, 291, 294, 297, 300, 303, 306}));
    // Name 363 + 16 = 379, where Category starts, and 379 + 4 = 383 = Size. The category is
    // therefore the last field of the data.
    ExpectFields({
        FIELD(Osc23Sync, 49),       FIELD(PitchModSrc, 50),    FIELD(PitchModAmount, 51),
        FIELD(Porta, 53),           FIELD(PortaMode, 56),      FIELD(PortaRate, 57),
        FIELD(PolyUnison, 58),      FIELD(UnisonDetune, 59),   FIELD(MixOsc1Level, 61),
        FIELD(MixOsc1Balance, 62),  FIELD(MixOsc2Level, 63),   FIELD(MixOsc2Balance, 64),
        FIELD(MixOsc3Level, 65),    FIELD(MixOsc3Balance, 66), FIELD(MixNoiseLevel, 67),
        FIELD(MixNoiseBalance, 68), FIELD(MixRingLevel, 71),   FIELD(MixRingBalance, 72),
        FIELD(MixSelectF1, 75),     FIELD(MixSelectF2, 76),    FIELD(FltRouting, 117),
        FIELD(AmpVolume, 121),      FIELD(AmpVelocity, 122),   FIELD(AmpModSource, 123),
        FIELD(AmpModAmount, 124),   FIELD(Fx1, 128),           FIELD(Fx2, 144),
        FIELD(FltEnv, 196),         FIELD(AmpEnv, 208),        FIELD(Env3, 220),
        FIELD(Env4, 232),           FIELD(Arp, 311),           FIELD(ArpSteps, 327),
        FIELD(Name, 363),           FIELD(NameLength, 16),     FIELD(Category, 379),
        FIELD(CategoryLength, 4),
    });
}

TEST(LayoutSound, FieldsCoverExactlyTheNamedBytes) {
    using namespace SoundData;
    // The spans are every block at its offset with its block size, plus each single-byte field.
    // Whatever no span claims is returned as free.
    std::vector<Span> spans;
    for (int o : Osc) spans.push_back({o, OscBlock::Size});
    for (int f : Filter) spans.push_back({f, FilterBlock::Size});
    for (int l : Lfo) spans.push_back({l, LfoBlock::Size});
    for (int e : {FltEnv, AmpEnv, Env3, Env4}) spans.push_back({e, EnvelopeBlock::Size});
    for (int m : Modifier) spans.push_back({m, ModifierBlock::Size});
    for (int m : FastMod) spans.push_back({m, ModSlot::Size});
    for (int m : StdMod) spans.push_back({m, ModSlot::Size});
    for (int fx : {Fx1, Fx2}) spans.push_back({fx, FxBlock::Size});
    spans.push_back({Arp, ArpBlock::Size});
    spans.push_back({ArpSteps, ArpPatternBlock::Size});
    spans.push_back({Name, NameLength});
    spans.push_back({Category, CategoryLength});
    for (int b : {Osc23Sync,       PitchModSrc,    PitchModAmount, Porta,          PortaMode,
                  PortaRate,       PolyUnison,     UnisonDetune,   MixOsc1Level,   MixOsc1Balance,
                  MixOsc2Level,    MixOsc2Balance, MixOsc3Level,   MixOsc3Balance, MixNoiseLevel,
                  MixNoiseBalance, MixRingLevel,   MixRingBalance, MixSelectF1,    MixSelectF2,
                  FltRouting,      AmpVolume,      AmpVelocity,    AmpModSource,   AmpModAmount})
        spans.push_back({b, 1});
    // Traced from the spans: 48 follows the oscillators (0 to 47). Bytes 52 to 74 are gaps among
    // the single-byte fields. 118 to 120 and 125 to 127 surround FltRouting and the amp bytes. 244
    // follows Env4 (232 to 243). 309 and 310 follow the mod slots, and 359 to 362 lie between the
    // arp pattern's end at 358 and the name at 363.
    const std::set<int> expected = {48,  52,  54,  55,  60,  69,  70,  73,  74,  118, 119,
                                    120, 125, 126, 127, 244, 309, 310, 359, 360, 361, 362};
    EXPECT_EQ(Uncovered(Size, spans), expected);
}

// These offsets are relative to each block's start. The block sizes match the spacing of the
// top-level arrays: 16 for oscillators, 97 - 77 = 20 for filters, 12 for LFOs and envelopes, 4 for
// modifiers and 3 for mod slots.
TEST(LayoutSound, BlockFields) {
    ExpectFields({
        FIELD(OscBlock::Size, 16),
        FIELD(OscBlock::Octave, 1),
        FIELD(OscBlock::SemiTone, 2),
        FIELD(OscBlock::Detune, 3),
        FIELD(OscBlock::PB, 4),
        FIELD(OscBlock::KeybdTrack, 5),
        FIELD(OscBlock::FMSrc, 6),
        FIELD(OscBlock::FMAmount, 7),
        FIELD(OscBlock::WF, 8),
        FIELD(OscBlock::PW, 9),
        FIELD(OscBlock::PWMSource, 10),
        FIELD(OscBlock::PWM, 11),
        FIELD(OscBlock::SubFreqDiv, 12),
        FIELD(OscBlock::SubVolume, 13),
        FIELD(FilterBlock::Size, 20),
        FIELD(FilterBlock::Type, 0),
        FIELD(FilterBlock::Cutoff, 1),
        FIELD(FilterBlock::Res, 3),
        FIELD(FilterBlock::Drive, 4),
        FIELD(FilterBlock::KeybdTrack, 9),
        FIELD(FilterBlock::EnvMod, 10),
        FIELD(FilterBlock::VelMod, 11),
        FIELD(FilterBlock::ModSrc, 12),
        FIELD(FilterBlock::CutOffMod, 13),
        FIELD(FilterBlock::FMSrc, 14),
        FIELD(FilterBlock::FMAmount, 15),
        FIELD(FilterBlock::Pan, 16),
        FIELD(FilterBlock::PanModSrc, 17),
        FIELD(FilterBlock::PanMod, 18),
        FIELD(LfoBlock::Size, 12),
        FIELD(LfoBlock::Waveform, 0),
        FIELD(LfoBlock::Speed, 1),
        FIELD(LfoBlock::Sync, 3),
        FIELD(LfoBlock::Clocked, 4),
        FIELD(LfoBlock::StartPhase, 5),
        FIELD(LfoBlock::Delay, 6),
        FIELD(LfoBlock::Fade, 7),
        FIELD(LfoBlock::KeyTrack, 10),
        FIELD(EnvelopeBlock::Size, 12),
        FIELD(EnvelopeBlock::ModeTrigger, 0),
        FIELD(EnvelopeBlock::Attack, 1),
        FIELD(EnvelopeBlock::AttackLev, 2),
        FIELD(EnvelopeBlock::Decay, 3),
        FIELD(EnvelopeBlock::Sustain, 4),
        FIELD(EnvelopeBlock::Decay2, 5),
        FIELD(EnvelopeBlock::Sustain2, 6),
        FIELD(EnvelopeBlock::Release, 7),
        FIELD(ModifierBlock::Size, 4),
        FIELD(ModifierBlock::Src1, 0),
        FIELD(ModifierBlock::Src2, 1),
        FIELD(ModifierBlock::Operator, 2),
        FIELD(ModifierBlock::Constant, 3),
        FIELD(ModSlot::Size, 3),
        FIELD(ModSlot::Src, 0),
        FIELD(ModSlot::Dest, 1),
        FIELD(ModSlot::Amount, 2),
    });
}

TEST(LayoutSound, BlockComplements) {
    using namespace OscBlock;
    // Octave starts at 1, so byte 0 carries no field; bytes 14 and 15 follow SubVolume at 13.
    EXPECT_EQ(Uncovered(OscBlock::Size, {{Octave, 1},
                                         {SemiTone, 1},
                                         {Detune, 1},
                                         {PB, 1},
                                         {KeybdTrack, 1},
                                         {FMSrc, 1},
                                         {FMAmount, 1},
                                         {WF, 1},
                                         {PW, 1},
                                         {PWMSource, 1},
                                         {PWM, 1},
                                         {SubFreqDiv, 1},
                                         {SubVolume, 1}}),
              (std::set<int>{0, 14, 15}));
    {
        using namespace FilterBlock;
        // Filter byte 2 lies between Cutoff and Res, 5 to 8 between Drive and KeybdTrack, and 19
        // after PanMod. KeybdTrack, FMSrc and FMAmount are written with FilterBlock:: because
        // OscBlock's names of the same spelling are also in scope.
        EXPECT_EQ(Uncovered(FilterBlock::Size, {{Type, 1},
                                                {Cutoff, 1},
                                                {Res, 1},
                                                {Drive, 1},
                                                {FilterBlock::KeybdTrack, 1},
                                                {EnvMod, 1},
                                                {VelMod, 1},
                                                {ModSrc, 1},
                                                {CutOffMod, 1},
                                                {FilterBlock::FMSrc, 1},
                                                {FilterBlock::FMAmount, 1},
                                                {Pan, 1},
                                                {PanModSrc, 1},
                                                {PanMod, 1}}),
                  Range(5, 8, {2, 19}));
    }
    {
        using namespace LfoBlock;
        // LFO byte 2 lies between Speed and Sync, 8 and 9 between Fade and KeyTrack, and 11 after
        // KeyTrack.
        EXPECT_EQ(Uncovered(LfoBlock::Size, {{Waveform, 1},
                                             {Speed, 1},
                                             {Sync, 1},
                                             {Clocked, 1},
                                             {StartPhase, 1},
                                             {Delay, 1},
                                             {Fade, 1},
                                             {KeyTrack, 1}}),
                  (std::set<int>{2, 8, 9, 11}));
    }
    {
        using namespace EnvelopeBlock;
        // Release at 7 is the last envelope field, which leaves 8 to 11 of the 12-byte block free.
        EXPECT_EQ(Uncovered(EnvelopeBlock::Size, {{ModeTrigger, 1},
                                                  {Attack, 1},
                                                  {AttackLev, 1},
                                                  {EnvelopeBlock::Decay, 1},
                                                  {Sustain, 1},
                                                  {Decay2, 1},
                                                  {Sustain2, 1},
                                                  {Release, 1}}),
                  Range(8, 11));
    }
    {
        using namespace ArpBlock;
        // Only 13 and 14 are free, between PatternLen at 12 and Tempo at 15.
        EXPECT_EQ(Uncovered(ArpBlock::Size, {{Mode, 1},
                                             {Pattern, 1},
                                             {MaxNotes, 1},
                                             {Clock, 1},
                                             {Length, 1},
                                             {Octaves, 1},
                                             {Direction, 1},
                                             {Sort, 1},
                                             {VeloMode, 1},
                                             {TFactor, 1},
                                             {SameNoteOverlap, 1},
                                             {PatternReset, 1},
                                             {PatternLen, 1},
                                             {Tempo, 1}}),
                  (std::set<int>{13, 14}));
    }
}

TEST(LayoutShared, ArpBlocks) {
    // The 32-byte pattern block holds 16 step bytes from offset 0, then 16 length-and-timing bytes
    // from offset 16, one of each per step.
    ExpectFields({
        FIELD(ArpBlock::Size, 16),
        FIELD(ArpBlock::Mode, 0),
        FIELD(ArpBlock::Pattern, 1),
        FIELD(ArpBlock::MaxNotes, 2),
        FIELD(ArpBlock::Clock, 3),
        FIELD(ArpBlock::Length, 4),
        FIELD(ArpBlock::Octaves, 5),
        FIELD(ArpBlock::Direction, 6),
        FIELD(ArpBlock::Sort, 7),
        FIELD(ArpBlock::VeloMode, 8),
        FIELD(ArpBlock::TFactor, 9),
        FIELD(ArpBlock::SameNoteOverlap, 10),
        FIELD(ArpBlock::PatternReset, 11),
        FIELD(ArpBlock::PatternLen, 12),
        FIELD(ArpBlock::Tempo, 15),
        FIELD(ArpPatternBlock::Size, 32),
        FIELD(ArpPatternBlock::StepCount, 16),
        FIELD(ArpPatternBlock::StepGlideAccent, 0),
        FIELD(ArpPatternBlock::LengthTiming, 16),
    });
    // The pattern follows the settings directly in both kinds of program.
    EXPECT_EQ(SoundData::ArpSteps, SoundData::Arp + ArpBlock::Size);
    // For a sound, 311 + 16 = 327; for a drum map, 320 + 16 = 336.
    EXPECT_EQ(DrumMapData::ArpSteps, DrumMapData::Arp + ArpBlock::Size);
}

TEST(LayoutShared, FxTypesAndParameterBytes) {
    // Fx1Count and Fx2Count equal the number of codes from 0 to 6 and from 0 to 10. The parameters
    // fill offsets 2 to 15 of the 16-byte block, after Type and Mix.
    ExpectFields({
        FIELD(FxType::Bypass, 0),
        FIELD(FxType::Chorus, 1),
        FIELD(FxType::Flanger, 2),
        FIELD(FxType::Phaser, 3),
        FIELD(FxType::Overdrive, 4),
        FIELD(FxType::FiveFX, 5),
        FIELD(FxType::Vocoder, 6),
        FIELD(FxType::Delay, 7),
        FIELD(FxType::Reverb, 8),
        FIELD(FxType::Delay51, 9),
        FIELD(FxType::ClkDelay51, 10),
        FIELD(FxType::Fx1Count, 7),
        FIELD(FxType::Fx2Count, 11),
        FIELD(FxBlock::Size, 16),
        FIELD(FxBlock::Type, 0),
        FIELD(FxBlock::Mix, 1),
        FIELD(FxBlock::Params, 2),
        FIELD(FxBlock::ParamsSize, 14),
    });

    using namespace FxBlock;
    struct TypeParams {
        const char* type;
        std::vector<int> actual;
        std::vector<int> expected;
    };
    // Each type's offsets are relative to the block start and lie within 2 to 15. Vocoder and both
    // 5.1 delays use all fourteen bytes. Overdrive starts at 3 and Delay at 4.
    const std::vector<TypeParams> table = {
        {"Chorus", {ChoSpeed, ChoDepth, ChoDelay}, {2, 3, 5}},
        {"Flanger", {FlaSpeed, FlaDepth, FlaFeedback, FlaPolarity}, {2, 3, 6, 10}},
        {"Phaser",
         {PhaSpeed, PhaDepth, PhaFeedback, PhaCenter, PhaSpacing, PhaPolarity},
         {2, 3, 6, 7, 8, 10}},
        {"Overdrive", {OverDrive, OverPostGain, OverCutoff}, {3, 4, 7}},
        {"FiveFX",
         {FiveFxSpeed, FiveFxDepth, FiveFxDelay, FiveFxChDelayL, FiveFxSmplHold, FiveFxOverdrive,
          FiveFxRingModSrc, FiveFxRingModLevel},
         {2, 3, 4, 5, 6, 7, 8, 9}},
        {"Vocoder",
         {VocBands, VocAnalysis, VocLoFreq, VocHiFreq, VocSOffset, VocHiOffset, VocBandwidth,
          VocResonance, VocAttack, VocDecay, VocLowLevel, VocMidBand, VocMidLevel, VocHiLevel},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"Delay",
         {DlyTempo, DlyLengthTime, DlyFeedback, DlyCutoff, DlyClocked, DlyPolarity, DlyAutopan,
          DlyLengthClock},
         {4, 5, 6, 7, 9, 10, 11, 12}},
        {"Reverb",
         {RevSize, RevShape, RevDecay, RevPreDelay, RevLowPass, RevHighPass, RevDiffusion,
          RevDamping},
         {2, 3, 4, 5, 7, 8, 9, 10}},
        {"Delay51",
         {Dly51Delay, Dly51Feedback, Dly51LFELP, Dly51InputHP, Dly51DelayML, Dly51FSLVol,
          Dly51DelayMR, Dly51FSRVol, Dly51DelayS2L, Dly51CntrSVol, Dly51DelayS1L, Dly51RearSLVol,
          Dly51DelayS1R, Dly51RearSRVol},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"ClkDelay51",
         {ClkLength, ClkFeedback, ClkLFELP, ClkInputHP, ClkDelayML, ClkFSLVol, ClkDelayMR,
          ClkFSRVol, ClkDelayS2L, ClkCntrSVol, ClkDelayS1L, ClkRearSLVol, ClkDelayS1R,
          ClkRearSRVol},
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // Each type's vectors are compared as a whole, so one wrong offset fails that type and prints
    // its name.
    for (const TypeParams& t : table) EXPECT_EQ(t.actual, t.expected) << t.type;
}

TEST(LayoutMulti, Fields) {
    using namespace MultiData;
    ExpectFields({
        FIELD(Size, 384),
        FIELD(MultiVolume, 0),
        FIELD(MultiControllerW, 1),
        FIELD(MultiControllerX, 2),
        FIELD(MultiControllerY, 3),
        FIELD(MultiControllerZ, 4),
        FIELD(MultiTempo, 5),
        FIELD(Name, 16),
        FIELD(NameLength, 16),
        FIELD(PartCount, 16),
        FIELD(MultiPart::Size, 22),
        FIELD(MultiPart::Bank, 0),
        FIELD(MultiPart::Number, 1),
        FIELD(MultiPart::MidiChn, 2),
        FIELD(MultiPart::Vol, 3),
        FIELD(MultiPart::Transp, 4),
        FIELD(MultiPart::Detune, 5),
        FIELD(MultiPart::Output, 6),
        FIELD(MultiPart::Status, 7),
        FIELD(MultiPart::Pan, 8),
        FIELD(MultiPart::LowVel, 12),
        FIELD(MultiPart::HighVel, 13),
        FIELD(MultiPart::LowKey, 14),
        FIELD(MultiPart::HighKey, 15),
    });
    // The parts are 22 bytes apart, starting at 32. Then 362 + 22 = 384 = Size, so the part blocks
    // run to the end of the data.
    for (int i = 0; i < PartCount; ++i) EXPECT_EQ(Parts[i], 32 + 22 * i) << "part " << i + 1;
    // Part 16 ends the data; its program reference is bytes 362 and 363.
    EXPECT_EQ(Parts[15] + MultiPart::Bank, 362);
    EXPECT_EQ(Parts[15] + MultiPart::Number, 363);
    EXPECT_EQ(Parts[15] + MultiPart::Size, Size);

    // The top-level fields take bytes 0 to 5, the name 16 to 31 and the parts 32 to 383, which
    // leaves 6 to 15 free.
    std::vector<Span> spans = {{MultiVolume, 1},      {MultiControllerW, 1}, {MultiControllerX, 1},
                               {MultiControllerY, 1}, {MultiControllerZ, 1}, {MultiTempo, 1},
                               {Name, NameLength}};
    for (int p : Parts) spans.push_back({p, MultiPart::Size});
    EXPECT_EQ(Uncovered(Size, spans), Range(6, 15));

    using namespace MultiPart;
    // Inside a part, bytes 9 to 11 lie between Pan and LowVel, and 16 to 21 follow HighKey.
    EXPECT_EQ(Uncovered(MultiPart::Size, {{Bank, 1},
                                          {Number, 1},
                                          {MidiChn, 1},
                                          {Vol, 1},
                                          {Transp, 1},
                                          {Detune, 1},
                                          {Output, 1},
                                          {Status, 1},
                                          {Pan, 1},
                                          {LowVel, 1},
                                          {HighVel, 1},
                                          {LowKey, 1},
                                          {HighKey, 1}}),
              Range(16, 21, Range(9, 11)));
}

TEST(LayoutDrums, Fields) {
    using namespace DrumMapData;
    ExpectFields({
        FIELD(Size, 384),
        FIELD(InstrumentCount, 32),
        FIELD(Fx1, 288),
        FIELD(Fx2, 304),
        FIELD(Arp, 320),
        FIELD(ArpSteps, 336),
        FIELD(Name, 368),
        FIELD(NameLength, 16),
        FIELD(DrumInstrument::Size, 9),
        FIELD(DrumInstrument::Bank, 0),
        FIELD(DrumInstrument::Number, 1),
        FIELD(DrumInstrument::Output, 2),
        FIELD(DrumInstrument::Pan, 3),
        FIELD(DrumInstrument::Key, 4),
        FIELD(DrumInstrument::Transpose, 5),
        FIELD(DrumInstrument::Vol, 6),
    });
    // The instruments are 9 bytes apart from 0. Instrument 32 starts at 31 * 9 = 279, and 279 + 9
    // = 288, which is Fx1.
    for (int i = 0; i < InstrumentCount; ++i)
        EXPECT_EQ(Instruments[i], 9 * i) << "instrument " << i + 1;
    // Instrument 32 is bytes 279 to 287, right before the first effect.
    EXPECT_EQ(Instruments[31], 279);
    EXPECT_EQ(Instruments[31] + DrumInstrument::Size, Fx1);

    // Fx1 spans 288 to 303, Fx2 304 to 319, Arp 320 to 335, ArpSteps 336 to 367 and Name 368 to
    // 383. Together with the instruments, no byte of the 384 is left.
    std::vector<Span> spans = {{Fx1, FxBlock::Size},
                               {Fx2, FxBlock::Size},
                               {Arp, ArpBlock::Size},
                               {ArpSteps, ArpPatternBlock::Size},
                               {Name, NameLength}};
    for (int i : Instruments) spans.push_back({i, DrumInstrument::Size});
    EXPECT_TRUE(Uncovered(Size, spans).empty());

    using namespace DrumInstrument;
    // Vol at 6 is the last instrument field, which leaves 7 and 8 free.
    EXPECT_EQ(
        Uncovered(
            DrumInstrument::Size,
            {{Bank, 1}, {Number, 1}, {Output, 1}, {Pan, 1}, {Key, 1}, {Transpose, 1}, {Vol, 1}}),
        (std::set<int>{7, 8}));
}

TEST(LayoutBitFields, PolyUnison) {
    using SoundData::PolyMode;
    using SoundData::UnisonCount;
    // PolyMode puts 1 into bit 0, and UnisonCount puts 5 from bit 4, giving 0x50. Together that is
    // 0x01 | 0x50 = 0x51.
    unsigned char b = 0;
    b = PolyMode.Put(b, 1);
    b = UnisonCount.Put(b, 5);
    EXPECT_EQ(b, 0x51);
    EXPECT_EQ(PolyMode.Get(b), 1u);
    EXPECT_EQ(UnisonCount.Get(b), 5u);
    // Writing one field keeps the other, and bits 1-3 are not part of either.
    EXPECT_EQ(UnisonCount.Put(0x01, 0), 0x01);
    EXPECT_EQ(PolyMode.Put(0x30, 0), 0x30);
    // 0x0E sets only bits 1 to 3, so both fields read 0.
    EXPECT_EQ(PolyMode.Get(0x0E), 0u);
    EXPECT_EQ(UnisonCount.Get(0x0E), 0u);
}

TEST(LayoutBitFields, EnvelopeModeTrigger) {
    using EnvelopeBlock::EnvMode;
    using EnvelopeBlock::Trigger;
    // 0x64 sets bits 6, 5 and 2. EnvMode reads the low bits as binary 100 = 4, and Trigger reads
    // from bit 5 as 3. The byte 0x40 sets bit 6 alone, so Trigger reads 2.
    EXPECT_EQ(EnvMode.Get(0x64), 4u);
    EXPECT_EQ(Trigger.Get(0x64), 3u);
    EXPECT_EQ(Trigger.Get(0x40), 2u);  // the built-in default byte 64
    // EnvMode 4 plus Trigger 1 shifted to bit 5 gives 0x04 | 0x20 = 0x24.
    EXPECT_EQ(Trigger.Put(EnvMode.Put(0, 4), 1), 0x24);
    EXPECT_EQ(EnvMode.Get(0x18), 0u);  // bits 3-4 belong to neither
    EXPECT_EQ(Trigger.Get(0x18), 0u);
    // Received data may carry bit 7; what is written never does.
    EXPECT_EQ(Trigger.Get(0xE5), 7u);
    EXPECT_EQ(EnvMode.Get(0xE5), 5u);
    EXPECT_EQ(Trigger.Put(0x05, 7), 0x65);
}

TEST(LayoutBitFields, ArpPatternSteps) {
    using namespace ArpPatternBlock;
    // Step 6 from bit 4 gives 0x60, Glide at bit 3 gives 0x08, and Accent 5 in the low three bits
    // gives 0x05. Together they make 0x6D.
    unsigned char sga = Accent.Put(Glide.Put(Step.Put(0, 6), 1), 5);
    EXPECT_EQ(sga, 0x6D);
    EXPECT_EQ(Step.Get(sga), 6u);
    EXPECT_EQ(Glide.Get(sga), 1u);
    EXPECT_EQ(Accent.Get(sga), 5u);
    // Length 3 from bit 4 gives 0x30, and Timing 7 in the low three bits gives 0x07. Together they
    // make 0x37.
    unsigned char lt = Timing.Put(Length.Put(0, 3), 7);
    EXPECT_EQ(lt, 0x37);
    EXPECT_EQ(Length.Get(lt), 3u);
    EXPECT_EQ(Timing.Get(lt), 7u);
    EXPECT_EQ(Timing.Get(0x08), 0u);  // bit 3 of LengthTiming is not a field
    EXPECT_EQ(Length.Get(0x08), 0u);
    // Step and Length start at bit 4, where 15 unmasked would reach 0xF0. Results below 0x80 for
    // every value up to 15 show that Put cuts the value to the field's width.
    for (unsigned v = 0; v < 16; ++v) {
        EXPECT_LT(Step.Put(0x0F, v), 0x80);
        EXPECT_LT(Length.Put(0x07, v), 0x80);
    }
}

TEST(LayoutGlobal, FieldOffsets) {
    using namespace GlobalParamsField;
    // These are the global block's byte offsets. Bytes 13, 14, 16 to 18, 23, 34, 36 to 52 and 60
    // to 69 hold none of the fields listed.
    ExpectFields({
        FIELD(LeadByte, 0),        FIELD(InitInst1Number, 1), FIELD(InitInst2Number, 2),
        FIELD(InitInst3Number, 3), FIELD(InitInst4Number, 4), FIELD(TuneCents, 5),
        FIELD(Transpose, 6),       FIELD(CtrlSend, 7),        FIELD(CtrlReceive, 8),
        FIELD(InitInst1Bank, 9),   FIELD(InitInst2Bank, 10),  FIELD(InitInst3Bank, 11),
        FIELD(InitInst4Bank, 12),  FIELD(ArpSend, 15),        FIELD(ClockSource, 19),
        FIELD(InitSelect, 20),     FIELD(InitMode, 21),       FIELD(InitMultiNumber, 22),
        FIELD(MidiChn, 24),        FIELD(SysExDevId, 25),     FIELD(Local, 26),
        FIELD(PopupTime, 27),      FIELD(LabelTime, 28),      FIELD(Contrast, 29),
        FIELD(OnVelCurve, 30),     FIELD(RelVelCurve, 31),    FIELD(PressureCurve, 32),
        FIELD(ExtInputGain, 33),   FIELD(FX2Link, 35),        FIELD(CtrlW, 53),
        FIELD(CtrlX, 54),          FIELD(CtrlY, 55),          FIELD(CtrlZ, 56),
        FIELD(PgmChgRx, 57),       FIELD(MixInSend, 58),      FIELD(MixInLevel, 59),
        FIELD(PedalOffset, 70),    FIELD(PedalGain, 71),      FIELD(PedalCurve, 72),
        FIELD(PedalCtrl, 73),      FIELD(PgmChgTx, 74),
    });
}

}  // namespace
