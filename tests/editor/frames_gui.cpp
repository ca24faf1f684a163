// The sound section frames and the effect frames over their byte blocks: every control's
// byte and encoding (walking each frame's table), bytes no control shows, and the special
// cases of octaves, LFO speeds, sub-oscillators and the modifier's operator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSet>
#include <QSpinBox>
#include <array>

#include "editor/FXClkDelay51.h"
#include "editor/FXDelay51.h"
#include "editor/FXReverb.h"
#include "editor/ravadEFastMod.h"
#include "editor/ravadEFilterLine.h"
#include "editor/ravadELFOLine.h"
#include "editor/ravadEModifier.h"
#include "editor/ravadEOsc.h"
#include "editor/ravadEStdMod.h"
#include "model/DataLayouts.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "tests/editor/BindingChecks.h"

using editor_test::Bytes;
using editor_test::Pattern;

namespace {

// Each test builds the global data and fills the value name tables before its body runs. The table
// builders below call Items on those tables, so the tables must be filled before they are built.
// TearDown destroys the global data, so every test starts from freshly built data.
class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructGlobalData();
        InitValueNameTables();
    }
    void TearDown() override { DestroyGlobalData(); }
};

// Finds a descendant widget of type W by object name; Qt's findChild searches the whole subtree.
// If it is missing or of another type, a non-fatal failure names it and the pointer is returned as
// found.
template <class W>
W* Control(QWidget& frame, const char* name) {
    W* w = frame.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Refresh then collect of block through a frame.
template <class Frame>
Bytes RoundTrip(Frame& frame, const Bytes& block) {
    frame.SetData(block.data());
    // The output starts as a copy of the input, so any byte that GetData does not write comes back
    // exactly as it went in. KeepsBytes relies on that.
    Bytes out = block;
    frame.GetData(out.data());
    return out;
}

// Bytes at the given offsets survive any block, in range or not.
template <class Frame>
void KeepsBytes(Frame& frame, int size, std::initializer_list<int> kept) {
    // Four blocks per frame: Pattern blocks for seeds 0 and 1, then every byte at 127 and every
    // byte at 0. The extremes fall outside many control ranges, for example 1..32 for
    // udSubFreqDiv.
    for (int seed = 0; seed < 4; ++seed) {
        Bytes block = Pattern(size, seed);
        // Seed 2 overwrites the pattern with the top of the 7-bit range and seed 3 with the
        // bottom. Listed offsets must still come back unchanged even when the controls around them
        // had to clamp.
        if (seed == 2) block.assign(static_cast<size_t>(size), 127);
        if (seed == 3) block.assign(static_cast<size_t>(size), 0);
        const Bytes out = RoundTrip(frame, block);
        for (int at : kept)
            EXPECT_EQ(out[static_cast<size_t>(at)], block[static_cast<size_t>(at)])
                << "byte " << at;
        // Whatever the input, every byte GetData leaves in the block must stay within 0..127.
        for (unsigned char b : out) EXPECT_LE(b, 127);
    }
}

using tolvar_ui::BoundControl;
using namespace tolvar_model;

// A list over a whole table of texts (the binder offers at most 128 items).
int Items(const ValueNameTable& table) {
    // A byte holds 128 values, so a longer table is cut to 128 items. For example, PanValues has
    // 129 entries (checked below), so the pan list offers 128.
    return static_cast<int>(std::min<size_t>(table.size(), 128));
}

// Each frame's bytes, written out from the block layouts independently of the frames' code.
// The octave, the LFO speed and the modifier's typed operator have tests of their own.
std::vector<BoundControl> OscTable() {
    // Plus64Field stores the shown value plus 64. For example, semitone byte 52 shows -12. The
    // sub-oscillator rows at offsets 12 and 13 apply only to an oscillator built with
    // InitLists(true). Offsets 0, 14 and 15 have no control here.
    return {{"udSemiTone", Plus64Field(2, -12, 12), nullptr, {}, {}},
            {"udDetune", Plus64Field(3, -64, 63), nullptr, {}, {}},
            {"udPB", Plus64Field(4, -24, 24), nullptr, {}, {}},
            {"cbKeybdTrack", IndexField(5, Items(PercentValues)), nullptr, {}, {}},
            {"cbFMSrc", IndexField(6, Items(FMSourceNames)), nullptr, {}, {}},
            {"udFMAmount", ValueField(7, 0, 127), nullptr, {}, {}},
            {"cbWF", IndexField(8, 7), nullptr, {}, {}},
            {"udPW", ValueField(9, 0, 127), nullptr, {}, {}},
            {"cbPWMSource", IndexField(10, Items(ModSourceNames)), nullptr, {}, {}},
            {"udPWM", Plus64Field(11, -64, 63), nullptr, {}, {}},
            {"udSubFreqDiv", ValueField(12, 1, 32), nullptr, {}, {}},
            {"udSubVolume", ValueField(13, 0, 127), nullptr, {}, {}}};
}
// Offsets 2, 5, 6, 7, 8 and 19 are absent; BytesNoControlShowsAreKept expects them to come back
// unchanged. Filter type offers 11 items.
std::vector<BoundControl> FilterTable() {
    return {{"cbType", IndexField(0, 11), nullptr, {}, {}},
            {"udCutoff", ValueField(1, 0, 127), nullptr, {}, {}},
            {"udRes", ValueField(3, 0, 127), nullptr, {}, {}},
            {"udDrive", ValueField(4, 0, 127), nullptr, {}, {}},
            {"cbKeybdTrack", IndexField(9, Items(PercentValues)), nullptr, {}, {}},
            {"udEnvMod", Plus64Field(10, -64, 63), nullptr, {}, {}},
            {"udVelMod", Plus64Field(11, -64, 63), nullptr, {}, {}},
            {"cbModSrc", IndexField(12, Items(ModSourceNames)), nullptr, {}, {}},
            {"udCutOffMod", Plus64Field(13, -64, 63), nullptr, {}, {}},
            {"cbFMSrc", IndexField(14, Items(FMSourceNames)), nullptr, {}, {}},
            {"udFMAmount", Plus64Field(15, -64, 63), nullptr, {}, {}},
            {"cbPan", IndexField(16, Items(PanValues)), nullptr, {}, {}},
            {"cbPanModSrc", IndexField(17, Items(ModSourceNames)), nullptr, {}, {}},
            {"udPanMod", Plus64Field(18, -64, 63), nullptr, {}, {}}};
}
// FlagField shows any non-zero byte as checked and writes 1. Offsets 2, 8, 9 and 11 have no row
// and are expected to be kept.
std::vector<BoundControl> LfoTable() {
    return {{"cbWaveform", IndexField(0, 6), nullptr, {}, {}},
            {"cbSync", FlagField(3), nullptr, {}, {}},
            {"cbClocked", FlagField(4), nullptr, {}, {}},
            {"cbStartPhase", IndexField(5, Items(LfoPhaseValues)), nullptr, {}, {}},
            {"udDelay", ValueField(6, 0, 127), nullptr, {}, {}},
            {"udFade", Plus64Field(7, -64, 63), nullptr, {}, {}},
            {"udKeyTrack", Plus64Field(10, -64, 63), nullptr, {}, {}}};
}
// Both sources use the same matrix source table. The operator row offers 8 items, and its
// typed-text behaviour is tested separately.
std::vector<BoundControl> ModifierTable() {
    return {{"cbSrc1", IndexField(0, Items(ModMatrixSourceNames)), nullptr, {}, {}},
            {"cbSrc2", IndexField(1, Items(ModMatrixSourceNames)), nullptr, {}, {}},
            {"cbOperator", IndexField(2, 8), nullptr, {}, {}},
            {"udConstant", Plus64Field(3, -64, 63), nullptr, {}, {}}};
}
// The fast and standard modulation slots share this three-byte layout and differ only in the
// source and destination tables passed in.
std::vector<BoundControl> ModSlotTable(const ValueNameTable& sources,
                                       const ValueNameTable& destinations) {
    return {{"cbSrc", IndexField(0, Items(sources)), nullptr, {}, {}},
            {"cbDest", IndexField(1, Items(destinations)), nullptr, {}, {}},
            {"udAmount", Plus64Field(2, -64, 63), nullptr, {}, {}}};
}
// The effect frames count their bytes from the first parameter byte of the effect block.
std::vector<BoundControl> ReverbTable() {
    // Byte 4 and bytes 9..13 of the effect parameters have no reverb row and are expected to be
    // kept.
    return {{"cbFxRevSize", IndexField(0, Items(ReverbSizeValues)), nullptr, {}, {}},
            {"udFxRevShape", ValueField(1, 0, 127), nullptr, {}, {}},
            {"udFxRevDecay", ValueField(2, 0, 127), nullptr, {}, {}},
            {"cbFxRevPreDelay", IndexField(3, Items(ReverbPreDelayValues)), nullptr, {}, {}},
            {"udFxRevLowPass", ValueField(5, 0, 127), nullptr, {}, {}},
            {"udFxRevHighPass", ValueField(6, 0, 127), nullptr, {}, {}},
            {"udFxRevDiffusion", ValueField(7, 0, 127), nullptr, {}, {}},
            {"udFxRevDamping", ValueField(8, 0, 127), nullptr, {}, {}}};
}
// Bytes 4..13 alternate between a tap list and a volume. All five tap lists share the size of
// Delay51TapValues.
std::vector<BoundControl> Delay51Table() {
    const int taps = Items(Delay51TapValues);
    return {{"cbFxDly51Delay", IndexField(0, Items(DelayTimeValues)), nullptr, {}, {}},
            {"cbFxDly51Feedback", IndexField(1, Items(FeedbackValues)), nullptr, {}, {}},
            {"cbFxDly51LFELP", IndexField(2, Items(Delay51FilterValues)), nullptr, {}, {}},
            {"cbFxDly51InputHP", IndexField(3, Items(Delay51FilterValues)), nullptr, {}, {}},
            {"cbFxDly51DelayML", IndexField(4, taps), nullptr, {}, {}},
            {"udFxDly51FSLVol", ValueField(5, 0, 127), nullptr, {}, {}},
            {"cbFxDly51DelayMR", IndexField(6, taps), nullptr, {}, {}},
            {"udFxDly51FSRVol", ValueField(7, 0, 127), nullptr, {}, {}},
            {"cbFxDly51DelayS2L", IndexField(8, taps), nullptr, {}, {}},
            {"udFxDly51CntrSVol", ValueField(9, 0, 127), nullptr, {}, {}},
            {"cbFxDly51DelayS1L", IndexField(10, taps), nullptr, {}, {}},
            {"udFxDly51RearSLVol", ValueField(11, 0, 127), nullptr, {}, {}},
            {"cbFxDly51DelayS1R", IndexField(12, taps), nullptr, {}, {}},
            {"udFxDly51RearSRVol", ValueField(13, 0, 127), nullptr, {}, {}}};
}
// Matches Delay51Table row for row, except byte 0, which is read through DelayClockValues instead
// of DelayTimeValues.
std::vector<BoundControl> ClkDelay51Table() {
    const int taps = Items(Delay51TapValues);
    return {{"cbFxClkLength", IndexField(0, Items(DelayClockValues)), nullptr, {}, {}},
            {"cbFxClkFeedback", IndexField(1, Items(FeedbackValues)), nullptr, {}, {}},
            {"cbFxClkLFELP", IndexField(2, Items(Delay51FilterValues)), nullptr, {}, {}},
            {"cbFxClkInputHP", IndexField(3, Items(Delay51FilterValues)), nullptr, {}, {}},
            {"cbFxClkDelayML", IndexField(4, taps), nullptr, {}, {}},
            {"udFxClkFSLVol", ValueField(5, 0, 127), nullptr, {}, {}},
            {"cbFxClkDelayMR", IndexField(6, taps), nullptr, {}, {}},
            {"udFxClkFSRVol", ValueField(7, 0, 127), nullptr, {}, {}},
            {"cbFxClkDelayS2L", IndexField(8, taps), nullptr, {}, {}},
            {"udFxClkCntrSVol", ValueField(9, 0, 127), nullptr, {}, {}},
            {"cbFxClkDelayS1L", IndexField(10, taps), nullptr, {}, {}},
            {"udFxClkRearSLVol", ValueField(11, 0, 127), nullptr, {}, {}},
            {"cbFxClkDelayS1R", IndexField(12, taps), nullptr, {}, {}},
            {"udFxClkRearSRVol", ValueField(13, 0, 127), nullptr, {}, {}}};
}

// Every frame is checked against its hand-written table using a Pattern block of its own size. The
// oscillator uses the variant with a sub-oscillator. The modifier, reverb and delay frames are
// used without any InitLists call.
TEST_F(Frames, EachControlWritesItsByte) {
    using editor_test::FrameMatchesTable;
    // InitLists(true) builds the variant with sub-oscillator controls and 7 waveforms, which is
    // why OscTable includes offsets 12 and 13 and IndexField(8, 7).
    TFrameOSCLine osc;
    osc.InitLists(true);
    FrameMatchesTable(osc, osc.Binder(), OscTable(), Pattern(OscBlock::Size));
    TFrameFilterLine filter;
    filter.InitLists();
    FrameMatchesTable(filter, filter.Binder(), FilterTable(), Pattern(FilterBlock::Size));
    TFrameLFOLine lfo;
    lfo.InitLists();
    FrameMatchesTable(lfo, lfo.Binder(), LfoTable(), Pattern(LfoBlock::Size));
    TFrameModifier modifier;
    FrameMatchesTable(modifier, modifier.Binder(), ModifierTable(), Pattern(ModifierBlock::Size));
    TFrameFastMod fast;
    fast.InitLists();
    FrameMatchesTable(fast, fast.Binder(), ModSlotTable(ModSourceNames, ModDestNames),
                      Pattern(ModSlot::Size));
    TFrameStdMod standard;
    standard.InitLists();
    FrameMatchesTable(standard, standard.Binder(),
                      ModSlotTable(ModMatrixSourceNames, ModMatrixDestNames),
                      Pattern(ModSlot::Size));
    TFrameReverb reverb;
    // The effect frames get a block of FxBlock::ParamsSize bytes, because their offsets count from
    // the first parameter byte.
    FrameMatchesTable(reverb, reverb.Binder(), ReverbTable(), Pattern(FxBlock::ParamsSize));
    TFrameDelay51 delay51;
    FrameMatchesTable(delay51, delay51.Binder(), Delay51Table(), Pattern(FxBlock::ParamsSize));
    TFrameClkDelay51 clkDelay51;
    FrameMatchesTable(clkDelay51, clkDelay51.Binder(), ClkDelay51Table(),
                      Pattern(FxBlock::ParamsSize));
}

// The filter, LFO and reverb sets equal the offsets of their tables. The oscillator set stops at
// 11, so its sub-oscillator bytes 12 and 13 are not bound as plain rows. Delay51 is checked only
// by count: 14, one per row of Delay51Table.
TEST_F(Frames, TablesCoverTheirBlocks) {
    // Which bytes the plain rows map, so a row left out of a table shows here.
    TFrameFilterLine filter;
    EXPECT_EQ(editor_test::PlainOffsets(filter.Binder()),
              (std::set<int>{0, 1, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    TFrameLFOLine lfo;
    EXPECT_EQ(editor_test::PlainOffsets(lfo.Binder()), (std::set<int>{0, 3, 4, 5, 6, 7, 10}));
    TFrameOSCLine osc;
    EXPECT_EQ(editor_test::PlainOffsets(osc.Binder()),
              (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    TFrameDelay51 delay51;
    EXPECT_EQ(editor_test::PlainOffsets(delay51.Binder()).size(), 14u);
    TFrameReverb reverb;
    EXPECT_EQ(editor_test::PlainOffsets(reverb.Binder()), (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8}));
}

// Together with the plain offsets above, the filter's kept set covers every offset 0..19 of its
// 20-byte block. The oscillator without a sub-oscillator must also keep bytes 12 and 13, because
// its hidden sub controls write nothing.
TEST_F(Frames, BytesNoControlShowsAreKept) {
    TFrameOSCLine osc1, osc3;
    osc1.InitLists(true);
    osc3.InitLists(false);
    KeepsBytes(osc1, OscBlock::Size, {0, 14, 15});
    KeepsBytes(osc3, OscBlock::Size, {0, 12, 13, 14, 15});
    TFrameFilterLine filter;
    filter.InitLists();
    KeepsBytes(filter, FilterBlock::Size, {2, 5, 6, 7, 8, 19});
    TFrameLFOLine lfo;
    lfo.InitLists();
    KeepsBytes(lfo, LfoBlock::Size, {2, 8, 9, 11});
    TFrameReverb reverb;
    KeepsBytes(reverb, FxBlock::ParamsSize, {4, 9, 10, 11, 12, 13});
}

// Each byte is either inside its control's range or a kept byte, so the round trip must return the
// block exactly. In the oscillator block, 0x11, 0x22 and 0x33 sit at the kept offsets 0, 14 and
// 15.
TEST_F(Frames, InRangeBlocksComeBackUnchanged) {
    TFrameOSCLine osc;
    osc.InitLists(true);
    const Bytes oscBlock{0x11, 64, 52, 70, 40, 64, 3, 99, 6, 64, 2, 80, 5, 100, 0x22, 0x33};
    EXPECT_EQ(RoundTrip(osc, oscBlock), oscBlock);
    TFrameFilterLine filter;
    filter.InitLists();
    const Bytes filterBlock{10, 127, 9,  0,  5,  1, 2,   3, 4,  64,
                            0,  127, 13, 64, 14, 1, 127, 3, 70, 99};
    EXPECT_EQ(RoundTrip(filter, filterBlock), filterBlock);
    TFrameLFOLine lfo;
    lfo.InitLists();
    const Bytes lfoBlock{5, 126, 33, 1, 1, 127, 0, 127, 44, 55, 1, 66};
    EXPECT_EQ(RoundTrip(lfo, lfoBlock), lfoBlock);
    TFrameModifier modifier;
    // The operator byte 7 is the last of 8 items. The constant byte 1 shows -63, which is inside
    // -64..63.
    const Bytes modifierBlock{36, 0, 7, 1};
    EXPECT_EQ(RoundTrip(modifier, modifierBlock), modifierBlock);
    TFrameClkDelay51 clk;
    Bytes clkBlock = Pattern(FxBlock::ParamsSize);
    // The clock length list has 30 items (checked below), so 29 is its last valid index.
    clkBlock[0] = 29;
    EXPECT_EQ(RoundTrip(clk, clkBlock), clkBlock);
}

// The octave list maps some bytes to an item and writes back that item's byte. Other bytes show no
// item and are kept as they were.
TEST_F(Frames, OscillatorOctaveSemitoneAndSubOscillator) {
    TFrameOSCLine osc;
    osc.InitLists(true);
    auto* octave = Control<QComboBox>(osc, "cbOctave");
    Bytes block(OscBlock::Size, 64);
    struct Case {
        int byte, item, written;
    };
    for (Case c :
         {Case{64, 4, 64}, Case{70, 4, 64}, Case{5, 0, 16}, Case{4, -1, 4}, Case{124, -1, 124}}) {
        block[OscBlock::Octave] = static_cast<unsigned char>(c.byte);
        const Bytes out = RoundTrip(osc, block);
        EXPECT_EQ(octave->currentIndex(), c.item) << c.byte;
        EXPECT_EQ(out[OscBlock::Octave], c.written) << c.byte;
    }
    EXPECT_EQ(octave->itemText(4), "8'");

    block[OscBlock::SemiTone] = 40;
    // Byte 40 is -24 after subtracting 64, which is below the -12 limit. The box clamps to -12 and
    // writes 64 - 12 = 52.
    EXPECT_EQ(RoundTrip(osc, block)[OscBlock::SemiTone], 52);
    EXPECT_EQ(Control<QSpinBox>(osc, "udSemiTone")->value(), -12);
    // a signed field shows the ends of its range for the extreme bytes and keeps them
    block[OscBlock::Detune] = 0;
    block[OscBlock::PWM] = 127;
    const Bytes out = RoundTrip(osc, block);
    EXPECT_EQ(Control<QSpinBox>(osc, "udDetune")->value(), -64);
    EXPECT_EQ(Control<QSpinBox>(osc, "udPWM")->value(), 63);
    EXPECT_EQ(out[OscBlock::Detune], 0);
    EXPECT_EQ(out[OscBlock::PWM], 127);

    // The sub-oscillator fields of an oscillator that has one.
    block[OscBlock::SubFreqDiv] = 7;
    block[OscBlock::SubVolume] = 99;
    osc.SetData(block.data());
    // The spin box is changed after SetData, so GetData writes the control's 32. Sub volume was
    // not touched and its control still holds 99.
    Control<QSpinBox>(osc, "udSubFreqDiv")->setValue(32);
    Bytes written = block;
    osc.GetData(written.data());
    EXPECT_EQ(written[OscBlock::SubFreqDiv], 32);
    EXPECT_EQ(written[OscBlock::SubVolume], 99);

    // An oscillator built with InitLists(false) reports HasSubOsc as false and hides its sub
    // controls. Changing udSubVolume to 3 does not reach the byte, which stays 99.
    TFrameOSCLine noSub;
    noSub.InitLists(false);
    EXPECT_FALSE(noSub.HasSubOsc);
    EXPECT_FALSE(Control<QSpinBox>(noSub, "udSubFreqDiv")->isVisibleTo(&noSub));
    Control<QSpinBox>(noSub, "udSubVolume")->setValue(3);
    written = block;
    noSub.GetData(written.data());
    EXPECT_EQ(written[OscBlock::SubVolume], 99);
}

TEST_F(Frames, OscillatorWaveformsAndLists) {
    TFrameOSCLine withSub, withoutSub;
    // HasSubOsc is already true before InitLists runs.
    EXPECT_TRUE(withSub.HasSubOsc);
    withSub.InitLists(true);
    withoutSub.InitLists(false);
    // The variant with a sub-oscillator offers 7 waveforms and the variant without offers 5.
    // Before any SetData, the waveform shows nothing, keyboard track sits on 64 and FM source on
    // 0.
    EXPECT_EQ(Control<QComboBox>(withSub, "cbWF")->count(), 7);
    EXPECT_EQ(Control<QComboBox>(withoutSub, "cbWF")->count(), 5);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbWF")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbKeybdTrack")->currentIndex(), 64);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbFMSrc")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbPWMSource")->count(), int(ModSourceNames.size()));
    // A waveform the oscillator has no item for shows nothing and keeps its byte.
    Bytes block(OscBlock::Size, 64);
    // Byte 6 is past the 5 items of the variant without a sub-oscillator, so the list selects -1
    // and the byte comes back as 6.
    block[OscBlock::WF] = 6;
    EXPECT_EQ(RoundTrip(withoutSub, block)[OscBlock::WF], 6);
    EXPECT_EQ(Control<QComboBox>(withoutSub, "cbWF")->currentIndex(), -1);
}

TEST_F(Frames, FilterPanOffersOnlyWhatAByteHolds) {
    TFrameFilterLine filter;
    filter.InitLists();
    auto* pan = Control<QComboBox>(filter, "cbPan");
    // The table has 129 entries, but the list is cut to 128 because a byte holds only 0..127. The
    // list starts on item 64.
    EXPECT_EQ(PanValues.size(), 129u);
    EXPECT_EQ(pan->count(), 128);
    EXPECT_EQ(pan->currentIndex(), 64);
    EXPECT_EQ(Control<QComboBox>(filter, "cbType")->count(), 11);
}

TEST_F(Frames, LfoSpeedFollowsTheClockedBox) {
    TFrameLFOLine lfo;
    lfo.InitLists();
    auto* speed = Control<QComboBox>(lfo, "cbSpeed");
    auto* clocked = Control<QCheckBox>(lfo, "cbClocked");
    // The unclocked list has 128 entries and starts with nothing selected.
    EXPECT_EQ(speed->count(), 128);
    EXPECT_EQ(speed->currentIndex(), -1);

    Bytes block(LfoBlock::Size, 0);
    block[LfoBlock::Clocked] = 1;
    // With Clocked set, the list shrinks to 64 items. Speed byte 7 shows "144" and is written back
    // as 6.
    block[LfoBlock::Speed] = 7;
    Bytes out = RoundTrip(lfo, block);
    EXPECT_EQ(speed->count(), 64);
    EXPECT_EQ(speed->currentText(), "144");
    EXPECT_EQ(out[LfoBlock::Speed], 6);

    // With Clocked cleared, the 128-item list returns. Byte 7 shows "7" and is written back as 7.
    block[LfoBlock::Clocked] = 0;
    out = RoundTrip(lfo, block);
    EXPECT_EQ(speed->count(), 128);
    EXPECT_EQ(speed->currentText(), "7");
    EXPECT_EQ(out[LfoBlock::Speed], 7);

    // Any non-zero flag shows checked and is written as 1.
    block[LfoBlock::Sync] = 5;
    block[LfoBlock::Clocked] = 9;
    out = RoundTrip(lfo, block);
    EXPECT_TRUE(clocked->isChecked());
    EXPECT_EQ(out[LfoBlock::Sync], 1);
    EXPECT_EQ(out[LfoBlock::Clocked], 1);

    // The clocked texts: 64 distinct ones.
    QSet<QString> texts;
    for (int i = 0; i < speed->count(); ++i) texts.insert(speed->itemText(i));
    EXPECT_EQ(texts.size(), 64);
    // Item 44 shows "1/4." and item 47 shows "1/4".
    EXPECT_EQ(speed->itemText(44), "1/4.");
    EXPECT_EQ(speed->itemText(47), "1/4");

    // A click on the box refills the list and leaves no speed; the byte is then kept.
    clocked->click();
    EXPECT_FALSE(clocked->isChecked());
    EXPECT_EQ(speed->count(), 128);
    EXPECT_EQ(speed->currentIndex(), -1);
    block[LfoBlock::Speed] = 33;
    lfo.GetData(block.data());
    EXPECT_EQ(block[LfoBlock::Speed], 33);
    EXPECT_EQ(block[LfoBlock::Clocked], 0);
}

TEST_F(Frames, ModifierSourcesAndTypedOperator) {
    TFrameModifier modifier;
    auto* src1 = Control<QComboBox>(modifier, "cbSrc1");
    auto* src2 = Control<QComboBox>(modifier, "cbSrc2");
    // Without InitLists, source 1 starts on item 0 and source 2 on nothing. Both lists must offer
    // the same texts in the same order.
    EXPECT_EQ(src1->currentIndex(), 0);
    EXPECT_EQ(src2->currentIndex(), -1);
    ASSERT_EQ(src1->count(), src2->count());
    for (int i = 0; i < src1->count(); ++i) EXPECT_EQ(src1->itemText(i), src2->itemText(i));

    Bytes block{1, 2, 3, 64};
    modifier.SetData(block.data());
    auto* op = Control<QComboBox>(modifier, "cbOperator");
    // Operator byte 3 shows "AND".
    EXPECT_EQ(op->currentText(), "AND");
    // Typing text alone leaves the operator byte at 3. Only choosing index 6 changes it, and then
    // 6 is written.
    op->setEditText("NAND");
    modifier.GetData(block.data());
    EXPECT_EQ(block[ModifierBlock::Operator], 3);
    op->setCurrentIndex(6);
    modifier.GetData(block.data());
    EXPECT_EQ(block[ModifierBlock::Operator], 6);
}

TEST_F(Frames, ModulationSlotsOfferTheirTables) {
    TFrameFastMod fast;
    fast.InitLists();
    TFrameStdMod standard;
    standard.InitLists();
    // Each list offers its whole table, so none of these tables reaches the 128-item cap.
    EXPECT_EQ(Control<QComboBox>(fast, "cbSrc")->count(), int(ModSourceNames.size()));
    EXPECT_EQ(Control<QComboBox>(fast, "cbDest")->count(), int(ModDestNames.size()));
    EXPECT_EQ(Control<QComboBox>(standard, "cbSrc")->count(), int(ModMatrixSourceNames.size()));
    EXPECT_EQ(Control<QComboBox>(standard, "cbDest")->count(), int(ModMatrixDestNames.size()));
    // Source 36 and destination 57 are valid items. Amount byte 0 shows -64 and is kept.
    const Bytes slot{36, 57, 0};
    EXPECT_EQ(RoundTrip(standard, slot), slot);
    EXPECT_EQ(Control<QSpinBox>(standard, "udAmount")->value(), -64);
}

TEST_F(Frames, EffectFramesStartAndReadAlike) {
    TFrameReverb reverb;
    // Reverb size and pre-delay start on item 64, and shape starts at 0. Delay time starts on item
    // 32, and the clock length list offers 30 items.
    EXPECT_EQ(Control<QComboBox>(reverb, "cbFxRevSize")->currentIndex(), 64);
    EXPECT_EQ(Control<QComboBox>(reverb, "cbFxRevPreDelay")->currentIndex(), 64);
    EXPECT_EQ(Control<QSpinBox>(reverb, "udFxRevShape")->value(), 0);
    TFrameDelay51 delay51;
    TFrameClkDelay51 clk;
    EXPECT_EQ(Control<QComboBox>(delay51, "cbFxDly51Delay")->currentIndex(), 32);
    EXPECT_EQ(Control<QComboBox>(clk, "cbFxClkLength")->count(), 30);

    // The same bytes in both delay frames: bytes 1-13 alike, byte 0 read by each its own list.
    Bytes block = Pattern(FxBlock::ParamsSize);
    // Byte 40 is item 40 for the plain delay. It is past the 30-item clock list, so that frame
    // shows nothing.
    block[0] = 40;
    delay51.SetData(block.data());
    clk.SetData(block.data());
    EXPECT_EQ(Control<QComboBox>(delay51, "cbFxDly51Delay")->currentIndex(), 40);
    EXPECT_EQ(Control<QComboBox>(clk, "cbFxClkLength")->currentIndex(), -1);
    const char* const suffixes[] = {"Feedback", "LFELP",    "InputHP",  "DelayML",
                                    "DelayMR",  "DelayS2L", "DelayS1L", "DelayS1R"};
    // Each suffix names a matching list in both frames, and each pair must select the same index
    // for bytes 1..13.
    for (const char* suffix : suffixes)
        EXPECT_EQ(
            Control<QComboBox>(delay51, (std::string("cbFxDly51") + suffix).c_str())
                ->currentIndex(),
            Control<QComboBox>(clk, (std::string("cbFxClk") + suffix).c_str())->currentIndex())
            << suffix;
    // A clock length past the table is kept.
    Bytes out = block;
    // The clock frame must keep byte 40, which is out of its list, and every other byte, so the
    // block comes back identical.
    clk.GetData(out.data());
    EXPECT_EQ(out, block);
}

}  // namespace
