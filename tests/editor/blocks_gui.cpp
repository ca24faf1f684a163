// The effect block editors of all four sets and the arpeggiator block editors: each type's
// table, the type page, the mix, frames of types 8-10, a type no page shows, and the delay
// length lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "editor/ArpBlockEditor.h"
#include "editor/FXDelay51.h"
#include "editor/FxBlockEditor.h"
#include "model/DataLayouts.h"
#include "model/GlobalData.h"
#include "tables/Globals.h"
#include "tests/editor/BindingChecks.h"

using editor_test::Bytes;
using editor_test::Pattern;
using tolvar_editor::FxBlockEditor;
using tolvar_editor::FxSet;

namespace {

// Tab titles indexed by type number, so tab t of a page control stands for type byte t; FxHost
// reads an entry for each type below the set's typeCount, so no set may have more than these
// eleven types.
const char* const TypeNames[] = {"Bypass",    "Chorus",    "Flanger",      "Phaser",
                                 "Overdrive", "FiveFX",    "Vocoder",      "Delay",
                                 "Reverb",    "5.1 Delay", "5.1 Clk Delay"};

// A group with a page control of one page per type, as the window's form has them. Type pages
// that wait until needed are built at once unless asked otherwise.
struct FxHost {
    // The tabs are added before the editor is built, since the editor is handed the page control
    // with its pages already there. With buildAll false the type pages are left to be built when
    // needed, which DrumTypePagesAreBuiltWhenNeeded relies on.
    explicit FxHost(const FxSet& set, const char* pagesName, bool buildAll = true) {
        group = new QGroupBox(QStringLiteral("FX"), &root);
        group->setGeometry(0, 0, 420, 180);
        pages = new QTabWidget(group);
        pages->setObjectName(QString::fromLatin1(pagesName));
        pages->setGeometry(4, 18, 412, 160);
        // One empty page per type, added in type order, so pages->widget(type) is the page for
        // that type byte.
        for (int t = 0; t < set.typeCount; ++t) pages->addTab(new QWidget, TypeNames[t]);
        // The editor is parented to the group and the group to root, so all of them are deleted
        // with root; the raw pointers own nothing.
        editor = new FxBlockEditor(group, pages, set);
        if (buildAll) editor->BuildTypePages();
    }
    // Searches all of root's descendants. A missing name records a non-fatal failure naming it and
    // returns nullptr, so the test goes on and reports every missing name.
    template <class W>
    W* Find(const QString& name) const {
        W* w = root.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Refreshes the editor from the block and collects into a copy of it. Bytes the editor does
    // not write keep their input values, so an equal result means every byte the editor writes
    // reproduces what it was shown.
    Bytes RoundTrip(const Bytes& block) const {
        editor->Refresh(block.data());
        Bytes out = block;
        editor->Collect(out.data());
        return out;
    }
    // Declared first, so it exists before the constructor body parents the group to it; it has no
    // parent and is the top-level window in tests that show it.
    QWidget root;
    QGroupBox* group = nullptr;
    QTabWidget* pages = nullptr;
    FxBlockEditor* editor = nullptr;
};

// Before each test the global data and the value name tables are set up, because the editors fill
// their lists from those tables and Items() measures them. After each test the global data is
// destroyed again.
class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        ConstructGlobalData();
        InitValueNameTables();
    }
    void TearDown() override { DestroyGlobalData(); }
};

// A set paired with the object name its page control is given.
struct SetCase {
    const FxSet* set;
    const char* pages;
};
// The sound and drum sets, each as a first and a second effect; ClockedChoosesTheDelayLengthList
// takes entries 1 and 3, the two second effects.
const SetCase Sets[] = {{&tolvar_editor::SoundFx1, "pcFX1"},
                        {&tolvar_editor::SoundFx2, "pcFX2"},
                        {&tolvar_editor::DrumsFx1, "pcFX1D"},
                        {&tolvar_editor::DrumsFx2, "pcFX2D"}};

// A table written out in the test, with the names it points into.
struct ExpectedTable {
    // Owns the name strings that the rows point into, so it must be filled completely before any
    // row takes a c_str(), and must not change afterwards.
    std::vector<std::string> names;
    // Each row's name is a pointer into names. Returning the table by value moves the vector,
    // which keeps the strings where they are; a copy of the table would leave its rows pointing
    // into the original's strings.
    std::vector<tolvar_ui::BoundControl> rows;
};

// One expected row: the name's kind ("ud", "cb", "rg"), whether it takes the FiveFX prefix, its
// suffix and its field.
struct ExpectedRow {
    // The prefix of the control's object name, as in "ud" + prefix + suffix.
    const char* kind;
    // True picks the set's fiveFxPrefix instead of its plain prefix.
    bool five;
    const char* suffix;
    tolvar_model::ByteField field;
};

// A list's length as an index field takes it, capped at 128 because an in-range byte holds at most
// 127; for example, a table of 200 names gives 128 and one of 9 names gives 9.
int Items(const ValueNameTable& table) {
    return static_cast<int>(std::min<size_t>(table.size(), 128));
}

// The bytes of effect types 1-7 in the 16-byte block, written out from the block layout
// independently of the editor's code.
std::vector<ExpectedRow> FxRows(int type) {
    using namespace tolvar_model;
    // Defaults to the whole 0..127 byte range; vocoder bands and mid band pass narrower ranges.
    const auto value = [](int offset, int min = 0, int max = 127) {
        return ValueField(offset, min, max);
    };
    // Bypass, Reverb and the two 5.1 delay types have no rows here and fall to the empty default;
    // those with frames are covered by round trips instead.
    switch (type) {
        case FxType::Chorus:
            return {{"ud", false, "ChoSpeed", value(2)},
                    {"ud", false, "ChoDepth", value(3)},
                    {"ud", false, "ChoDelay", value(5)}};
        case FxType::Flanger:
            return {{"ud", false, "FlaSpeed", value(2)},
                    {"ud", false, "FlaDepth", value(3)},
                    {"ud", false, "FlaFeedback", value(6)},
                    {"rg", false, "FlaPolarity", RadioField(10, 2)}};
        case FxType::Phaser:
            return {{"ud", false, "PhaSpeed", value(2)},
                    {"ud", false, "PhaDepth", value(3)},
                    {"ud", false, "PhaFeedback", value(6)},
                    {"ud", false, "PhaCenter", value(7)},
                    {"ud", false, "PhaSpacing", value(8)},
                    {"rg", false, "PhaPolarity", RadioField(10, 2)}};
        case FxType::Overdrive:
            return {{"ud", false, "OverDrive", value(3)},
                    {"ud", false, "OverPostGain", value(4)},
                    {"ud", false, "OverCutoff", value(7)}};
        // Every FiveFX row takes the set's FiveFX prefix, which is how names like
        // "cbFx2Dr5FxRingModSrc" are formed.
        case FxType::FiveFX:
            return {{"ud", true, "Speed", value(2)},
                    {"ud", true, "Depth", value(3)},
                    {"ud", true, "Delay", value(4)},
                    {"ud", true, "ChDelayL", value(5)},
                    {"cb", true, "SmplHold", IndexField(6, Items(SampleHoldValues))},
                    {"ud", true, "Overdrive", value(7)},
                    {"cb", true, "RingModSrc", IndexField(8, 9)},
                    {"ud", true, "RingModLevel", value(9)}};
        // Bandwidth and resonance are signed; UnchangedBlocksComeBack shows that a byte of 0 at +8
        // is read as -64.
        case FxType::Vocoder:
            return {{"ud", false, "VocBands", value(2, 2, 25)},
                    {"cb", false, "VocAnalysis", IndexField(3, 9)},
                    {"cb", false, "VocLoFreq", IndexField(4, Items(VocoderFreqValues))},
                    {"cb", false, "VocHiFreq", IndexField(5, Items(VocoderFreqValues))},
                    {"cb", false, "VocSOffset", IndexField(6, Items(VocoderOffsetValues))},
                    {"cb", false, "VocHiOffset", IndexField(7, Items(VocoderOffsetValues))},
                    {"ud", false, "VocBandwidth", Plus64Field(8, -64, 63)},
                    {"ud", false, "VocResonance", Plus64Field(9, -64, 63)},
                    {"ud", false, "VocAttack", value(10)},
                    {"ud", false, "VocDecay", value(11)},
                    {"ud", false, "VocLowLevel", value(12)},
                    {"ud", false, "VocMidBand", value(13, 1, 25)},
                    {"ud", false, "VocMidLevel", value(14)},
                    {"ud", false, "VocHiLevel", value(15)}};
        // Clocked and Autopan are flags shown by check boxes; the two length lists have bytes of
        // their own, +5 and +12.
        case FxType::Delay:
            return {{"cb", false, "DlyTempo", IndexField(4, 128)},
                    {"cb", false, "DlyLengthTime", IndexField(5, Items(DelayTimeValues))},
                    {"ud", false, "DlyFeedback", value(6)},
                    {"ud", false, "DlyCutoff", value(7)},
                    {"cb", false, "DlyClocked", FlagField(9)},
                    {"rg", false, "DlyPolarity", RadioField(10, 2)},
                    {"cb", false, "DlyAutopan", FlagField(11)},
                    {"cb", false, "DlyLengthClock", IndexField(12, Items(DelayClockValues))}};
        default:
            return {};
    }
}

// Builds every name first and only then the rows, so that no later push_back into names can move a
// string a row already points to.
ExpectedTable ExpectedFxRows(const FxSet& set, int type) {
    const std::vector<ExpectedRow> rows = FxRows(type);
    ExpectedTable table;
    for (const ExpectedRow& row : rows)
        table.names.push_back(std::string(row.kind) + (row.five ? set.fiveFxPrefix : set.prefix) +
                              row.suffix);
    for (size_t i = 0; i < rows.size(); ++i)
        table.rows.push_back({table.names[i].c_str(), rows[i].field, nullptr, {}, {}});
    return table;
}

// For each of the four sets, every effect type from 1 up to the last one below Reverb that the set
// has is checked against the table written out above.
TEST_F(Blocks, EachEffectControlWritesItsByte) {
    for (const SetCase& c : Sets) {
        FxHost host(*c.set, c.pages);
        for (int type = 1; type < std::min(c.set->typeCount, int(FxType::Reverb)); ++type) {
            SCOPED_TRACE(std::string(c.pages) + " type " + std::to_string(type));
            // The seed gives each type a different in-range block; the type byte is then set so
            // that a refresh turns to this type's page.
            Bytes block = Pattern(FxBlock::Size, type);
            block[FxBlock::Type] = static_cast<unsigned char>(type);
            // The editor's own table for the type. MatchesTable requires each of its plain rows to
            // have a row in the expected table with the same name.
            const tolvar_ui::ByteBinder& binder = host.editor->TypeBinder(type);
            EXPECT_FALSE(binder.Rows().empty());
            const ExpectedTable table = ExpectedFxRows(*c.set, type);
            // Controls are looked up under the type's page alone, while refresh and collect go
            // through the whole editor, so the type byte, the mix and every other byte must come
            // out as a plain collect leaves them.
            editor_test::MatchesTable(
                host.pages->widget(type), binder, table.rows, block,
                [&](const unsigned char* p) { host.editor->Refresh(p); },
                [&](unsigned char* p) { host.editor->Collect(p); });
        }
    }
}

// Each set builds its controls under its own names: the second drum effect uses Fx2Dr, Fx2Dr5Fx
// for FiveFX, FX2D for the mix and a Dr2 suffix for its frames.
TEST_F(Blocks, ControlsCarryTheirSetsNames) {
    FxHost drums2(tolvar_editor::DrumsFx2, "pcFX2D");
    for (const char* name :
         {"udFx2DrFlaFeedback", "udFX2DMix", "cbFx2Dr5FxRingModSrc", "cbFx2Dr5FxSmplHold",
          "cbFx2DrVocAnalysis", "cbFx2DrDlyTempo", "lblFx2DrTime", "lblFx2DrClock",
          "rgFx2DrDlyPolarity", "FrameReverbDr2", "FrameDelay51Dr2", "FrameClkDelay51Dr2"})
        drums2.Find<QWidget>(name);
    FxHost sound1(tolvar_editor::SoundFx1, "pcFX1");
    for (const char* name : {"cbFx15FxRingModSrc", "udFx15FxChDelayL", "rgFx1PhaPolarity",
                             "udFx1VocBands", "udFX1Mix"})
        sound1.Find<QWidget>(name);
    // Checked through findChild directly, because Find would record a failure for a name that is
    // meant to be missing.
    EXPECT_EQ(sound1.root.findChild<QWidget*>("cbFx1DlyTempo"), nullptr);
    // Of finds the editor that was built on a page control.
    EXPECT_EQ(FxBlockEditor::Of(sound1.pages), sound1.editor);
    // In Qt label text "&&" shows a single ampersand rather than marking a shortcut key.
    EXPECT_EQ(sound1.Find<QLabel>("lblFx15FxSmplHold")->text(), "Smpl&&Hold");
    // A radio group's positions are its buttons in order, so button 0 must be Positive and button
    // 1 Negative.
    const auto items = sound1.Find<QWidget>("rgFx1FlaPolarity")->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Positive");
    EXPECT_EQ(items[1]->text(), "Negative");
}

// What each list shows once the editor is built and before any refresh.
TEST_F(Blocks, ListsStartAsTheSetUpFillsThem) {
    FxHost host(tolvar_editor::SoundFx2, "pcFX2");
    EXPECT_EQ(host.Find<QComboBox>("cbFx25FxSmplHold")->currentIndex(), 64);
    EXPECT_EQ(host.Find<QComboBox>("cbFx2VocLoFreq")->currentIndex(), 64);
    EXPECT_EQ(host.Find<QComboBox>("cbFx2VocSOffset")->currentIndex(), 64);
    auto* tempo = host.Find<QComboBox>("cbFx2DlyTempo");
    EXPECT_EQ(tempo->currentIndex(), 64);
    EXPECT_EQ(tempo->count(), 128);
    EXPECT_EQ(tempo->itemText(0), "internal");
    EXPECT_EQ(tempo->itemText(1).toStdString(), TempoValues[1]);
    // TempoValues[0] is not "internal", so the first item's text is set by the editor rather than
    // copied from the table.
    EXPECT_EQ(TempoValues[0] == "internal", false);
    // An index of -1 means no item is chosen in the combo box.
    EXPECT_EQ(host.Find<QComboBox>("cbFx2DlyLengthClock")->currentIndex(), -1);
    EXPECT_EQ(host.Find<QComboBox>("cbFx2DlyLengthTime")->currentIndex(), -1);
    // Nine items, the same count as the IndexField(8, 9) row in the FiveFX table.
    EXPECT_EQ(host.Find<QComboBox>("cbFx25FxRingModSrc")->count(), 9);
}

TEST_F(Blocks, UnchangedBlocksComeBack) {
    FxHost host(tolvar_editor::SoundFx2, "pcFX2");
    // FiveFX: "Delay" is +4, "Chor./Delay L" +5.
    const Bytes fiveFx{5, 70, 1, 2, 3, 4, 100, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(host.RoundTrip(fiveFx), fiveFx);
    EXPECT_EQ(host.Find<QSpinBox>("udFx25FxDelay")->value(), 3);
    EXPECT_EQ(host.Find<QSpinBox>("udFx25FxChDelayL")->value(), 4);
    // Vocoder keeps its signed and level bytes.
    const Bytes vocoder{6, 1, 25, 8, 0, 127, 5, 6, 0, 127, 10, 11, 127, 1, 0, 64};
    EXPECT_EQ(host.RoundTrip(vocoder), vocoder);
    EXPECT_EQ(host.Find<QSpinBox>("udFx2VocBandwidth")->value(), -64);
    // The frame types hand their 14 bytes to their frames.
    for (unsigned char type : {8, 9, 10}) {
        Bytes block = Pattern(FxBlock::Size, type);
        block[0] = type;
        block[FxBlock::Params] = 3;  // in every frame's first list
        EXPECT_EQ(host.RoundTrip(block), block) << int(type);
        EXPECT_EQ(host.pages->currentIndex(), type);
    }
    // After the last round trip, type 10, the clock delay frame's length list shows the Params
    // byte, 3.
    EXPECT_EQ(host.Find<QComboBox>("cbFxClkLength")->currentIndex(), 3);
}

// The delay block is shown, then the user turns to Chorus: the signal a tab click sends is emitted
// and the page is made current, as a click does both.
TEST_F(Blocks, AnotherPageWritesOnlyItsOwnBytes) {
    FxHost host(tolvar_editor::SoundFx2, "pcFX2");
    const Bytes delay{7, 50, 20, 21, 22, 23, 24, 25, 26, 1, 1, 1, 5, 29, 30, 31};
    host.editor->Refresh(delay.data());
    emit host.pages->tabBarClicked(1);
    host.pages->setCurrentIndex(1);
    Bytes out = delay;
    // Only the type byte and the chorus bytes change; the delay bytes stay as they were shown,
    // because only the current page's controls are collected.
    host.editor->Collect(out.data());
    Bytes expected = delay;
    expected[0] = 1;
    // whatever the chorus controls showed last: their design's 0
    expected[FxBlock::ChoSpeed] = 0;
    expected[FxBlock::ChoDepth] = 0;
    expected[FxBlock::ChoDelay] = 0;
    EXPECT_EQ(out, expected);
}

// In the first sound effect, type 8 has no page. The block must survive a round trip untouched
// except for the mix, and a mark label shows that the type is not on screen.
TEST_F(Blocks, TypeNoPageShowsIsKept) {
    FxHost host(tolvar_editor::SoundFx1, "pcFX1");
    auto* mark = host.Find<QLabel>("lblFx1TypeNotShown");
    const Bytes chorus{1, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // The chorus refresh first moves the page control off page 0, so the later check that it is
    // back on 0 means something.
    host.editor->Refresh(chorus.data());
    Bytes reverb = Pattern(FxBlock::Size);
    // No page in the first effect, so the type byte has to be kept as it is.
    reverb[0] = 8;  // no page in the first effect
    host.editor->Refresh(reverb.data());
    EXPECT_EQ(host.pages->currentIndex(), 0);
    EXPECT_FALSE(host.editor->TypeShown());
    EXPECT_FALSE(mark->isHidden());
    host.Find<QSpinBox>("udFX1Mix")->setValue(99);
    Bytes out = reverb;
    host.editor->Collect(out.data());
    Bytes expected = reverb;
    expected[FxBlock::Mix] = 99;
    EXPECT_EQ(out, expected);

    // A click on the Bypass tab clears the mark: Bypass is then written, parameters kept.
    emit host.pages->tabBarClicked(0);
    EXPECT_TRUE(host.editor->TypeShown());
    EXPECT_TRUE(mark->isHidden());
    // out already holds mix 99, so only the type byte may differ from before.
    host.editor->Collect(out.data());
    expected[FxBlock::Type] = 0;
    EXPECT_EQ(out, expected);

    // Types past the last page of any set, including the byte maximum 127. Each gets a fresh host,
    // so nothing shown before can mask how the type is kept.
    for (unsigned char type : {11, 127}) {
        FxHost second(tolvar_editor::DrumsFx2, "pcFX2D");
        Bytes block = Pattern(FxBlock::Size);
        block[0] = type;
        EXPECT_EQ(second.RoundTrip(block), block);
        EXPECT_FALSE(second.editor->TypeShown());
    }
}

// Only the two second-effect sets are tried; their delay pages have the Clocked box and both
// length lists.
TEST_F(Blocks, ClockedChoosesTheDelayLengthList) {
    for (const SetCase& c : {Sets[1], Sets[3]}) {
        FxHost host(*c.set, c.pages);
        const QString p = QString::fromLatin1(c.set->prefix);
        auto* clocked = host.Find<QCheckBox>("cb" + p + "DlyClocked");
        auto* time = host.Find<QComboBox>("cb" + p + "DlyLengthTime");
        auto* clock = host.Find<QComboBox>("cb" + p + "DlyLengthClock");
        auto* timeLabel = host.Find<QLabel>("lbl" + p + "Time");
        auto* clockLabel = host.Find<QLabel>("lbl" + p + "Clock");
        // +9 is 0, so the block is shown unclocked and the time list starts out enabled.
        Bytes delay{7, 50, 20, 21, 22, 23, 24, 25, 26, 0, 1, 1, 5, 29, 30, 31};
        host.editor->Refresh(delay.data());
        EXPECT_TRUE(time->isEnabled());
        EXPECT_TRUE(timeLabel->isEnabled());
        EXPECT_FALSE(clock->isEnabled());
        EXPECT_FALSE(clockLabel->isEnabled());
        // click() is used rather than setChecked so that the box's click handler runs, as it would
        // for the user; the handler swaps which list and label are enabled.
        clocked->click();
        EXPECT_FALSE(time->isEnabled());
        EXPECT_FALSE(timeLabel->isEnabled());
        EXPECT_TRUE(clock->isEnabled());
        EXPECT_TRUE(clockLabel->isEnabled());
        // Both length bytes are written, whichever list is enabled.
        time->setCurrentIndex(3);
        clock->setCurrentIndex(4);
        // Both list indexes are written even though the time list is disabled, and the clicked box
        // writes 1 to +9.
        host.editor->Collect(delay.data());
        EXPECT_EQ(delay[FxBlock::DlyLengthTime], 3);
        EXPECT_EQ(delay[FxBlock::DlyLengthClock], 4);
        EXPECT_EQ(delay[FxBlock::DlyClocked], 1);
    }
}

// The arpeggiator block's bytes, written out from its layout independently of the editor's
// code; the drum map's controls carry the suffix D.
ExpectedTable ExpectedArpRows(bool drums) {
    using namespace tolvar_model;
    struct Row {
        const char* name;
        ByteField field;
    };
    // +13 and +14 have no row, so a collect must leave them alone. Octaves take 1..10 for sounds
    // and 0..127 for the drum map.
    const Row rows[] = {{"cbArpMode", IndexField(0, 4)},
                        {"cbArpPattern", IndexField(1, 17)},
                        {"udArpMaxNotes", ValueField(2, 1, 16)},
                        {"cbArpClock", IndexField(3, int(ArpClockValues.size()))},
                        {"cbArpLength", IndexField(4, int(ArpLengthValues.size()))},
                        {"udArpOctaves", ValueField(5, drums ? 0 : 1, drums ? 127 : 10)},
                        {"cbArpDirection", IndexField(6, 4)},
                        {"cbArpSort", IndexField(7, 6)},
                        {"cbArpVeloMode", IndexField(8, 3)},
                        {"udArpTFactor", ValueField(9, 0, 127)},
                        {"cbArpSameNoteOverlap", FlagField(10)},
                        {"cbArpPatternReset", FlagField(11)},
                        {"udArpPatternLen", ValueField(12, 0, 127)},
                        {"cbArpTempo", IndexField(15, int(TempoValues.size()))}};
    ExpectedTable table;
    // The names are all built before any row points into them, as in ExpectedFxRows.
    for (const Row& row : rows) table.names.push_back(std::string(row.name) + (drums ? "D" : ""));
    for (size_t i = 0; i < std::size(rows); ++i)
        table.rows.push_back({table.names[i].c_str(), rows[i].field, nullptr, {}, {}});
    return table;
}

// The group owns the editor, so each pass through the loop deletes its own editor together with
// its group.
TEST_F(Blocks, ArpeggiatorBlocksOfSoundAndDrumMap) {
    for (bool drums : {false, true}) {
        SCOPED_TRACE(drums ? "drums" : "sound");
        QGroupBox group;
        auto* editor = new tolvar_editor::ArpBlockEditor(&group, drums);
        EXPECT_EQ(tolvar_editor::ArpBlockEditor::Of(&group), editor);
        const QString d = drums ? "D" : "";
        auto* octaves = group.findChild<QSpinBox*>("udArpOctaves" + d);
        ASSERT_NE(octaves, nullptr);
        EXPECT_EQ(octaves->minimum(), drums ? 0 : 1);
        EXPECT_EQ(octaves->maximum(), drums ? 127 : 10);
        EXPECT_EQ(group.findChild<QComboBox*>("cbArpSort" + d)->itemText(2),
                  drums ? "NumLo/Hi" : "NumLo>Hi");
        EXPECT_EQ(group.findChild<QComboBox*>("cbArpPattern" + d)->itemText(16), "ROM15");
        EXPECT_EQ(group.findChild<QComboBox*>("cbArpClock" + d)->currentIndex(), 0);
        EXPECT_EQ(group.findChild<QComboBox*>("cbArpTempo" + d)->currentIndex(), -1);
        // +13 and +14 are kept; in-range bytes come back unchanged.
        const Bytes block{3, 16, 16, 5, 6, 10, 3, 5, 2, 127, 1, 0, 64, 99, 98, 100};
        editor->Refresh(block.data());
        Bytes out = block;
        editor->Collect(out.data());
        EXPECT_EQ(out, block);
        const ExpectedTable table = ExpectedArpRows(drums);
        // The checks run on a fresh in-range pattern, so each control starts from a value
        // different from the block above.
        editor_test::MatchesTable(
            &group, editor->Binder(), table.rows, Pattern(ArpBlock::Size),
            [&](const unsigned char* p) { editor->Refresh(p); },
            [&](unsigned char* p) { editor->Collect(p); });
    }
}

}  // namespace

namespace {

// Shown, the page control places its page stack and the shown page fill its contents area,
// whatever size the stack had before; every type page gets the same place.
TEST_F(Blocks, ShownPagesFillThePageControl) {
    // A plain page control with the same tabs, place, tab style and no scroll buttons serves as
    // the reference for where the pages should end up once shown.
    FxHost host(tolvar_editor::SoundFx1, "pcFX1");
    QWidget reference;
    auto* plain = new QTabWidget(&reference);
    for (int t = 0; t < host.pages->count(); ++t) plain->addTab(new QWidget, TypeNames[t]);
    host.root.show();
    // The same place and tabs as the page control has in its laid-out group.
    plain->setGeometry(host.pages->geometry());
    plain->tabBar()->setStyleSheet(host.pages->tabBar()->styleSheet());
    plain->setUsesScrollButtons(false);
    reference.show();
    for (int t = 0; t < host.pages->count(); ++t) {
        host.pages->setCurrentIndex(t);
        plain->setCurrentIndex(t);
        // A non-empty page rules out both page controls agreeing only because neither had laid out
        // its pages.
        EXPECT_FALSE(host.pages->widget(t)->geometry().isEmpty()) << t;
        EXPECT_EQ(host.pages->widget(t)->geometry(), plain->widget(t)->geometry()) << t;
        // A page's parent is the page control's inner stack, so this compares the stacks' places
        // as well.
        EXPECT_EQ(host.pages->widget(t)->parentWidget()->geometry(),
                  plain->widget(t)->parentWidget()->geometry())
            << t;
    }
}

}  // namespace

namespace {

// The drum map's effect type pages are built when needed: by a refresh of their type, by a
// collect while theirs is the current page, and when the user opens their tab.
TEST_F(Blocks, DrumTypePagesAreBuiltWhenNeeded) {
    // The type pages are not built up front, so each of them is built only when a refresh, a
    // collect or a tab click needs it.
    FxHost host(tolvar_editor::DrumsFx2, "pcFX2D", false);
    for (int t = 1; t < tolvar_editor::DrumsFx2.typeCount; ++t)
        EXPECT_FALSE(host.editor->TypePageBuilt(t)) << t;
    EXPECT_EQ(host.root.findChild<QWidget*>("udFx2DrChoSpeed"), nullptr);
    EXPECT_EQ(host.root.findChild<QWidget*>("FrameReverbDr2"), nullptr);

    // A refresh builds the page of its type alone, and shows the block on it.
    const Bytes vocoder{6, 1, 25, 8, 0, 127, 5, 6, 0, 127, 10, 11, 127, 1, 0, 64};
    // The vocoder block still comes back whole, and its page is the only one built so far.
    EXPECT_EQ(host.RoundTrip(vocoder), vocoder);
    EXPECT_TRUE(host.editor->TypePageBuilt(FxType::Vocoder));
    EXPECT_EQ(host.Find<QSpinBox>("udFx2DrVocBandwidth")->value(), -64);
    EXPECT_FALSE(host.editor->TypePageBuilt(FxType::Chorus));
    // Reverb is drawn by a frame; the Params byte is 3 so that the frame's first list can show it.
    Bytes reverb = Pattern(FxBlock::Size, 8);
    reverb[FxBlock::Type] = FxType::Reverb;
    reverb[FxBlock::Params] = 3;
    EXPECT_EQ(host.RoundTrip(reverb), reverb);
    EXPECT_NE(host.root.findChild<QWidget*>("FrameReverbDr2"), nullptr);

    // Another page made current from code, and collected: its controls' design values.
    host.pages->setCurrentIndex(FxType::Chorus);
    Bytes out = vocoder;
    host.editor->Collect(out.data());
    EXPECT_TRUE(host.editor->TypePageBuilt(FxType::Chorus));
    Bytes expected = vocoder;
    expected[FxBlock::Type] = FxType::Chorus;
    // The mix control is shared by all pages and last showed the reverb block, so the collect
    // writes reverb's mix.
    expected[FxBlock::Mix] = reverb[FxBlock::Mix];
    expected[FxBlock::ChoSpeed] = 0;
    expected[FxBlock::ChoDepth] = 0;
    expected[FxBlock::ChoDelay] = 0;
    EXPECT_EQ(out, expected);

    // Building everything keeps what was built and its values.
    host.editor->BuildTypePages();
    for (int t = 1; t < tolvar_editor::DrumsFx2.typeCount; ++t)
        EXPECT_TRUE(host.editor->TypePageBuilt(t)) << t;
    EXPECT_EQ(host.Find<QSpinBox>("udFx2DrVocBandwidth")->value(), -64);
    EXPECT_EQ(host.root.findChildren<QSpinBox*>("udFx2DrVocBandwidth").size(), 1);
}

// A click on a tab not opened before shows its controls at once, laid out on the page, and
// they work as the ones built up front.
TEST_F(Blocks, DrumTypePageOpenedByAClickShowsItsControls) {
    // Two hosts of the same size, one building its pages late and one up front, so controls can be
    // compared place for place.
    FxHost lazy(tolvar_editor::DrumsFx2, "pcFX2D", false);
    FxHost built(tolvar_editor::DrumsFx2, "pcFX2D");
    lazy.root.resize(420, 180);
    built.root.resize(420, 180);
    lazy.root.show();
    built.root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lazy.root));
    QTabBar* tabs = lazy.pages->tabBar();
    // A real mouse click on the Delay tab, so the tab bar sends the same signals it sends for the
    // user.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(FxType::Delay).center());
    ASSERT_EQ(lazy.pages->currentIndex(), FxType::Delay);
    // Before any further event: what the first paint shows.
    EXPECT_TRUE(lazy.editor->TypePageBuilt(FxType::Delay));
    built.pages->setCurrentIndex(FxType::Delay);
    for (const char* name : {"cbFx2DrDlyTempo", "udFx2DrDlyFeedback", "cbFx2DrDlyClocked",
                             "cbFx2DrDlyLengthTime", "rgFx2DrDlyPolarity"}) {
        SCOPED_TRACE(name);
        QWidget* control = lazy.Find<QWidget>(name);
        QWidget* reference = built.Find<QWidget>(name);
        ASSERT_TRUE(control && reference);
        EXPECT_TRUE(control->isVisible());
        // Positions are compared relative to each host's root, so the two windows' places on
        // screen do not matter.
        EXPECT_EQ(control->mapTo(&lazy.root, QPoint(0, 0)),
                  reference->mapTo(&built.root, QPoint(0, 0)));
        EXPECT_EQ(control->size(), reference->size());
    }
    // "Clocked" switches the length lists on a page built late too.
    auto* clocked = lazy.Find<QCheckBox>("cbFx2DrDlyClocked");
    auto* time = lazy.Find<QComboBox>("cbFx2DrDlyLengthTime");
    // The list's state is read first rather than assumed, and the check is only that clicking the
    // box flips it.
    const bool timeEnabled = time->isEnabled();
    QTest::mouseClick(clocked, Qt::LeftButton, {}, QPoint(4, clocked->height() / 2));
    EXPECT_NE(time->isEnabled(), timeEnabled);
}

}  // namespace
