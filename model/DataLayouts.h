#pragma once
// Where every field lives in the data of a sound, a multi and a drum map, and in the global
// block. Offsets are byte offsets from the start of the data (or, inside a block, from the start
// of the block). Bytes without a name here are never written singly.

#include <array>

// A field that shares its byte with others. Get takes the field's value out of the byte; Put
// writes a value into the byte and leaves the other bits alone. The byte that Put returns keeps
// bit 7 clear, since every data byte travels in a SysEx message.
struct BitField {
    unsigned char mask;  // bits of the field inside the byte
    int shift;           // position of the field's lowest bit

    constexpr unsigned Get(unsigned char byte) const { return (byte & mask) >> shift; }
    constexpr unsigned char Put(unsigned char byte, unsigned value) const {
        return static_cast<unsigned char>(((byte & ~mask) | ((value << shift) & mask)) & 0x7F);
    }
};

namespace LayoutDetail {
// Offsets of count blocks of the given size laid end to end from first.
template <int count>
constexpr std::array<int, count> Offsets(int first, int stride) {
    std::array<int, count> out{};
    for (int i = 0; i < count; ++i) out[i] = first + stride * i;
    return out;
}
}  // namespace LayoutDetail

namespace OscBlock {
inline constexpr int Size = 16;
inline constexpr int Octave = 1;
inline constexpr int SemiTone = 2;
inline constexpr int Detune = 3;
inline constexpr int PB = 4;
inline constexpr int KeybdTrack = 5;
inline constexpr int FMSrc = 6;
inline constexpr int FMAmount = 7;
inline constexpr int WF = 8;
inline constexpr int PW = 9;
inline constexpr int PWMSource = 10;
inline constexpr int PWM = 11;
inline constexpr int SubFreqDiv = 12;  // oscillators 1 and 2 only
inline constexpr int SubVolume = 13;   // oscillators 1 and 2 only
}  // namespace OscBlock

namespace FilterBlock {
inline constexpr int Size = 20;
inline constexpr int Type = 0;
inline constexpr int Cutoff = 1;
inline constexpr int Res = 3;
inline constexpr int Drive = 4;
inline constexpr int KeybdTrack = 9;
inline constexpr int EnvMod = 10;
inline constexpr int VelMod = 11;
inline constexpr int ModSrc = 12;
inline constexpr int CutOffMod = 13;
inline constexpr int FMSrc = 14;
inline constexpr int FMAmount = 15;
inline constexpr int Pan = 16;
inline constexpr int PanModSrc = 17;
inline constexpr int PanMod = 18;
}  // namespace FilterBlock

namespace LfoBlock {
inline constexpr int Size = 12;
inline constexpr int Waveform = 0;
inline constexpr int Speed = 1;
inline constexpr int Sync = 3;
inline constexpr int Clocked = 4;
inline constexpr int StartPhase = 5;
inline constexpr int Delay = 6;
inline constexpr int Fade = 7;
inline constexpr int KeyTrack = 10;
}  // namespace LfoBlock

namespace EnvelopeBlock {
inline constexpr int Size = 12;
inline constexpr int ModeTrigger = 0;
inline constexpr BitField EnvMode{0x07, 0};  // bits 0-2 of ModeTrigger
inline constexpr BitField Trigger{0xE0, 5};  // bits 5-7 of ModeTrigger
inline constexpr int Attack = 1;
inline constexpr int AttackLev = 2;
inline constexpr int Decay = 3;
inline constexpr int Sustain = 4;
inline constexpr int Decay2 = 5;
inline constexpr int Sustain2 = 6;
inline constexpr int Release = 7;
}  // namespace EnvelopeBlock

namespace ModifierBlock {
inline constexpr int Size = 4;
inline constexpr int Src1 = 0;
inline constexpr int Src2 = 1;
inline constexpr int Operator = 2;
inline constexpr int Constant = 3;
}  // namespace ModifierBlock

namespace ModSlot {
inline constexpr int Size = 3;
inline constexpr int Src = 0;
inline constexpr int Dest = 1;
inline constexpr int Amount = 2;
}  // namespace ModSlot

namespace FxType {
inline constexpr int Bypass = 0;
inline constexpr int Chorus = 1;
inline constexpr int Flanger = 2;
inline constexpr int Phaser = 3;
inline constexpr int Overdrive = 4;
inline constexpr int FiveFX = 5;
inline constexpr int Vocoder = 6;
inline constexpr int Delay = 7;
inline constexpr int Reverb = 8;
inline constexpr int Delay51 = 9;
inline constexpr int ClkDelay51 = 10;
inline constexpr int Fx1Count = 7;   // the first effect takes types 0-6
inline constexpr int Fx2Count = 11;  // the second takes types 0-10
}  // namespace FxType

namespace FxBlock {
inline constexpr int Size = 16;
inline constexpr int Type = 0;  // an FxType
inline constexpr int Mix = 1;
inline constexpr int Params = 2;
inline constexpr int ParamsSize = 14;

// Chorus
inline constexpr int ChoSpeed = 2;
inline constexpr int ChoDepth = 3;
inline constexpr int ChoDelay = 5;
// Flanger
inline constexpr int FlaSpeed = 2;
inline constexpr int FlaDepth = 3;
inline constexpr int FlaFeedback = 6;
inline constexpr int FlaPolarity = 10;
// Phaser
inline constexpr int PhaSpeed = 2;
inline constexpr int PhaDepth = 3;
inline constexpr int PhaFeedback = 6;
inline constexpr int PhaCenter = 7;
inline constexpr int PhaSpacing = 8;
inline constexpr int PhaPolarity = 10;
// Overdrive
inline constexpr int OverDrive = 3;
inline constexpr int OverPostGain = 4;
inline constexpr int OverCutoff = 7;
// FiveFX
inline constexpr int FiveFxSpeed = 2;
inline constexpr int FiveFxDepth = 3;
inline constexpr int FiveFxDelay = 4;
inline constexpr int FiveFxChDelayL = 5;
inline constexpr int FiveFxSmplHold = 6;
inline constexpr int FiveFxOverdrive = 7;
inline constexpr int FiveFxRingModSrc = 8;
inline constexpr int FiveFxRingModLevel = 9;
// Vocoder
inline constexpr int VocBands = 2;
inline constexpr int VocAnalysis = 3;
inline constexpr int VocLoFreq = 4;
inline constexpr int VocHiFreq = 5;
inline constexpr int VocSOffset = 6;
inline constexpr int VocHiOffset = 7;
inline constexpr int VocBandwidth = 8;
inline constexpr int VocResonance = 9;
inline constexpr int VocAttack = 10;
inline constexpr int VocDecay = 11;
inline constexpr int VocLowLevel = 12;
inline constexpr int VocMidBand = 13;
inline constexpr int VocMidLevel = 14;
inline constexpr int VocHiLevel = 15;
// Delay
inline constexpr int DlyTempo = 4;
inline constexpr int DlyLengthTime = 5;
inline constexpr int DlyFeedback = 6;
inline constexpr int DlyCutoff = 7;
inline constexpr int DlyClocked = 9;
inline constexpr int DlyPolarity = 10;
inline constexpr int DlyAutopan = 11;
inline constexpr int DlyLengthClock = 12;
// Reverb
inline constexpr int RevSize = 2;
inline constexpr int RevShape = 3;
inline constexpr int RevDecay = 4;
inline constexpr int RevPreDelay = 5;
inline constexpr int RevLowPass = 7;
inline constexpr int RevHighPass = 8;
inline constexpr int RevDiffusion = 9;
inline constexpr int RevDamping = 10;
// Delay51
inline constexpr int Dly51Delay = 2;
inline constexpr int Dly51Feedback = 3;
inline constexpr int Dly51LFELP = 4;
inline constexpr int Dly51InputHP = 5;
inline constexpr int Dly51DelayML = 6;
inline constexpr int Dly51FSLVol = 7;
inline constexpr int Dly51DelayMR = 8;
inline constexpr int Dly51FSRVol = 9;
inline constexpr int Dly51DelayS2L = 10;
inline constexpr int Dly51CntrSVol = 11;
inline constexpr int Dly51DelayS1L = 12;
inline constexpr int Dly51RearSLVol = 13;
inline constexpr int Dly51DelayS1R = 14;
inline constexpr int Dly51RearSRVol = 15;
// ClkDelay51
inline constexpr int ClkLength = 2;
inline constexpr int ClkFeedback = 3;
inline constexpr int ClkLFELP = 4;
inline constexpr int ClkInputHP = 5;
inline constexpr int ClkDelayML = 6;
inline constexpr int ClkFSLVol = 7;
inline constexpr int ClkDelayMR = 8;
inline constexpr int ClkFSRVol = 9;
inline constexpr int ClkDelayS2L = 10;
inline constexpr int ClkCntrSVol = 11;
inline constexpr int ClkDelayS1L = 12;
inline constexpr int ClkRearSLVol = 13;
inline constexpr int ClkDelayS1R = 14;
inline constexpr int ClkRearSRVol = 15;
}  // namespace FxBlock

namespace ArpBlock {
inline constexpr int Size = 16;
inline constexpr int Mode = 0;
inline constexpr int Pattern = 1;
inline constexpr int MaxNotes = 2;
inline constexpr int Clock = 3;
inline constexpr int Length = 4;
inline constexpr int Octaves = 5;
inline constexpr int Direction = 6;
inline constexpr int Sort = 7;
inline constexpr int VeloMode = 8;
inline constexpr int TFactor = 9;
inline constexpr int SameNoteOverlap = 10;
inline constexpr int PatternReset = 11;
inline constexpr int PatternLen = 12;
inline constexpr int Tempo = 15;
}  // namespace ArpBlock

// Sits right after the ArpBlock. One byte per step in each half.
namespace ArpPatternBlock {
inline constexpr int Size = 32;
inline constexpr int StepCount = 16;
inline constexpr int StepGlideAccent = 0;  // steps 1-16 at +0..+15
inline constexpr int LengthTiming = 16;    // steps 1-16 at +16..+31
inline constexpr BitField Step{0xF0, 4};   // in StepGlideAccent
inline constexpr BitField Glide{0x08, 3};
inline constexpr BitField Accent{0x07, 0};
inline constexpr BitField Length{0xF0, 4};  // in LengthTiming; bit 3 stays zero
// Length as written: the same value, with the unused bit 3 written as zero; a length list
// showing nothing keeps bits 3 to 6 as they were (the step frame then clears bit 3).
inline constexpr BitField LengthClearingBit3{0xF8, 4};
inline constexpr BitField Timing{0x07, 0};
}  // namespace ArpPatternBlock

inline constexpr int ElementNameLength = 16;

// How a dump frames its data: F0 3E 10 <device> <message id>, for a program also <bank>
// <number>, then the data, the checksum and F7.
namespace DumpFrame {
inline constexpr int HeaderSize = 4;  // F0 3E 10 <device>
inline constexpr int ProgramDataOffset = HeaderSize + 3;
inline constexpr int GlobalDataOffset = HeaderSize + 1;
inline constexpr int TrailerSize = 2;  // checksum, F7
constexpr int ProgramDumpSize(int dataSize) {
    return ProgramDataOffset + dataSize + TrailerSize;
}
}  // namespace DumpFrame

namespace SoundData {
inline constexpr int Size = 383;
inline constexpr int DumpSize = DumpFrame::ProgramDumpSize(Size);
inline constexpr std::array<int, 3> Osc = LayoutDetail::Offsets<3>(0, OscBlock::Size);
inline constexpr int Osc23Sync = 49;
inline constexpr int PitchModSrc = 50;
inline constexpr int PitchModAmount = 51;
inline constexpr int Porta = 53;
inline constexpr int PortaMode = 56;
inline constexpr int PortaRate = 57;
inline constexpr int PolyUnison = 58;
inline constexpr BitField PolyMode{0x01, 0};     // bit 0 of PolyUnison
inline constexpr BitField UnisonCount{0xF0, 4};  // bits 4-7 of PolyUnison; bits 1-3 stay zero
inline constexpr int UnisonDetune = 59;
inline constexpr int MixOsc1Level = 61;
inline constexpr int MixOsc1Balance = 62;
inline constexpr int MixOsc2Level = 63;
inline constexpr int MixOsc2Balance = 64;
inline constexpr int MixOsc3Level = 65;
inline constexpr int MixOsc3Balance = 66;
inline constexpr int MixNoiseLevel = 67;
inline constexpr int MixNoiseBalance = 68;
inline constexpr int MixRingLevel = 71;
inline constexpr int MixRingBalance = 72;
inline constexpr int MixSelectF1 = 75;
inline constexpr int MixSelectF2 = 76;
inline constexpr std::array<int, 2> Filter = LayoutDetail::Offsets<2>(77, FilterBlock::Size);
inline constexpr int FltRouting = 117;
inline constexpr int AmpVolume = 121;
inline constexpr int AmpVelocity = 122;
inline constexpr int AmpModSource = 123;
inline constexpr int AmpModAmount = 124;
inline constexpr int Fx1 = 128;  // types 0-6
inline constexpr int Fx2 = 144;  // types 0-10
inline constexpr std::array<int, 3> Lfo = LayoutDetail::Offsets<3>(160, LfoBlock::Size);
inline constexpr int FltEnv = 196;
inline constexpr int AmpEnv = 208;
inline constexpr int Env3 = 220;
inline constexpr int Env4 = 232;
inline constexpr std::array<int, 4> Modifier = LayoutDetail::Offsets<4>(245, ModifierBlock::Size);
inline constexpr std::array<int, 8> FastMod = LayoutDetail::Offsets<8>(261, ModSlot::Size);
inline constexpr std::array<int, 8> StdMod = LayoutDetail::Offsets<8>(285, ModSlot::Size);
inline constexpr int Arp = 311;
inline constexpr int ArpSteps = 327;
inline constexpr int Name = 363;
inline constexpr int NameLength = ElementNameLength;
inline constexpr int Category = 379;
inline constexpr int CategoryLength = 4;
}  // namespace SoundData

namespace MultiPart {
inline constexpr int Size = 22;
inline constexpr int Bank = 0;  // 0-2 sound bank A-C, 4 (BankDrums) a drum map
inline constexpr int Number = 1;
inline constexpr int MidiChn = 2;
inline constexpr int Vol = 3;
inline constexpr int Transp = 4;
inline constexpr int Detune = 5;
inline constexpr int Output = 6;
inline constexpr int Status = 7;
inline constexpr int Pan = 8;
inline constexpr int LowVel = 12;
inline constexpr int HighVel = 13;
inline constexpr int LowKey = 14;
inline constexpr int HighKey = 15;
}  // namespace MultiPart

namespace MultiData {
inline constexpr int Size = 384;
inline constexpr int DumpSize = DumpFrame::ProgramDumpSize(Size);
inline constexpr int MultiVolume = 0;
inline constexpr int MultiControllerW = 1;
inline constexpr int MultiControllerX = 2;
inline constexpr int MultiControllerY = 3;
inline constexpr int MultiControllerZ = 4;
inline constexpr int MultiTempo = 5;
inline constexpr int Name = 16;
inline constexpr int NameLength = ElementNameLength;
inline constexpr int PartCount = 16;
inline constexpr std::array<int, PartCount> Parts =
    LayoutDetail::Offsets<PartCount>(32, MultiPart::Size);
}  // namespace MultiData

namespace DrumInstrument {
inline constexpr int Size = 9;
inline constexpr int Bank = 0;  // sound bank 0-2
inline constexpr int Number = 1;
inline constexpr int Output = 2;
inline constexpr int Pan = 3;
inline constexpr int Key = 4;
inline constexpr int Transpose = 5;
inline constexpr int Vol = 6;
}  // namespace DrumInstrument

namespace DrumMapData {
inline constexpr int Size = 384;
inline constexpr int DumpSize = DumpFrame::ProgramDumpSize(Size);
inline constexpr int InstrumentCount = 32;
inline constexpr std::array<int, InstrumentCount> Instruments =
    LayoutDetail::Offsets<InstrumentCount>(0, DrumInstrument::Size);
inline constexpr int Fx1 = 288;  // types 0-6
inline constexpr int Fx2 = 304;  // types 0-10
inline constexpr int Arp = 320;
inline constexpr int ArpSteps = 336;
inline constexpr int Name = 368;
inline constexpr int NameLength = ElementNameLength;
}  // namespace DrumMapData

// The global block (GlobalParams is the block itself) and its dump.
inline constexpr int GlobalParamsSize = 200;
inline constexpr int GlobalDumpSize =
    DumpFrame::GlobalDataOffset + GlobalParamsSize + DumpFrame::TrailerSize;

// Fields of the global block.
namespace GlobalParamsField {
inline constexpr int LeadByte = 0;
// The value the defaults and every edit of the global controls put into LeadByte.
inline constexpr unsigned char LeadByteValue = 0x31;
inline constexpr int InitInst1Number = 1;
inline constexpr int InitInst2Number = 2;
inline constexpr int InitInst3Number = 3;
inline constexpr int InitInst4Number = 4;
inline constexpr int TuneCents = 5;
inline constexpr int Transpose = 6;  // stored plus 64
inline constexpr int CtrlSend = 7;
inline constexpr int CtrlReceive = 8;
inline constexpr int InitInst1Bank = 9;
inline constexpr int InitInst2Bank = 10;
inline constexpr int InitInst3Bank = 11;
inline constexpr int InitInst4Bank = 12;
inline constexpr int ArpSend = 15;
inline constexpr int ClockSource = 19;
inline constexpr int InitSelect = 20;
inline constexpr int InitMode = 21;
inline constexpr int InitMultiNumber = 22;  // multi number minus 1
inline constexpr int MidiChn = 24;
inline constexpr int SysExDevId = 25;  // the instrument's own setting, not DeviceId
inline constexpr int Local = 26;
inline constexpr int PopupTime = 27;
inline constexpr int LabelTime = 28;
inline constexpr int Contrast = 29;
inline constexpr int OnVelCurve = 30;
inline constexpr int RelVelCurve = 31;
inline constexpr int PressureCurve = 32;
inline constexpr int ExtInputGain = 33;
inline constexpr int FX2Link = 35;
inline constexpr int CtrlW = 53;
inline constexpr int CtrlX = 54;
inline constexpr int CtrlY = 55;
inline constexpr int CtrlZ = 56;
inline constexpr int PgmChgRx = 57;
inline constexpr int MixInSend = 58;
inline constexpr int MixInLevel = 59;
inline constexpr int PedalOffset = 70;
inline constexpr int PedalGain = 71;
inline constexpr int PedalCurve = 72;
inline constexpr int PedalCtrl = 73;
inline constexpr int PgmChgTx = 74;
}  // namespace GlobalParamsField
