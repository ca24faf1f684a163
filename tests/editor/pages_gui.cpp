// The multi and drum map pages and the global group against their buffers, and the moves of
// whole programs between the program list, the edit buffers and the memory image.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/About.h"
#include "editor/DrumLine.h"
#include "editor/MultiChnStrip.h"
#include "model/ravadEGlobal.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestHooks.h"
#include "ui/DragPayload.h"

namespace {

namespace G = GlobalParamsField;

// Builds a multi whose bytes all stay below 128 and follow (i*37+11)%128, so a byte dropped or
// written to the wrong offset changes the comparison; the header, the sixteen parts and the name
// are then overwritten with values their controls can show.
MidiMsg FixtureMulti() {
    MidiMsg m(MultiData::Size, 0);
    for (int i = 0; i < MultiData::Size; ++i)
        m[i] = static_cast<unsigned char>((i * 37 + 11) % 128);
    // The first six bytes are set by hand; the refresh test expects the tempo list to read "120"
    // from this buffer.
    const unsigned char head[6] = {100, 7, 11, 1, 64, 55};
    std::copy(head, head + 6, m.begin());
    for (int i = 0; i < 16; ++i) {
        unsigned char* p = m.data() + MultiData::Parts[i];
        // Part 15 alone gets bank 4, number 3; parts 0..14 cycle banks 0, 1, 2 with numbers 0, 6,
        // 12 up to 84.
        p[MultiPart::Bank] = static_cast<unsigned char>(i == 15 ? 4 : i % 3);
        p[MultiPart::Number] = static_cast<unsigned char>(i == 15 ? 3 : i * 6);
        p[MultiPart::MidiChn] = static_cast<unsigned char>(i + 2);
        p[MultiPart::Vol] = static_cast<unsigned char>(100 + i);
        // Transpose and detune sit around 64: part 0 stores 56 and 64, part 15 stores 71 and 49.
        p[MultiPart::Transp] = static_cast<unsigned char>(64 + i - 8);
        p[MultiPart::Detune] = static_cast<unsigned char>(64 - i);
        p[MultiPart::Output] = static_cast<unsigned char>(i % 8);
        p[MultiPart::Status] = static_cast<unsigned char>(i % 2);
        p[MultiPart::Pan] = static_cast<unsigned char>(30 + i);
        p[MultiPart::LowVel] = static_cast<unsigned char>(i);
        p[MultiPart::HighVel] = static_cast<unsigned char>(127 - i);
        p[MultiPart::LowKey] = static_cast<unsigned char>(20 + i);
        p[MultiPart::HighKey] = static_cast<unsigned char>(100 + i);
    }
    // Exactly 16 characters with trailing spaces, the width the name field holds; the literal's
    // terminating zero is not copied.
    const char name[] = "Fixture Multi   ";
    std::copy(name, name + 16, m.begin() + MultiData::Name);
    return m;
}

// A drum map built the same way with (i*53+5)%128, then its 32 instruments, two effect blocks,
// arpeggiator and name overwritten with values the page can show.
MidiMsg FixtureDrums() {
    MidiMsg d(DrumMapData::Size, 0);
    for (int i = 0; i < DrumMapData::Size; ++i)
        d[i] = static_cast<unsigned char>((i * 53 + 5) % 128);
    for (int i = 0; i < 32; ++i) {
        unsigned char* p = d.data() + DrumMapData::Instruments[i];
        p[DrumInstrument::Bank] = static_cast<unsigned char>(i % 3);
        p[DrumInstrument::Number] = static_cast<unsigned char>(i * 3);
        p[DrumInstrument::Output] = static_cast<unsigned char>(i % 3);
        // Pan runs from 48 for instrument 0 to 79 for instrument 31, and transpose from 54 to 73,
        // since i%20-10 spans -10..9.
        p[DrumInstrument::Pan] = static_cast<unsigned char>(64 + i - 16);
        p[DrumInstrument::Key] = static_cast<unsigned char>(36 + i);
        p[DrumInstrument::Transpose] = static_cast<unsigned char>(64 + i % 20 - 10);
        p[DrumInstrument::Vol] = static_cast<unsigned char>(100 - i);
    }
    // Effects: a chorus and a reverb; the arpeggiator within its controls' ranges.
    const unsigned char fx1[16] = {1, 90, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2};
    const unsigned char fx2[16] = {8, 45, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Each effect block and the arpeggiator block is 16 bytes copied over the pattern at its own
    // offset.
    std::copy(fx1, fx1 + 16, d.begin() + DrumMapData::Fx1);
    std::copy(fx2, fx2 + 16, d.begin() + DrumMapData::Fx2);
    const unsigned char arp[16] = {2, 5, 8, 10, 12, 100, 3, 5, 2, 77, 1, 0, 15, 99, 98, 55};
    std::copy(arp, arp + 16, d.begin() + DrumMapData::Arp);
    const char name[] = "Fixture Drums   ";
    std::copy(name, name + 16, d.begin() + DrumMapData::Name);
    return d;
}

using Pages = EditorFixture;

// Loading the buffer into the controls and collecting again must give back the identical bytes, so
// every byte, whether a control shows it or not, has to survive the trip through the page.
TEST_F(Pages, MultiRefreshThenCollectKeepsEveryByte) {
    TForm1& f = ShownForm();
    const MidiMsg in = FixtureMulti();
    f.EditMulti.SetData(in);
    f.MultiToControls();
    EXPECT_EQ(Named<QLineEdit>("ebMultiName")->text(), "Fixture Multi   ");
    EXPECT_EQ(Named<QComboBox>("cbMultiTempo")->currentText(), "120");
    f.ControlsToMulti();
    EXPECT_EQ(f.EditMulti.Data(), in);
    EXPECT_STREQ(f.EditMulti.GetName(), "Fixture Multi   ");
}

// Four controls and the name are changed; the expected image is the input with exactly those bytes
// replaced, so a write to any other byte fails the comparison.
TEST_F(Pages, MultiPageControlsWriteTheirBytes) {
    TForm1& f = ShownForm();
    const MidiMsg in = FixtureMulti();
    f.EditMulti.SetData(in);
    f.MultiToControls();
    tolvar_ui::ShowPosition(Named("udMultiVolume"), 3);
    tolvar_ui::ShowPosition(Named("cbMultiControllerZ"), 120);
    tolvar_ui::ShowPosition(Named("cbMultiTempo"), 0);
    // Strip(15) is the last part, so its volume lands at Parts[15] + Vol.
    tolvar_ui::ShowPosition(Named("udVol", Strip(15)), 9);
    Named<QLineEdit>("ebMultiName")->setText(QString::fromUtf8("Grüne Pads and more"));
    f.ControlsToMulti();
    MidiMsg expected = in;
    expected[MultiData::MultiVolume] = 3;
    expected[MultiData::MultiControllerZ] = 120;
    expected[MultiData::MultiTempo] = 0;
    expected[MultiData::Parts[15] + MultiPart::Vol] = 9;
    // The 19-character name is cut to 16 bytes, and ü, outside seven-bit ASCII, is stored as one
    // '?'.
    const char name[] = "Gr?ne Pads and m";
    std::copy(name, name + 16, expected.begin() + MultiData::Name);
    EXPECT_EQ(f.EditMulti.Data(), expected);
}

// Each name field is typed into as a user would: "A" by key, the clef by an input-method commit,
// then "B". The clef is two UTF-16 units but must become a single '?', and the result is padded
// with spaces to the field's width, 16 bytes for names and 4 for the category.
TEST_F(Pages, ACharacterBeyondTheBmpIsStoredAsOneQuestionMarkInEveryNameField) {
    TForm1& f = ShownForm();
    const QString clef = QString::fromUcs4(U"\U0001D11E");  // musical symbol G clef
    ASSERT_EQ(clef.size(), 2);                              // two UTF-16 units
    struct Field {
        int page;
        const char* name;
        std::function<void()> collect;
        std::function<std::string()> stored;
        std::string expected;
    };
    const Field fields[] = {
        {0, "ebName", [&] { f.ControlsToSound(); },
         [&] { return std::string(f.EditSound.GetName()); }, "A?B             "},
        {0, "cbCategory", [&] { f.ControlsToSound(); },
         [&] { return std::string(f.EditSound.GetCategory()); }, "A?B "},
        {1, "ebMultiName", [&] { f.ControlsToMulti(); },
         [&] { return std::string(f.EditMulti.GetName()); }, "A?B             "},
        {2, "ebDrumsName", [&] { f.ControlsToDrums(); },
         [&] { return std::string(f.EditDrums.GetName()); }, "A?B             "},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        ShowPage(field.page);
        QWidget* control = Named(field.name);
        auto* edit = qobject_cast<QLineEdit*>(control);
        // The category is an editable combo box, so its line edit is the one that takes the keys.
        if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting all first makes the typed text replace whatever the page showed before.
        edit->selectAll();
        QTest::keyClicks(edit, "A");
        QInputMethodEvent commit;  // how a character picker or input method delivers it
        commit.setCommitString(clef);
        QCoreApplication::sendEvent(edit, &commit);
        QTest::keyClicks(edit, "B");
        ASSERT_EQ(edit->text(), "A" + clef + "B");
        field.collect();
        EXPECT_EQ(field.stored(), field.expected);
    }
}

// The same round trip for the drum map page; the two checks show the refresh reached the FX2 tab
// widget and the arpeggiator, with octaves at 100 accepted because the drum map's control allows
// 0..127.
TEST_F(Pages, DrumMapRefreshThenCollectKeepsEveryByte) {
    TForm1& f = ShownForm();
    const MidiMsg in = FixtureDrums();
    f.EditDrums.SetData(in);
    f.DrumsToControls();
    EXPECT_EQ(Named<QTabWidget>("pcFX2D")->currentIndex(), 8);
    EXPECT_EQ(Named<QSpinBox>("udArpOctavesD")->value(), 100);  // 0..127 on a drum map
    f.ControlsToDrums();
    EXPECT_EQ(f.EditDrums.Data(), in);
}

TEST_F(Pages, DrumPageControlsWriteTheirBytes) {
    TForm1& f = ShownForm();
    const MidiMsg in = FixtureDrums();
    f.EditDrums.SetData(in);
    f.DrumsToControls();
    // A pan shown as -64 is stored as 0: the byte is the shown value plus 64.
    tolvar_ui::ShowPosition(Named("udPan", DrumLine(20)), -64);
    tolvar_ui::ShowPosition(Named("udArpTFactorD"), 5);
    tolvar_ui::ShowPosition(Named("udFX2DMix"), 6);
    f.ControlsToDrums();
    MidiMsg expected = in;
    expected[DrumMapData::Instruments[20] + DrumInstrument::Pan] = 0;
    expected[DrumMapData::Arp + ArpBlock::TFactor] = 5;
    expected[DrumMapData::Fx2 + FxBlock::Mix] = 6;
    EXPECT_EQ(f.EditDrums.Data(), expected);
}

// Clicks a page's tab, as the user switches pages.
void ClickPageTab(TForm1& f, int page) {
    // Clicks the centre of the tab's rectangle, so the tab bar's own mouse handling switches the
    // page.
    QTabBar* bar = f.findChild<QTabWidget*>("ProgramPage")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
}

// The pages are built lazily: refreshes, the activation refresh and collects made before the first
// show must keep the buffers' bytes while no strip or line exists yet, and those bytes must reach
// the controls once a tab click builds them.
TEST_F(Pages, BytesFromBeforeTheFirstShowReachThePagesBuiltThen) {
    // No control looked up before the clicks: that would build the pages.
    TForm1& f = ShownForm();
    const MidiMsg multi = FixtureMulti();
    const MidiMsg drums = FixtureDrums();
    f.EditMulti.SetData(multi);
    f.EditDrums.SetData(drums);
    // Refreshes, the activation refresh and collects before the pages ever showed keep the
    // buffers' bytes.
    f.MultiToControls();
    f.DrumsToControls();
    f.FormActivate();
    f.ControlsToMulti();
    f.ControlsToDrums();
    EXPECT_EQ(f.EditMulti.Data(), multi);
    EXPECT_EQ(f.EditDrums.Data(), drums);
    // Nothing has been built yet, so the strip and line lists are still empty.
    EXPECT_TRUE(f.MultiStrips.empty());
    EXPECT_TRUE(f.DrumLines.empty());

    // Clicking the multi tab builds only its 16 strips; the drum lines stay unbuilt until their
    // own tab is clicked.
    ClickPageTab(f, PageMultis);
    ASSERT_EQ(f.MultiStrips.size(), 16u);
    EXPECT_TRUE(f.DrumLines.empty());
    for (QWidget* strip : f.MultiStrips) EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(f.findChild<QLineEdit*>("ebMultiName")->text(), "Fixture Multi   ");
    // Collecting right after the build would change bytes if any freshly built control had missed
    // its refresh.
    f.ControlsToMulti();  // every control showed its byte, or this would change some
    EXPECT_EQ(f.EditMulti.Data(), multi);

    // The drum tab builds its 32 lines and shows the effect tab and arpeggiator values from the
    // bytes set before the first show.
    ClickPageTab(f, PageDrums);
    ASSERT_EQ(f.DrumLines.size(), 32u);
    for (QWidget* line : f.DrumLines) EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(f.findChild<QSpinBox*>("udArpOctavesD")->isVisible());
    EXPECT_TRUE(f.findChild<QSpinBox*>("udFX2DMix")->isVisible());
    EXPECT_EQ(f.findChild<QTabWidget*>("pcFX2D")->currentIndex(), 8);
    EXPECT_EQ(f.findChild<QSpinBox*>("udArpOctavesD")->value(), 100);
    f.ControlsToDrums();
    EXPECT_EQ(f.EditDrums.Data(), drums);
}

// Every shown widget's path of object names (class and place where it has none), its geometry
// and minimum size.
QStringList ShownGeometry(QWidget* window) {
    QStringList lines;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets are skipped, so only what the shown page lays out is compared.
        if (!w->isVisible()) continue;
        QStringList path;
        for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
            QString name = p->objectName();
            // An unnamed widget is written as its class name and its index among its parent's
            // children, so unnamed siblings still get distinct paths; the parent is never null
            // here because the walk stops at the window.
            if (name.isEmpty())
                name = QStringLiteral("%1#%2")
                           .arg(QString::fromLatin1(p->metaObject()->className()))
                           .arg(p->parentWidget()->children().indexOf(p));
            path.prepend(name);
        }
        const QRect g = w->geometry();
        lines << QStringLiteral("%1 %2,%3 %4x%5 min %6x%7")
                     .arg(path.join(QLatin1Char('/')))
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->minimumWidth())
                     .arg(w->minimumHeight());
    }
    return lines;
}

// Two forms are made, one with BuildPages called before the show and one left to build its pages
// on the tab clicks; the geometry lists of the three pages must then match line for line.
TEST_F(Pages, PagesBuiltOnFirstShowLookLikePagesBuiltBefore) {
    std::vector<QStringList> seen;
    for (bool buildFirst : {true, false}) {
        TForm1& f = MakeForm();
        if (buildFirst) f.BuildPages();
        f.show();
        f.FormActivate();
        QStringList all;
        for (int page : {PageMultis, PageDrums, PageSounds}) {
            ClickPageTab(f, page);
            // Processing events lets pending layout requests run before the geometry is read.
            QCoreApplication::processEvents();
            all << ShownGeometry(&f);
        }
        seen.push_back(all);
    }
    // More than 1000 lines proves the pages' widgets were listed, so the equality is not between
    // two nearly empty lists.
    EXPECT_GT(seen[0].size(), 1000);
    EXPECT_EQ(seen[0], seen[1]);
}

// Refreshing while the form is hidden must leave every control as it was; each check confirms the
// fixture value did not appear.
TEST_F(Pages, RefreshWhileHiddenChangesNoControl) {
    TForm1& f = ShownForm();
    f.hide();
    f.EditMulti.SetData(FixtureMulti());
    f.EditDrums.SetData(FixtureDrums());
    GlobalParams[G::SysExDevId] = 99;
    f.MultiToControls();
    f.DrumsToControls();
    f.GlobalsToControls();
    EXPECT_NE(Named<QLineEdit>("ebMultiName")->text(), "Fixture Multi   ");
    EXPECT_NE(Named<QLineEdit>("ebDrumsName")->text(), "Fixture Drums   ");
    EXPECT_NE(Named<QSpinBox>("udSysExDevId")->value(), 99);
}

// Sets the bytes of the global group to chosen values, then fills bytes owned by the setup dialogs
// with values no control of the group writes.
void FillGlobals() {
    const std::pair<int, unsigned char> values[] = {
        {G::LeadByte, 0x10},      {G::InitSelect, 3},       {G::InitMode, 1},
        {G::InitMultiNumber, 41}, {G::InitInst1Bank, 1},    {G::InitInst1Number, 5},
        {G::InitInst2Bank, 2},    {G::InitInst2Number, 99}, {G::InitInst3Bank, 4},
        {G::InitInst3Number, 2},  {G::InitInst4Bank, 3},    {G::InitInst4Number, 19},
        {G::MidiChn, 16},         {G::TuneCents, 60},       {G::ExtInputGain, 3},
        {G::SysExDevId, 17},      {G::ClockSource, 2},      {G::ArpSend, 1},
        {G::Transpose, 70},       {G::FX2Link, 4},          {G::PgmChgRx, 2},
        {G::PgmChgTx, 1},         {G::MixInSend, 7},        {G::MixInLevel, 120},
    };
    for (const auto& [offset, value] : values) GlobalParams[offset] = value;
    // Bytes of the setup dialogs and beyond: no control of the group may touch them.
    for (int i : {7, 8, 26, 27, 28, 29, 30, 31, 32, 53, 54, 55, 56, 70, 71, 72, 73, 100, 199})
        GlobalParams[i] = static_cast<unsigned char>(i % 128);
}

// Round trip for the global group, with the shown values traced from the bytes: tune 60 shows 436
// (byte plus 376), multi number 41 shows 42, bank 1 number 5 is item 105 "B006", bank 3 number 19
// shows "D20", mix-in 120 shows -8 and transpose 70 shows 6.
TEST_F(Pages, GlobalGroupRoundTrip) {
    TForm1& f = ShownForm();
    FillGlobals();
    f.GlobalsToControls();
    EXPECT_EQ(Named<QSpinBox>("udTuneCents")->value(), 436);
    EXPECT_EQ(Named<QSpinBox>("udInitMultiNumber")->value(), 42);
    EXPECT_EQ(Named<QComboBox>("cbInitInst1")->currentIndex(), 105);
    EXPECT_EQ(Named<QComboBox>("cbInitInst1")->currentText(), "B006");
    EXPECT_EQ(Named<QComboBox>("cbInitInst4")->currentText(), "D20");
    EXPECT_EQ(Named<QSpinBox>("udMixInLevel")->value(), -8);
    // The lookup is limited to GroupBox1 because the drum lines also have a control named
    // udTranspose.
    EXPECT_EQ(Named<QSpinBox>("udTranspose", Named("GroupBox1"))->value(), 6);
    unsigned char before[GlobalParamsSize];
    std::copy(GlobalParams, GlobalParams + GlobalParamsSize, before);
    f.ControlsToGlobals();
    // Collecting writes 0x31 to the lead byte in place of the 0x10 set before; every other byte,
    // including those of the setup dialogs, must come back unchanged.
    before[G::LeadByte] = 0x31;
    for (int i = 0; i < GlobalParamsSize; ++i) EXPECT_EQ(GlobalParams[i], before[i]) << i;
}

// Each case starts from FillGlobals and a refresh, moves one control and expects only that case's
// bytes and the lead byte to differ from the refreshed image.
TEST_F(Pages, EachGlobalControlWritesItsBytes) {
    TForm1& f = ShownForm();
    struct Case {
        const char* control;
        int position;
        std::vector<std::pair<int, int>> bytes;
    };
    // Item 299 is bank 2 number 99 (bank times 100 plus number); items from 300 are drum maps,
    // where 302 on cbInitInst2 writes bank 4 number 2 while 300 on cbInitInst4 keeps the bank 3
    // already stored. Tune 430 and 450 store 54 and 74, transpose -12 stores 52, and a negative
    // mix-in level is stored as 128 plus the value, so -1 gives 127 and -12 gives 116.
    const Case cases[] = {
        {"cbInitSelect", 15, {{G::InitSelect, 15}}},
        {"cbInitMode", 0, {{G::InitMode, 0}}},
        {"udInitMultiNumber", 1, {{G::InitMultiNumber, 0}}},
        {"udInitMultiNumber", 100, {{G::InitMultiNumber, 99}}},
        {"cbInitInst1", 299, {{G::InitInst1Bank, 2}, {G::InitInst1Number, 99}}},
        {"cbInitInst2", 302, {{G::InitInst2Bank, 4}, {G::InitInst2Number, 2}}},
        {"cbInitInst4", 300, {{G::InitInst4Bank, 3}, {G::InitInst4Number, 0}}},  // keeps its 3
        {"cbInitInst3", 0, {{G::InitInst3Bank, 0}, {G::InitInst3Number, 0}}},
        {"cbMidiChn", 0, {{G::MidiChn, 0}}},
        {"udTuneCents", 430, {{G::TuneCents, 54}}},
        {"udTuneCents", 450, {{G::TuneCents, 74}}},
        {"udExtInputGain", 4, {{G::ExtInputGain, 4}}},
        {"udSysExDevId", 127, {{G::SysExDevId, 127}}},
        {"cbClockSource", 3, {{G::ClockSource, 3}}},
        {"cbArpSend", 0, {{G::ArpSend, 0}}},
        {"udTranspose", -12, {{G::Transpose, 52}}},
        {"cbFX2Link", 0, {{G::FX2Link, 0}}},
        {"cbPgmChgRx", 0, {{G::PgmChgRx, 0}}},
        {"cbPgmChgTx", 2, {{G::PgmChgTx, 2}}},
        {"cbMixInSend", 0, {{G::MixInSend, 0}}},
        {"udMixInLevel", -1, {{G::MixInLevel, 127}}},
        {"udMixInLevel", -12, {{G::MixInLevel, 116}}},
        {"udMixInLevel", 12, {{G::MixInLevel, 12}}},
    };
    // Controls are looked up inside the group box, so names shared with rows resolve to the global
    // ones.
    QWidget* group = Named("GroupBox1");
    for (const Case& c : cases) {
        FillGlobals();
        f.GlobalsToControls();
        unsigned char expected[GlobalParamsSize];
        std::copy(GlobalParams, GlobalParams + GlobalParamsSize, expected);
        expected[G::LeadByte] = 0x31;
        for (const auto& [offset, value] : c.bytes)
            expected[offset] = static_cast<unsigned char>(value);
        // Each case is refreshed again, so an earlier case's position does not carry over.
        tolvar_ui::ShowPosition(Named(c.control, group), c.position);
        f.ControlsToGlobals();
        for (int i = 0; i < GlobalParamsSize; ++i)
            EXPECT_EQ(GlobalParams[i], expected[i])
                << c.control << " " << c.position << " byte " << i;
    }
}

// Bytes no control can show: gain 0 is shown as 1 and written back as 1, while a drum map past D20
// shows no item (index -1) and keeps both bytes, and channel 40 keeps its byte.
TEST_F(Pages, GlobalBytesOutsideTheControls) {
    TForm1& f = ShownForm();
    GlobalParams[G::ExtInputGain] = 0;   // start-up value, below 1..4
    GlobalParams[G::InitInst1Bank] = 4;  // a drum map past D20
    GlobalParams[G::InitInst1Number] = 30;
    GlobalParams[G::MidiChn] = 40;  // past the list
    f.GlobalsToControls();
    EXPECT_EQ(Named<QSpinBox>("udExtInputGain")->value(), 1);
    EXPECT_EQ(Named<QComboBox>("cbInitInst1")->currentIndex(), -1);
    f.ControlsToGlobals();
    EXPECT_EQ(GlobalParams[G::ExtInputGain], 1);
    EXPECT_EQ(GlobalParams[G::InitInst1Bank], 4);
    EXPECT_EQ(GlobalParams[G::InitInst1Number], 30);
    EXPECT_EQ(GlobalParams[G::MidiChn], 40);
}

// ---- Activation refresh

TEST_F(Pages, ClosingADialogShowsTheBuffersAgain) {
    // Clicking About collects the page into the buffer and the globals before the box opens, and
    // the refresh when it closes shows them again, so the user's edits survive.
    TForm1& f = ShownForm();
    tolvar_ui::ScriptedUi scripted;
    f.EditMulti.SetData(FixtureMulti());
    f.MultiToControls();
    Named<QSpinBox>("udMultiVolume")->setValue(5);
    Named<QSpinBox>("udSysExDevId")->setValue(77);
    Named<QPushButton>("BtnAbout")->click();
    // Written back before the box opened, so the refresh shows them again.
    EXPECT_EQ(Named<QSpinBox>("udMultiVolume")->value(), 5);
    EXPECT_EQ(f.EditMulti.Data()[MultiData::MultiVolume], 5);
    EXPECT_EQ(Named<QSpinBox>("udSysExDevId")->value(), 77);
    EXPECT_EQ(GlobalParams[G::SysExDevId], 77);

    // What a dialog stores shows on the page when it closes, beside the user's values.
    Named<QSpinBox>("udMultiVolume")->setValue(6);
    // The queued handler ticks cbLocal and presses OK; the keyboard setup dialog stores Local in
    // GlobalParams, and the multi volume of 6 set just before still shows after the refresh.
    scripted.modals.handlers.push_back([](QDialog& d) {
        d.findChild<QCheckBox*>("cbLocal")->setChecked(true);
        d.findChild<QPushButton*>("BitBtnOK")->click();
    });
    Named<QPushButton>("BitBtnKeyboardSetup")->click();
    EXPECT_EQ(GlobalParams[G::Local], 1);
    EXPECT_EQ(Named<QSpinBox>("udMultiVolume")->value(), 6);
    EXPECT_EQ(scripted.modals.shown.back(), "TFormKeyboardSetup");
}

// ---- Whole programs into and out of the edit buffers

class Exchange : public EditorFixture {
protected:
    // Replaces the list's selection with exactly the given top-level rows, in the given order.
    void Select(std::initializer_list<int> rows) {
        List()->clearSelection();
        for (int r : rows) List()->topLevelItem(r)->setSelected(true);
    }
    // The payload records its source; only one made from the program list itself is taken, as the
    // foreign drop below shows.
    QMimeData* Payload(QObject* source) { return tolvar_ui::MakeProgramRowsPayload(source); }
    // A drag entered and dropped on target; true when the drop was taken.
    bool DropOn(QWidget* target, const QMimeData* data) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A refused enter means the target would never receive the drop, so none is sent.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // Dropped as above, then the question that follows once the drag has ended answered.
    bool DropAndAnswer(tolvar_ui::ScriptedUi& scripted, QWidget* target, const QMimeData* data,
                       tolvar_ui::MsgResult answer) {
        // Counts the boxes shown so far, so the wait ends on the new question.
        const size_t asked = scripted.boxes.shown.size();
        scripted.boxes.answers = {answer};
        if (!DropOn(target, data)) return false;
        // Returns false when the drop is refused or no new box appears within ProcessEventsUntil's
        // wait.
        return ProcessEventsUntil([&] { return scripted.boxes.shown.size() > asked; });
    }
};

// Rows 5 and 3 are selected in that order, and the topmost row, 3, is the one copied; a No answer
// copies nothing, and a Yes copies it and shows the name padded to 16 characters.
TEST_F(Exchange, DoubleClickAsksThenCopiesTheTopmostSelectedProgram) {
    TForm1& f = ShownForm();
    ShowPage(1);
    Multis[3].SetName("Third Multi");
    Multis[5].SetName("Fifth Multi");
    f.FillProgramList();
    tolvar_ui::ScriptedUi scripted;

    Select({5, 3});
    scripted.boxes.answers = {tolvar_ui::MsgResult::No};
    f.lvProgramsDblClick(List());
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Warning");
    EXPECT_EQ(scripted.boxes.shown[0].text,
              "Do you want to copy the selected program into the PC Edit Buffer?");
    EXPECT_EQ(scripted.boxes.shown[0].buttons, tolvar_ui::MsgButtons::YesNo);
    EXPECT_EQ(scripted.boxes.shown[0].icon, tolvar_ui::MsgIcon::None);
    EXPECT_FALSE(f.EditMulti == Multis[3]);

    scripted.boxes.answers = {tolvar_ui::MsgResult::Yes};
    f.lvProgramsDblClick(List());
    EXPECT_TRUE(f.EditMulti == Multis[3]);
    EXPECT_EQ(Named<QLineEdit>("ebMultiName")->text(), "Third Multi     ");

    // No row selected: still asked, nothing changes.
    List()->clearSelection();
    const RavadEMulti before = f.EditMulti;
    scripted.boxes.answers = {tolvar_ui::MsgResult::Yes};
    f.lvProgramsDblClick(List());
    // The third box proves the question is asked even with no row selected.
    EXPECT_EQ(scripted.boxes.shown.size(), 3u);
    EXPECT_TRUE(f.EditMulti == before);
}

TEST_F(Exchange, DoubleClickOnTheListAsks) {
    ShownForm();
    tolvar_ui::ScriptedUi scripted;
    // A real double-click event sent to the viewport must reach the handler and ask once.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &click);
    EXPECT_EQ(scripted.boxes.shown.size(), 1u);
}

TEST_F(Exchange, DropFromTheListCopiesIntoTheShownBuffer) {
    TForm1& f = ShownForm();
    tolvar_ui::ScriptedUi scripted;
    constexpr auto Yes = tolvar_ui::MsgResult::Yes;
    ShowPage(2);
    DrumMaps[4].SetName("Dropped Kit");
    f.FillProgramList();
    Select({4});
    std::unique_ptr<QMimeData> own(Payload(List()));
    // The same rows in a payload from the page widget count as foreign and are refused before any
    // question.
    std::unique_ptr<QMimeData> foreign(Payload(Named("ProgramPage")));
    EXPECT_FALSE(DropAndAnswer(scripted, Named("ebDrumsName"), foreign.get(), Yes));
    EXPECT_FALSE(f.EditDrums == DrumMaps[4]);
    EXPECT_TRUE(DropAndAnswer(scripted, Named("ebDrumsName"), own.get(), Yes));
    EXPECT_TRUE(f.EditDrums == DrumMaps[4]);
    EXPECT_EQ(Named<QLineEdit>("ebDrumsName")->text(), "Dropped Kit     ");

    // On a strip of the multi page, into the multi buffer.
    ShowPage(1);
    Multis[0].SetName("Dropped Multi");
    f.FillProgramList();
    Select({0});
    // A drop on a strip's program list goes into the multi buffer, because the multi page is the
    // one shown.
    EXPECT_TRUE(DropAndAnswer(scripted, Named("cbProgram", Strip(6)), own.get(), Yes));
    EXPECT_TRUE(f.EditMulti == Multis[0]);

    // Nothing selected: nothing happens.
    List()->clearSelection();
    const RavadEMulti before = f.EditMulti;
    Multis[0].SetName("Changed");
    // The result is ignored: whether a box appears or not, the buffer must stay as it was.
    DropAndAnswer(scripted, Named("TabMulti"), own.get(), Yes);
    EXPECT_TRUE(f.EditMulti == before);
}

// A row dragged out of the list onto the editor page asks the double click's question
// before anything is copied, and copies nothing on No.
TEST_F(Exchange, DropOnTheEditorPageAsksFirst) {
    TForm1& f = ShownForm();
    tolvar_ui::ScriptedUi scripted;
    ShowPage(0);
    Sounds[7].SetName("Dropped Sound");
    f.FillProgramList();
    Select({7});
    std::unique_ptr<QMimeData> own(Payload(List()));
    const struct {
        tolvar_ui::MsgResult answer;
        bool copied;
    } cases[] = {{tolvar_ui::MsgResult::No, false}, {tolvar_ui::MsgResult::Yes, true}};
    // The first drop is answered No and must copy nothing; the second, answered Yes, copies; each
    // asks once, giving two boxes in all.
    for (const auto& c : cases) {
        const RavadESound before = f.EditSound;
        ASSERT_TRUE(DropAndAnswer(scripted, Named("TabSound"), own.get(), c.answer));
        const tolvar_ui::ShownBox& box = scripted.boxes.shown.back();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, "Do you want to copy the selected program into the PC Edit Buffer?");
        EXPECT_EQ(box.buttons, tolvar_ui::MsgButtons::YesNo);
        EXPECT_EQ(f.EditSound == Sounds[7], c.copied);
        EXPECT_EQ(f.EditSound == before, !c.copied);
        EXPECT_EQ(Named<QLineEdit>("ebName")->text() == "Dropped Sound   ", c.copied);
    }
    EXPECT_EQ(scripted.boxes.shown.size(), 2u);
}

// With the drum page shown, the init button resets only EditDrums to the init drum map; the multi
// buffer and the memory image's DrumMaps[0] are left alone.
TEST_F(Exchange, InitBufferResetsTheShownBufferOnly) {
    TForm1& f = ShownForm();
    ShowPage(2);
    f.EditDrums.SetData(FixtureDrums());
    f.EditMulti.SetData(FixtureMulti());
    const RavadEDrums stored = DrumMaps[0];
    Named<QPushButton>("BitBtnInitBuffer")->click();
    EXPECT_TRUE(f.EditDrums == *InitDrums);
    EXPECT_FALSE(f.EditMulti == *InitMulti);
    EXPECT_TRUE(DrumMaps[0] == stored);
    EXPECT_EQ(Named<QLineEdit>("ebDrumsName")->text(), QString::fromLatin1(InitDrums->GetName()));
}

TEST_F(Exchange, CopyEditBufferToTheSelectedSlot) {
    TForm1& f = ShownForm();
    ShowPage(1);
    f.EditMulti.SetData(FixtureMulti());
    f.MultiToControls();
    Named<QLineEdit>("ebMultiName")->setText("From The Page");
    Select({7});
    auto* button = Named<QPushButton>("BtnApplyChanges");
    // The button's text names the selected slot, row 7 being M008.
    EXPECT_EQ(button->text(), "Copy Buffer to M008 PC memory");
    // The click collects the page first, so the name typed into the field reaches Multis[7]; the
    // row is then updated and stays selected.
    button->click();
    EXPECT_STREQ(Multis[7].GetName(), "From The Page   ");
    EXPECT_TRUE(Multis[7] == f.EditMulti);
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems()[0]->text(0), "M008");
    EXPECT_EQ(List()->selectedItems()[0]->text(1), "From The Page   ");

    // Not exactly one row: nothing is written.
    const RavadEMulti eight = Multis[8];
    const RavadEMulti nine = Multis[9];
    // Two rows, then none: neither click writes any slot.
    Select({8, 9});
    f.BtnApplyChangesClick(button);
    List()->clearSelection();
    f.BtnApplyChangesClick(button);
    EXPECT_TRUE(Multis[8] == eight);
    EXPECT_TRUE(Multis[9] == nine);
}

TEST_F(Exchange, PageTabsAreOwnerDrawn) {
    TForm1& f = ShownForm();
    // Draws tab 1 as selected into a white image, then looks for one pixel exactly in the tab
    // bar's highlight colour within x 40..159 and y 5..34.
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    f.ProgramPageDrawTab(painter, 1, QRect(0, 0, 200, 40), true);
    painter.end();
    // Something was drawn in the highlight colour, near the middle.
    const QColor highlight =
        Named<QTabWidget>("ProgramPage")->tabBar()->palette().color(QPalette::Highlight);
    bool found = false;
    for (int x = 40; x < 160 && !found; ++x)
        for (int y = 5; y < 35 && !found; ++y) found = image.pixelColor(x, y) == highlight;
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// Before any refresh the lists hold their defaults: the four init instruments on items 0..3, the
// controller lists W, X, Y, Z (u'W' + i) on items 0..3, tempo "120", 320 program items, a key
// range of 0..127, pan centred among 128 items and drum key 64.
TEST_F(Pages, ListsBeforeTheFirstRefresh) {
    MakeForm();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Named<QComboBox>(QStringLiteral("cbInitInst%1").arg(i + 1))->currentIndex(), i);
        EXPECT_EQ(Named<QComboBox>(QStringLiteral("cbMultiController%1").arg(QChar(u'W' + i)))
                      ->currentIndex(),
                  i);
    }
    EXPECT_EQ(Named<QComboBox>("cbMultiTempo")->currentText(), "120");
    EXPECT_EQ(Named<QComboBox>("cbInitInst1")->count(), 320);
    EXPECT_EQ(Named<QComboBox>("cbLowKey", Strip(0))->currentIndex(), 0);
    EXPECT_EQ(Named<QComboBox>("cbHighKey", Strip(0))->currentIndex(), 127);
    EXPECT_EQ(Named<QComboBox>("cbPan", Strip(0))->currentText(), "C");
    EXPECT_EQ(Named<QComboBox>("cbPan", Strip(0))->count(), 128);
    EXPECT_EQ(Named<QComboBox>("cbKey", DrumLine(0))->currentIndex(), 64);
    EXPECT_EQ(Named<QComboBox>("cbProgram", DrumLine(0))->currentIndex(), 0);
    EXPECT_EQ(Named<QComboBox>("cbMidiRx", Strip(0))->currentIndex(), 3);
}

}  // namespace
