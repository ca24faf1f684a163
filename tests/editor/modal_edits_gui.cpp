// Edits on the pages and in the global group that are not yet written back survive every kind
// of modal window the program opens over the main window, and opening one changes no byte the
// user did not touch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/DataLayouts.h"
#include "model/ravadEGlobal.h"
#include "tests/editor/editor_fixture.h"
#include "tests/model/file_fixtures.h"
#include "tests/support/TestHooks.h"

namespace {

using namespace tolvar_model;
namespace G = GlobalParamsField;

constexpr int SoundAttack = SoundData::AmpEnv + EnvelopeBlock::Attack;
constexpr int DrumLine1Vol = DrumMapData::Instruments[0] + DrumInstrument::Vol;

class ModalEdits : public EditorFixture {
protected:
    // A click, as on a button, a check box or a radio button.
    static void Click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
    }
    // Replaces what a number or text field shows: a click into its text, select all, the text.
    static void TypeInto(QWidget* field, const QString& text) {
        Click(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    void ClickPageTab(int page) {
        QTabBar* bar = Named<QTabWidget>("ProgramPage")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }
    static std::string Name(const RavadEElement& program, int offset) {
        const MidiMsg& d = program.Data();
        return std::string(d.begin() + offset, d.begin() + offset + 16);
    }

    // The buffers with values the edits below differ from, shown.
    TForm1& ShowStartValues() {
        TForm1& f = *form;
        MidiMsg sound = f.EditSound.Data();
        sound[SoundData::AmpVolume] = 10;
        sound[SoundData::Osc23Sync] = 0;
        sound[SoundData::FltRouting] = 0;
        sound[SoundData::PortaMode] = 0;
        sound[SoundAttack] = 0;
        sound[SoundData::ArpSteps] = 0;  // step 1 without glide
        f.EditSound.SetData(sound);
        f.EditSound.SetName("Start Sound");
        MidiMsg multi = f.EditMulti.Data();
        multi[MultiData::MultiVolume] = 100;
        multi[MultiData::Parts[0] + MultiPart::Vol] = 20;
        multi[MultiData::Parts[1] + MultiPart::Vol] = 90;
        f.EditMulti.SetData(multi);
        f.EditMulti.SetName("Start Multi");
        MidiMsg drums = f.EditDrums.Data();
        drums[DrumLine1Vol] = 64;
        f.EditDrums.SetData(drums);
        GlobalParams[G::SysExDevId] = 3;
        GlobalParams[G::Local] = 0;
        ClickPageTab(PageSounds);
        f.FormActivate();
        return f;
    }

    // What a musician changes and does not write back: a name, numbers, a check box, a radio
    // group, a list and an envelope time on the sound page, a global, the multi page's volume
    // and name and a pasted part, and a drum line's volume.
    void EditAsTheUser() {
        TypeInto(Named("ebName"), "Kept Edit");
        TypeInto(Named("udAmpVolume"), "99");
        Click(Named("cbOsc23Sync"));
        Click(Named<QWidget>("rgFltRouting")->findChildren<QRadioButton*>()[1]);
        Click(Named("cbPortaMode"));
        QTest::keyClick(Named("cbPortaMode"), Qt::Key_Down);
        TypeInto(Named("udAttack", Named("FrameEnvelopeAmp")), "77");
        TypeInto(Named("udSysExDevId"), "77");
        ClickPageTab(PageMultis);
        TypeInto(Named("udMultiVolume"), "5");
        TypeInto(Named("ebMultiName"), "Kept Multi");
        // A part pasted over another.
        Click(Named("BtnCopy", Strip(0)));
        Click(Named("BtnPaste", Strip(1)));
        ClickPageTab(PageDrums);
        TypeInto(Named("udVol", DrumLine(0)), "33");
        ClickPageTab(PageSounds);
    }

    // The edits are in the buffers and the controls show them.
    void ExpectTheEdits() {
        TForm1& f = *form;
        const MidiMsg& sound = f.EditSound.Data();
        EXPECT_EQ(Name(f.EditSound, SoundData::Name), "Kept Edit       ");
        EXPECT_EQ(sound[SoundData::AmpVolume], 99);
        EXPECT_EQ(sound[SoundData::Osc23Sync], 1);
        EXPECT_EQ(sound[SoundData::FltRouting], 1);
        EXPECT_EQ(sound[SoundData::PortaMode], 1);
        EXPECT_EQ(sound[SoundAttack], 77);
        EXPECT_EQ(GlobalParams[G::SysExDevId], 77);
        EXPECT_EQ(f.EditMulti.Data()[MultiData::MultiVolume], 5);
        EXPECT_EQ(Name(f.EditMulti, MultiData::Name), "Kept Multi      ");
        EXPECT_EQ(f.EditMulti.Data()[MultiData::Parts[1] + MultiPart::Vol], 20);
        EXPECT_EQ(f.EditDrums.Data()[DrumLine1Vol], 33);

        // Padded by the refresh, when the window runs one.
        EXPECT_EQ(Named<QLineEdit>("ebName")->text().trimmed(), "Kept Edit");
        EXPECT_EQ(Named<QSpinBox>("udAmpVolume")->value(), 99);
        EXPECT_TRUE(Named<QCheckBox>("cbOsc23Sync")->isChecked());
        EXPECT_EQ(tolvar_ui::ControlPosition(Named("rgFltRouting")), 1);
        EXPECT_EQ(Named<QComboBox>("cbPortaMode")->currentIndex(), 1);
        EXPECT_EQ(Named<QSpinBox>("udAttack", Named("FrameEnvelopeAmp"))->value(), 77);
        EXPECT_EQ(Named<QSpinBox>("udSysExDevId")->value(), 77);
        EXPECT_EQ(Named<QSpinBox>("udMultiVolume")->value(), 5);
        EXPECT_EQ(Named<QLineEdit>("ebMultiName")->text().trimmed(), "Kept Multi");
        EXPECT_EQ(Named<QSpinBox>("udVol", Strip(1))->value(), 20);
        EXPECT_EQ(Named<QSpinBox>("udVol", DrumLine(0))->value(), 33);
    }

    tolvar_ui::ScriptedUi scripted;
};

TEST_F(ModalEdits, EditsSurviveEveryKindOfModalWindow) {
    const std::string syx = dir.file("found.syx");
    fixtures::Bytes found;
    for (unsigned char i = 0; i < 2; ++i)
        fixtures::Append(found, fixtures::Dump(0x10, fixtures::Pattern(SoundData::Size, i)));
    fixtures::WriteFile(syx, found);

    struct Case {
        const char* window;
        std::function<void()> prepare;  // before the edits
        std::function<void()> open;
        std::function<void()> expect;  // what the window itself changed
    };
    auto none = [] {};
    const Case cases[] = {
        {"About box", none,
         [this] {
             scripted.modals.handlers.push_back([](QDialog& d) { d.accept(); });
             Click(Named("BtnAbout"));
         },
         none},
        {"Keyboard Setup", none,
         [this] {
             scripted.modals.handlers.push_back([](QDialog& d) {
                 Click(d.findChild<QCheckBox*>("cbLocal"));
                 d.findChild<QPushButton*>("BitBtnOK")->click();
             });
             Click(Named("BitBtnKeyboardSetup"));
         },
         [] { EXPECT_EQ(GlobalParams[G::Local], 1); }},
        {"arpeggiator pattern", none,
         [this] {
             scripted.modals.handlers.push_back([](QDialog& d) {
                 Click(tolvar_ui::FindControl(tolvar_ui::FindControl(&d, "FrameArpPattern1"),
                                              "cbGlide"));
                 d.findChild<QPushButton*>("BitBtnOK")->click();
             });
             Click(Named("BitBtnEditArp"));
         },
         [this] {
             EXPECT_EQ(ArpPatternBlock::Glide.Get(form->EditSound.Data()[SoundData::ArpSteps]), 1u);
         }},
        {"range transfer", [this] { EXPECT_TRUE(ClickConnectAndWait(*form)); },
         [this] {
             scripted.modals.handlers.push_back(
                 [](QDialog& d) { d.findChild<QPushButton*>("BitBtnCancel")->click(); });
             Click(Named("BtnGetProgramRange"));
         },
         none},
        {"selection", none,
         [this, &syx] {
             scripted.files.answers.push_back(
                 tolvar_ui::FileAnswer::Choose(QString::fromStdString(syx), 3));
             scripted.modals.handlers.push_back(
                 [](QDialog& d) { d.findChild<QPushButton*>("BitBtn3")->click(); });
             Click(Named("BtnLoadBank"));
         },
         none},
        {"file dialog", none,
         [this] {
             scripted.files.answers.push_back(tolvar_ui::FileAnswer::Cancel());
             Click(Named("BtnLoadSingle"));
         },
         none},
        {"message box", none,
         [this] {
             scripted.boxes.answers.push_back(tolvar_ui::MsgResult::No);
             QTreeWidget* list = List();
             const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
         },
         none},
    };
    ShownForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ShowStartValues();
        c.prepare();
        EditAsTheUser();
        const size_t windows = scripted.modals.shown.size() + scripted.files.shown.size() +
                               scripted.boxes.shown.size();
        c.open();
        EXPECT_GT(scripted.modals.shown.size() + scripted.files.shown.size() +
                      scripted.boxes.shown.size(),
                  windows);
        EXPECT_TRUE(scripted.modals.handlers.empty());
        ExpectTheEdits();
        c.expect();
    }
}

// The drum map rule's box opens after the refused choice is undone: the window keeps the user's
// edits then, not the choice.
TEST_F(ModalEdits, ARefusedDrumSetIsNotWrittenWhenItsBoxOpens) {
    TForm1& f = ShownForm();
    MidiMsg multi = f.EditMulti.Data();
    multi[MultiData::Parts[0] + MultiPart::Bank] = 0;  // A001
    multi[MultiData::Parts[0] + MultiPart::Number] = 0;
    multi[MultiData::Parts[1] + MultiPart::Bank] = 4;  // a drum map
    multi[MultiData::Parts[1] + MultiPart::Number] = 0;
    f.EditMulti.SetData(multi);
    ClickPageTab(PageMultis);
    f.FormActivate();
    QWidget* program = Named("cbProgram", Strip(0));
    Click(program);
    QTest::keyClick(program, Qt::Key_End);  // the last drum map
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].text, "You cannot use more than one DrumSet in a Multi");
    EXPECT_EQ(f.EditMulti.Data(), multi);
    EXPECT_EQ(Named<QComboBox>("cbProgram", Strip(0))->currentIndex(), 0);
}

// Every byte of the three buffers and of the global block, as a window finds them.
struct AllBytes {
    MidiMsg sound, multi, drums, globals;
    explicit AllBytes(const TForm1& f)
        : sound(f.EditSound.Data()),
          multi(f.EditMulti.Data()),
          drums(f.EditDrums.Data()),
          globals(GlobalParams, GlobalParams + GlobalParamsSize) {}
    bool operator==(const AllBytes& o) const {
        return sound == o.sound && multi == o.multi && drums == o.drums && globals == o.globals;
    }
};

TEST_F(ModalEdits, OpeningAWindowChangesNoByteTheUserDidNotTouch) {
    TForm1& f = ShownForm();
    f.BuildPages();
    // Bytes of every value, many of them more than their controls can show.
    std::mt19937 random(7);
    auto scramble = [&](RavadEElement& program) {
        MidiMsg data = program.Data();
        for (unsigned char& b : data) b = static_cast<unsigned char>(random() % 128);
        program.SetData(data);
    };
    scramble(f.EditSound);
    scramble(f.EditMulti);
    scramble(f.EditDrums);
    for (unsigned char& b : GlobalParams) b = static_cast<unsigned char>(random() % 128);
    GlobalParams[G::ExtInputGain] = 0;  // shown at 1, the near end of 1..4
    MidiMsg sound = f.EditSound.Data();
    sound[SoundData::AmpEnv + EnvelopeBlock::ModeTrigger] = 0x19;  // bits 3-4 set, mode 1
    sound[SoundData::Arp + ArpBlock::MaxNotes] = 0;                // shown at 1 of 1..16
    sound[SoundData::Fx2 + FxBlock::Type] = 120;                   // no such type
    f.EditSound.SetData(sound);
    f.FormActivate();
    ASSERT_EQ(Named<QSpinBox>("udExtInputGain")->value(), 1);
    ASSERT_EQ(Named<QSpinBox>("udArpMaxNotes")->value(), 1);
    const AllBytes before(f);

    const std::vector<std::pair<const char*, std::function<void()>>> windows{
        {"About box", [&] { Click(Named("BtnAbout")); }},
        {"message box",
         [&] {
             QTreeWidget* list = List();
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                list->visualItemRect(list->topLevelItem(0)).center());
         }},
        {"file dialog", [&] { Click(Named("BtnLoadSingle")); }},
        {"Display Setup", [&] { Click(Named("BitBtnDisplaySetup")); }},
    };
    for (const auto& [window, open] : windows) {
        SCOPED_TRACE(window);
        open();
        EXPECT_TRUE(AllBytes(f) == before);
    }

    // One number typed: its byte alone changes.
    TypeInto(Named("udAmpVolume"), "55");
    Click(Named("BtnAbout"));
    AllBytes expected = before;
    expected.sound[SoundData::AmpVolume] = 55;
    EXPECT_TRUE(AllBytes(f) == expected);
    EXPECT_EQ(scripted.modals.shown.size(), 3u);
}

}  // namespace
