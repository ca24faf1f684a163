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

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructGlobalData();
        InitValueNameTables();
    }
    void TearDown() override { DestroyGlobalData(); }
};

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
    Bytes out = block;
    frame.GetData(out.data());
    return out;
}

// Bytes at the given offsets survive any block, in range or not.
template <class Frame>
void KeepsBytes(Frame& frame, int size, std::initializer_list<int> kept) {
    for (int seed = 0; seed < 4; ++seed) {
        Bytes block = Pattern(size, seed);
        if (seed == 2) block.assign(static_cast<size_t>(size), 127);
        if (seed == 3) block.assign(static_cast<size_t>(size), 0);
        const Bytes out = RoundTrip(frame, block);
        for (int at : kept)
            EXPECT_EQ(out[static_cast<size_t>(at)], block[static_cast<size_t>(at)])
                << "byte " << at;
        for (unsigned char b : out) EXPECT_LE(b, 127);
    }
}

TEST_F(Frames, EachControlWritesItsByte) {
    TFrameOSCLine osc;
    osc.InitLists(true);
    TFrameFilterLine filter;
    filter.InitLists();
    TFrameLFOLine lfo;
    lfo.InitLists();
    TFrameModifier modifier;
    TFrameFastMod fast;
    fast.InitLists();
    TFrameStdMod standard;
    standard.InitLists();
    TFrameReverb reverb;
    TFrameDelay51 delay51;
    TFrameClkDelay51 clkDelay51;
    editor_test::EachControlWritesItsByte(osc.Binder(), Pattern(OscBlock::Size));
    editor_test::EachControlWritesItsByte(filter.Binder(), Pattern(FilterBlock::Size));
    editor_test::EachControlWritesItsByte(lfo.Binder(), Pattern(LfoBlock::Size));
    editor_test::EachControlWritesItsByte(modifier.Binder(), Pattern(ModifierBlock::Size));
    editor_test::EachControlWritesItsByte(fast.Binder(), Pattern(ModSlot::Size));
    editor_test::EachControlWritesItsByte(standard.Binder(), Pattern(ModSlot::Size));
    editor_test::EachControlWritesItsByte(reverb.Binder(), Pattern(FxBlock::ParamsSize));
    editor_test::EachControlWritesItsByte(delay51.Binder(), Pattern(FxBlock::ParamsSize));
    editor_test::EachControlWritesItsByte(clkDelay51.Binder(), Pattern(FxBlock::ParamsSize));
}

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
    const Bytes modifierBlock{36, 0, 7, 1};
    EXPECT_EQ(RoundTrip(modifier, modifierBlock), modifierBlock);
    TFrameClkDelay51 clk;
    Bytes clkBlock = Pattern(FxBlock::ParamsSize);
    clkBlock[0] = 29;
    EXPECT_EQ(RoundTrip(clk, clkBlock), clkBlock);
}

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
    Control<QSpinBox>(osc, "udSubFreqDiv")->setValue(32);
    Bytes written = block;
    osc.GetData(written.data());
    EXPECT_EQ(written[OscBlock::SubFreqDiv], 32);
    EXPECT_EQ(written[OscBlock::SubVolume], 99);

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
    EXPECT_TRUE(withSub.HasSubOsc);
    withSub.InitLists(true);
    withoutSub.InitLists(false);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbWF")->count(), 7);
    EXPECT_EQ(Control<QComboBox>(withoutSub, "cbWF")->count(), 5);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbWF")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbKeybdTrack")->currentIndex(), 64);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbFMSrc")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(withSub, "cbPWMSource")->count(), int(ModSourceNames.size()));
    // A waveform the oscillator has no item for shows nothing and keeps its byte.
    Bytes block(OscBlock::Size, 64);
    block[OscBlock::WF] = 6;
    EXPECT_EQ(RoundTrip(withoutSub, block)[OscBlock::WF], 6);
    EXPECT_EQ(Control<QComboBox>(withoutSub, "cbWF")->currentIndex(), -1);
}

TEST_F(Frames, FilterPanOffersOnlyWhatAByteHolds) {
    TFrameFilterLine filter;
    filter.InitLists();
    auto* pan = Control<QComboBox>(filter, "cbPan");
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
    EXPECT_EQ(speed->count(), 128);
    EXPECT_EQ(speed->currentIndex(), -1);

    Bytes block(LfoBlock::Size, 0);
    block[LfoBlock::Clocked] = 1;
    block[LfoBlock::Speed] = 7;
    Bytes out = RoundTrip(lfo, block);
    EXPECT_EQ(speed->count(), 64);
    EXPECT_EQ(speed->currentText(), "144");
    EXPECT_EQ(out[LfoBlock::Speed], 6);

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
    EXPECT_EQ(src1->currentIndex(), 0);
    EXPECT_EQ(src2->currentIndex(), -1);
    ASSERT_EQ(src1->count(), src2->count());
    for (int i = 0; i < src1->count(); ++i) EXPECT_EQ(src1->itemText(i), src2->itemText(i));

    Bytes block{1, 2, 3, 64};
    modifier.SetData(block.data());
    auto* op = Control<QComboBox>(modifier, "cbOperator");
    EXPECT_EQ(op->currentText(), "AND");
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
    EXPECT_EQ(Control<QComboBox>(fast, "cbSrc")->count(), int(ModSourceNames.size()));
    EXPECT_EQ(Control<QComboBox>(fast, "cbDest")->count(), int(ModDestNames.size()));
    EXPECT_EQ(Control<QComboBox>(standard, "cbSrc")->count(), int(ModMatrixSourceNames.size()));
    EXPECT_EQ(Control<QComboBox>(standard, "cbDest")->count(), int(ModMatrixDestNames.size()));
    const Bytes slot{36, 57, 0};
    EXPECT_EQ(RoundTrip(standard, slot), slot);
    EXPECT_EQ(Control<QSpinBox>(standard, "udAmount")->value(), -64);
}

TEST_F(Frames, EffectFramesStartAndReadAlike) {
    TFrameReverb reverb;
    EXPECT_EQ(Control<QComboBox>(reverb, "cbFxRevSize")->currentIndex(), 64);
    EXPECT_EQ(Control<QComboBox>(reverb, "cbFxRevPreDelay")->currentIndex(), 64);
    EXPECT_EQ(Control<QSpinBox>(reverb, "udFxRevShape")->value(), 0);
    TFrameDelay51 delay51;
    TFrameClkDelay51 clk;
    EXPECT_EQ(Control<QComboBox>(delay51, "cbFxDly51Delay")->currentIndex(), 32);
    EXPECT_EQ(Control<QComboBox>(clk, "cbFxClkLength")->count(), 30);

    // The same bytes in both delay frames: bytes 1-13 alike, byte 0 read by each its own list.
    Bytes block = Pattern(FxBlock::ParamsSize);
    block[0] = 40;
    delay51.SetData(block.data());
    clk.SetData(block.data());
    EXPECT_EQ(Control<QComboBox>(delay51, "cbFxDly51Delay")->currentIndex(), 40);
    EXPECT_EQ(Control<QComboBox>(clk, "cbFxClkLength")->currentIndex(), -1);
    const char* const suffixes[] = {"Feedback", "LFELP",    "InputHP",  "DelayML",
                                    "DelayMR",  "DelayS2L", "DelayS1L", "DelayS1R"};
    for (const char* suffix : suffixes)
        EXPECT_EQ(
            Control<QComboBox>(delay51, (std::string("cbFxDly51") + suffix).c_str())
                ->currentIndex(),
            Control<QComboBox>(clk, (std::string("cbFxClk") + suffix).c_str())->currentIndex())
            << suffix;
    // A clock length past the table is kept.
    Bytes out = block;
    clk.GetData(out.data());
    EXPECT_EQ(out, block);
}

}  // namespace
