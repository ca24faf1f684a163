// The sound page as a whole: the map between the sound edit buffer and the page (every
// directly shown byte from an independent table, fixture sounds through refresh and collect,
// kept bytes, name and category), and a picture of the filled page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <random>

#include "model/DataLayouts.h"
#include "tests/app/mainform_fixture.h"
#include "tests/editor/BindingChecks.h"

using editor_test::Bytes;
using namespace tolvar_model;

namespace {

// Fixture for the sound page tests. Its helpers all go through the fixture's form member, so every
// test here creates the form first with Shown or MakeForm before calling RoundTrip or Find.
class SoundPage : public MainFormFixture {
protected:
    // The window is shown because SoundToControls leaves the page untouched while the form is
    // hidden, as HiddenWindowIsNotRefreshed checks.
    TForm1& Shown() {
        TForm1& f = MakeForm();
        f.show();
        return f;
    }
    // Loads bytes into the edit buffer, refreshes the page and collects it back.
    Bytes RoundTrip(const Bytes& bytes) {
        // Order matters: the buffer is loaded, shown on the page, and then the page is collected
        // over that same buffer. Bytes no control covers therefore come back as they went in, and
        // bytes a control covers come back as the control wrote them.
        form->EditSound.SetData(bytes);
        form->SoundToControls();
        form->ControlsToSound();
        Bytes out;
        form->EditSound.GetData(out);
        return out;
    }
    template <class W>
    W* Find(const char* name) const {
        // A missing widget records a non-fatal failure naming it, and the null result is still
        // returned to the caller.
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    Bytes InitSound() const {
        // The path names no file. The tests treat the sound built this way as the built-in sound
        // and compare against its bytes.
        RavadESound init("no such file");
        Bytes b;
        init.GetData(b);
        return b;
    }
};

// A sound whose every shown byte lies in its control's range, with varied values.
Bytes RichSound() {
    // Base fill for every byte: (i * 7) % 5 keeps each value in 0..4, for example i = 3 gives 21 %
    // 5 = 1. The blocks below then overwrite the shown regions with values inside their controls'
    // ranges.
    Bytes b(SoundData::Size, 0);
    for (int i = 0; i < SoundData::Size; ++i)
        b[static_cast<size_t>(i)] = static_cast<unsigned char>((i * 7) % 5);
    // The same 16 bytes are written at each oscillator offset, so every oscillator frame receives
    // identical values.
    for (int osc : SoundData::Osc) {
        const unsigned char block[16] = {9, 76, 60, 70, 50, 64, 3, 99, 2, 64, 2, 80, 12, 100, 7, 8};
        std::copy(block, block + 16, b.begin() + osc);
    }
    for (int flt : SoundData::Filter) {
        const unsigned char block[20] = {3,  90, 1, 40, 20, 5,  6,   7, 8,  70,
                                         80, 30, 4, 64, 2,  90, 100, 5, 60, 9};
        std::copy(block, block + 20, b.begin() + flt);
    }
    for (int lfo : SoundData::Lfo) {
        const unsigned char block[12] = {2, 40, 3, 1, 1, 12, 20, 70, 4, 5, 50, 6};
        std::copy(block, block + 12, b.begin() + lfo);
    }
    for (int env : {SoundData::FltEnv, SoundData::AmpEnv, SoundData::Env3, SoundData::Env4}) {
        const unsigned char block[12] = {0x21, 10, 100, 30, 80, 20, 60, 40, 1, 2, 3, 4};
        std::copy(block, block + 12, b.begin() + env);
    }
    for (int m : SoundData::Modifier) {
        const unsigned char block[4] = {36, 12, 5, 70};
        std::copy(block, block + 4, b.begin() + m);
    }
    for (int s : SoundData::FastMod)
        b[size_t(s)] = 13, b[size_t(s) + 1] = 30, b[size_t(s) + 2] = 90;
    for (int s : SoundData::StdMod) b[size_t(s)] = 36, b[size_t(s) + 1] = 57, b[size_t(s) + 2] = 20;
    b[SoundData::Osc23Sync] = 1;
    b[SoundData::PitchModSrc] = 5;
    b[SoundData::PitchModAmount] = 100;
    b[SoundData::Porta] = 1;
    b[SoundData::PortaMode] = 4;
    b[SoundData::PortaRate] = 77;
    // The high nibble 3 selects unison entry 3 through the table's 0xF0 mask with shift 4. The low
    // bit picks the voice mode.
    b[SoundData::PolyUnison] = 0x31;
    b[SoundData::UnisonDetune] = 33;
    // Mixer levels sit at odd offsets and balances at even ones, matching the table's entries from
    // 61 to 72. Offsets 69 and 70 are left out here and appear in the kept list below.
    for (int at : {61, 63, 65, 67, 71}) b[size_t(at)] = 120;
    for (int at : {62, 64, 66, 68, 72}) b[size_t(at)] = 127;
    b[SoundData::MixSelectF1] = 3;
    b[SoundData::MixSelectF2] = 2;
    b[SoundData::FltRouting] = 1;
    b[SoundData::AmpVolume] = 110;
    b[SoundData::AmpVelocity] = 20;
    b[SoundData::AmpModSource] = 13;
    b[SoundData::AmpModAmount] = 127;
    const unsigned char fx1[16] = {5, 64, 10, 20, 30, 40, 64, 50, 6, 70, 1, 2, 3, 4, 5, 6};
    std::copy(fx1, fx1 + 16, b.begin() + SoundData::Fx1);
    const unsigned char fx2[16] = {7, 90, 1, 2, 64, 10, 60, 70, 8, 1, 1, 1, 12, 3, 4, 5};
    std::copy(fx2, fx2 + 16, b.begin() + SoundData::Fx2);
    const unsigned char arp[16] = {1, 3, 8, 10, 20, 3, 2, 4, 1, 64, 1, 1, 16, 50, 60, 55};
    std::copy(arp, arp + 16, b.begin() + SoundData::Arp);
    // Exactly 20 characters are copied, leaving the terminating zero behind: 16 for the name and
    // the final "PadX" for the category, as NameAndCategory expects.
    const char name[] = "Rich Pad   01   PadX";
    std::copy(name, name + 20, b.begin() + SoundData::Name);
    return b;
}

// The page's directly shown bytes, written out from the map independently of the code.
std::vector<tolvar_ui::BoundControl> DirectTable() {
    // Each entry pairs a control name with the shape of its byte. Offsets are literal numbers
    // rather than SoundData names, so the page is checked against a second, separate copy of the
    // map. cbUnisonCount reads only the high nibble of byte 58, and each balance entry is a
    // 128-item list.
    return {{"cbOsc23Sync", FlagField(49), nullptr, {}, {}},
            {"cbPitchModSrc", IndexField(50, 14), nullptr, {}, {}},
            {"udPitchModAmount", Plus64Field(51, -64, 63), nullptr, {}, {}},
            {"cbPorta", FlagField(53), nullptr, {}, {}},
            {"udPortaRate", ValueField(57, 0, 127), nullptr, {}, {}},
            {"cbUnisonCount", OnBits(IndexField(58, 6), BitField{0xF0, 4}), nullptr, {}, {}},
            {"udUnisonDetune", ValueField(59, 0, 127), nullptr, {}, {}},
            {"udMixOsc1Level", ValueField(61, 0, 127), nullptr, {}, {}},
            {"cbMixOsc1Balance", IndexField(62, 128), nullptr, {}, {}},
            {"udMixOsc2Level", ValueField(63, 0, 127), nullptr, {}, {}},
            {"cbMixOsc2Balance", IndexField(64, 128), nullptr, {}, {}},
            {"udMixOsc3Level", ValueField(65, 0, 127), nullptr, {}, {}},
            {"cbMixOsc3Balance", IndexField(66, 128), nullptr, {}, {}},
            {"udMixNoiseLevel", ValueField(67, 0, 127), nullptr, {}, {}},
            {"cbMixNoiseBalance", IndexField(68, 128), nullptr, {}, {}},
            {"udMixRingLevel", ValueField(71, 0, 127), nullptr, {}, {}},
            {"cbMixRingBalance", IndexField(72, 128), nullptr, {}, {}},
            {"cbMixSelectF1", IndexField(75, 4), nullptr, {}, {}},
            {"cbMixSelectF2", IndexField(76, 4), nullptr, {}, {}},
            {"rgFltRouting", RadioField(117, 2), nullptr, {}, {}},
            {"udAmpVolume", ValueField(121, 0, 127), nullptr, {}, {}},
            {"udAmpVelocity", Plus64Field(122, -64, 63), nullptr, {}, {}},
            {"cbAmpModSource", IndexField(123, 14), nullptr, {}, {}},
            {"udAmpModAmount", Plus64Field(124, -64, 63), nullptr, {}, {}},
            {"udArpMaxNotes", ValueField(313, 1, 16), nullptr, {}, {}},
            {"cbArpTempo", IndexField(326, 128), nullptr, {}, {}},
            {"udFX1Mix", ValueField(129, 0, 127), nullptr, {}, {}},
            {"udFX2Mix", ValueField(145, 0, 127), nullptr, {}, {}}};
}

TEST_F(SoundPage, EachDirectControlWritesItsByte) {
    TForm1& f = Shown();
    // The sound page as root: strips of the multi page carry some of the same names.
    tolvar_ui::ByteBinder table(Named<QWidget>(f, "TabSound"), DirectTable());
    // The first callback loads a whole buffer and refreshes the page. The second collects the page
    // over a buffer in place, so the check sees exactly the bytes ControlsToSound produced.
    editor_test::EachControlWritesItsByte(
        table, RichSound(),
        [&](const unsigned char* p) {
            f.EditSound.SetData(Bytes(p, p + SoundData::Size));
            f.SoundToControls();
        },
        [&](unsigned char* p) {
            f.EditSound.SetData(Bytes(p, p + SoundData::Size));
            f.ControlsToSound();
            Bytes out;
            f.EditSound.GetData(out);
            std::copy(out.begin(), out.end(), p);
        });
}

TEST_F(SoundPage, FixtureSoundsComeBackUnchanged) {
    Shown();
    const Bytes rich = RichSound();
    Bytes expected = rich;
    // RichSound already stores 0x31 here, so the rich sound must come back byte for byte.
    expected[SoundData::PolyUnison] = 0x31;
    EXPECT_EQ(RoundTrip(rich), expected);

    // The built-in sound: numbers below their range come back as the range's low end.
    const Bytes init = InitSound();
    expected = init;
    // Example: udArpMaxNotes has the range 1..16 in the table, so any value below 1 is collected
    // as 1. The same low-end rule accounts for each of these four bytes.
    expected[SoundData::Osc[0] + OscBlock::SubFreqDiv] = 1;
    expected[SoundData::Osc[1] + OscBlock::SubFreqDiv] = 1;
    expected[SoundData::Arp + ArpBlock::MaxNotes] = 1;
    expected[SoundData::Arp + ArpBlock::Octaves] = 1;
    EXPECT_EQ(RoundTrip(init), expected);

    // Any sound, once collected, is a fixed point of the page.
    std::mt19937 random(11);
    for (int run = 0; run < 5; ++run) {
        Bytes any(SoundData::Size);
        for (auto& b : any) b = static_cast<unsigned char>(random() & 0x7F);
        const Bytes once = RoundTrip(any);
        // The first collect may clamp values, and it never writes a byte above 127.
        for (unsigned char b : once) EXPECT_LE(b, 127);
        // A second round trip must change nothing, whatever the first one clamped or kept.
        EXPECT_EQ(RoundTrip(once), once) << run;
    }
}

TEST_F(SoundPage, BytesNoControlShowsSurvive) {
    Shown();
    // Offsets that no control shows, such as 69 and 70 between the mixer entries, and 118 to 120
    // after the routing byte at 117.
    const int kept[] = {48,  52,  54,  55,  60,  69,  70,  73,  74,  118, 119, 120,
                        125, 126, 127, 244, 309, 310, 324, 325, 359, 360, 361, 362};
    std::mt19937 random(5);
    for (int run = 0; run < 4; ++run) {
        Bytes any(SoundData::Size);
        for (auto& b : any) b = static_cast<unsigned char>(random() & 0x7F);
        const Bytes out = RoundTrip(any);
        // Each kept byte must equal the random input, whatever the controls around it wrote.
        for (int at : kept) EXPECT_EQ(out[size_t(at)], any[size_t(at)]) << at;
    }
}

TEST_F(SoundPage, VoicesAndPortamentoShareTheirBytes) {
    Shown();
    Bytes b = RichSound();
    auto* poly = Find<QComboBox>("cbPolyMode");
    auto* unison = Find<QComboBox>("cbUnisonCount");
    // 0x51 traced: high nibble 5 selects unison index 5, shown as "6", and low bit 1 selects
    // "mono".
    b[SoundData::PolyUnison] = 0x51;
    RoundTrip(b);
    EXPECT_EQ(poly->currentText(), "mono");
    EXPECT_EQ(unison->currentText(), "6");
    b[SoundData::PolyUnison] = 0x2E;  // bits 1-3 set: written back as 0
    // 0x2E has high nibble 2, shown as "3", and low bit 0, shown as "poly". The collect clears
    // bits 1 to 3, giving 0x20.
    EXPECT_EQ(RoundTrip(b)[SoundData::PolyUnison], 0x20);
    EXPECT_EQ(poly->currentText(), "poly");
    EXPECT_EQ(unison->currentText(), "3");
    // Mode index 1 and unison index 0 collect as 0x01.
    poly->setCurrentIndex(1);
    unison->setCurrentIndex(0);
    form->ControlsToSound();
    EXPECT_EQ(form->EditSound.Data()[SoundData::PolyUnison], 1);
    // A unison count past the list shows nothing and keeps its bits.
    b[SoundData::PolyUnison] = 0x71;
    // Index 7 lies past the six entries of IndexField(58, 6), so the list selects nothing and the
    // stored nibble is kept.
    EXPECT_EQ(RoundTrip(b)[SoundData::PolyUnison], 0x71);
    EXPECT_EQ(unison->currentIndex(), -1);

    auto* mode = Find<QComboBox>("cbPortaMode");
    b[SoundData::PortaMode] = 3;
    // A stored 3 is shown as "Fingd gliss." and collected as 4.
    EXPECT_EQ(RoundTrip(b)[SoundData::PortaMode], 4);
    EXPECT_EQ(mode->currentText(), "Fingd gliss.");
    b[SoundData::PortaMode] = 9;
    // 9 matches no list entry, so the list shows nothing and the byte is kept as it was.
    EXPECT_EQ(RoundTrip(b)[SoundData::PortaMode], 9);
    EXPECT_EQ(mode->currentIndex(), -1);
    // Picking index 2 by hand stores 2.
    mode->setCurrentIndex(2);
    form->ControlsToSound();
    EXPECT_EQ(form->EditSound.Data()[SoundData::PortaMode], 2);
}

TEST_F(SoundPage, NameAndCategory) {
    Shown();
    form->EditSound.SetData(RichSound());
    form->SoundToControls();
    auto* name = Find<QLineEdit>("ebName");
    auto* category = Find<QComboBox>("cbCategory");
    // The first 16 of the 20 copied characters fill the name, and the last four become the
    // category.
    EXPECT_EQ(name->text(), "Rich Pad   01   ");
    EXPECT_EQ(category->currentText(), "PadX");

    struct Case {
        QString name, category;
        std::string storedName, storedCategory;
    };
    const Case cases[] = {
        {"Twenty characters!!!", "FX", "Twenty character", "FX  "},
        {"Abc", "Basses", "Abc             ", "Bass"},
        {QString::fromUtf8("Gr\u00fc\u00df \u20ac"), QString::fromUtf8("\u00e9t\u00e9"),
         "Gr?? ?          ", "?t? "},
        {"", "", "                ", "    "},
    };
    for (const Case& c : cases) {
        name->setText(c.name);
        // setEditText only works on an editable list, so a category outside the list's items can
        // be typed in.
        category->setEditText(c.category);
        form->ControlsToSound();
        const Bytes& data = form->EditSound.Data();
        EXPECT_EQ(std::string(data.begin() + SoundData::Name, data.begin() + SoundData::Name + 16),
                  c.storedName);
        EXPECT_EQ(
            std::string(data.begin() + SoundData::Category, data.begin() + SoundData::Category + 4),
            c.storedCategory);
        // The sound's name and category getters must return the same padded text that sits in the
        // bytes.
        EXPECT_EQ(std::string(form->EditSound.GetName()), c.storedName);
        EXPECT_EQ(std::string(form->EditSound.GetCategory()), c.storedCategory);
    }
}

// The form is made but not shown, so a refresh must leave the page alone.
TEST_F(SoundPage, HiddenWindowIsNotRefreshed) {
    TForm1& f = MakeForm();
    ASSERT_FALSE(f.IsFormVisible());
    auto* amount = Find<QSpinBox>("udPitchModAmount");
    amount->setValue(17);
    f.EditSound.SetData(RichSound());
    f.SoundToControls();
    // The value set by hand survives, and the name field stays empty.
    EXPECT_EQ(amount->value(), 17);
    EXPECT_EQ(Find<QLineEdit>("ebName")->text(), "");
    // a collect runs all the same
    f.ControlsToSound();
    // PitchModAmount is stored plus 64, so the shown 17 is collected as 81.
    EXPECT_EQ(f.EditSound.Data()[SoundData::PitchModAmount], 17 + 64);
}

// Checks the state right after the form is built, without showing it or loading a sound.
TEST_F(SoundPage, FramesAndListsAfterSetUp) {
    TForm1& f = MakeForm();
    for (const char* frame :
         {"FrameOSCLine1", "FrameOSCLine3", "FrameFilter2", "FrameLFO3", "FrameEnvelopeFlt",
          "FrameEnvelopeAmp", "FrameEnvelope3", "FrameEnvelope4", "FrameModifier4",
          "FrameModMatrix1", "FrameModMatrix16", "FrameReverb2", "FrameDelay512",
          "FrameClkDelay512"})
        EXPECT_NE(f.findChild<QWidget*>(frame), nullptr) << frame;
    // Oscillator 1's waveform list holds 7 entries, while oscillator 3's holds only 5.
    EXPECT_EQ(f.findChild<QWidget*>("FrameOSCLine1")->findChild<QComboBox*>("cbWF")->count(), 7);
    EXPECT_EQ(f.findChild<QWidget*>("FrameOSCLine3")->findChild<QComboBox*>("cbWF")->count(), 5);
    EXPECT_EQ(Find<QComboBox>("cbMixOsc1Balance")->count(), 128);
    EXPECT_EQ(Find<QComboBox>("cbMixOsc1Balance")->currentIndex(), 64);
    EXPECT_EQ(Find<QComboBox>("cbPitchModSrc")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>("cbMultiTempo")->currentText(), "120");
    // The arpeggio tempo list starts with no selection, yet it is filled, since its first item
    // must equal TempoValues[0].
    EXPECT_EQ(Find<QComboBox>("cbArpTempo")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("cbArpTempo")->itemText(0).toStdString(), TempoValues[0]);
    EXPECT_EQ(Find<QComboBox>("cbFx2DlyTempo")->currentIndex(), 64);
    EXPECT_EQ(Find<QComboBox>("cbFx2DlyTempo")->itemText(0), "internal");
    EXPECT_EQ(Find<QComboBox>("cbFx2DlyLengthClock")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("cbFx15FxSmplHold")->currentIndex(), 64);
}

TEST_F(SoundPage, DelayLengthListsFollowClockedOnRefreshAndClick) {
    Shown();
    Bytes b = RichSound();  // second effect: a clocked delay
    RoundTrip(b);
    auto* clocked = Find<QCheckBox>("cbFx2DlyClocked");
    auto* time = Find<QComboBox>("cbFx2DlyLengthTime");
    // The clocked box is checked after the refresh, and the time list follows it by being
    // disabled.
    EXPECT_TRUE(clocked->isChecked());
    EXPECT_FALSE(time->isEnabled());
    // A click emits the signal that re-enables the time list.
    clocked->click();
    EXPECT_TRUE(time->isEnabled());
    clocked->setChecked(true);  // not a click: nothing follows until the next refresh
    EXPECT_TRUE(time->isEnabled());
    // Collecting and then refreshing derives the enabled state again from the box, which
    // setChecked left checked.
    form->ControlsToSound();
    form->SoundToControls();
    EXPECT_FALSE(time->isEnabled());

    // The drum map's second effect has a box and lists of its own (built with its page).
    form->BuildPages();
    auto* drumsClocked = Find<QCheckBox>("cbFx2DrDlyClocked");
    auto* drumsTime = Find<QComboBox>("cbFx2DrDlyLengthTime");
    const bool drumsTimeEnabled = drumsTime->isEnabled();
    drumsClocked->click();
    EXPECT_NE(drumsTime->isEnabled(), drumsTimeEnabled);
    // Clicking the drum box leaves the sound page's time list disabled.
    EXPECT_FALSE(time->isEnabled());
    drumsClocked->click();
    // A second click restores the drum time list's original state.
    EXPECT_EQ(drumsTime->isEnabled(), drumsTimeEnabled);
}

TEST_F(SoundPage, PictureOfTheFilledPage) {
    TForm1& f = Shown();
    f.EditSound.SetData(RichSound());
    f.SoundToControls();
    // The whole page, also the part below the window's page area that it scrolls to.
    QWidget* page = f.findChild<QWidget*>("SoundPageArea");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(f.findChild<QWidget*>("TabSound")->isAncestorOf(page));
    // grab() paints the whole widget, including the part outside the visible view.
    const QImage picture = page->grab().toImage();
    // The picture is saved next to the test executable. A failed save counts as a test failure.
    const QString path = QCoreApplication::applicationDirPath() + "/sound_page.png";
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    EXPECT_GT(picture.width(), 1000);
    // Every group holds controls that lie inside it, and the groups do not overlap.
    const auto groups = page->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(groups.size(), 18);
    // Every ordered pair is checked, so each overlap is reported twice, once in each order.
    for (QGroupBox* a : groups) {
        for (QGroupBox* b : groups) {
            if (a == b) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }
    for (QGroupBox* group : groups) {
        const auto controls = group->findChildren<QWidget*>();
        EXPECT_FALSE(controls.isEmpty()) << group->objectName().toStdString();
        for (QWidget* w : controls) {
            // Only visible direct children are checked: their geometry is relative to the group,
            // while deeper widgets are positioned relative to their own parents.
            if (!w->isVisibleTo(page) || w->parentWidget() != group) continue;
            EXPECT_TRUE(group->rect().contains(w->geometry()))
                << group->objectName().toStdString() << " " << w->objectName().toStdString();
        }
    }
}

}  // namespace
