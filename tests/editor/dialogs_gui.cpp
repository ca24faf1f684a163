// The arpeggiator pattern dialog and the four setup dialogs, driven through the scripted modal
// service: what they show, what OK writes, and that Cancel, Esc and the close box write nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "editor/ArpPattern.h"
#include "editor/SetupDialogs.h"
#include "model/ravadEGlobal.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/TestHooks.h"

namespace {

namespace G = GlobalParamsField;

// Finds the frame that holds step number step (1 to 16) of the pattern dialog; the per-step lists
// and the glide box are looked up inside it, since each frame reuses the same child names.
QWidget* Step(QDialog& d, int step) {
    return tolvar_ui::FindControl(&d, QStringLiteral("FrameArpPattern%1").arg(step));
}
// The named list inside one step's frame; a null result from FindControl or a widget that is not a
// combo box gives a null pointer, and the test's next dereference fails.
QComboBox* StepList(QDialog& d, int step, const char* name) {
    return qobject_cast<QComboBox*>(
        tolvar_ui::FindControl(Step(d, step), QString::fromLatin1(name)));
}
QCheckBox* Glide(QDialog& d, int step) {
    return qobject_cast<QCheckBox*>(tolvar_ui::FindControl(Step(d, step), "cbGlide"));
}
// Clicking OK ends the modal run from inside the scripted handler, so control returns to the Click
// method that opened the dialog.
void ClickOk(QDialog& d) {
    d.findChild<QPushButton*>("BitBtnOK")->click();
}

// The ways a dialog closes without OK.
const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> NoOkCloses = {
    {"Cancel",
     [](QDialog& d) {
         // The pattern and setup dialogs name their cancel button differently, so each name is
         // tried and a name the dialog lacks is skipped.
         for (const char* name : {"BitBtnCancel", "BitBtn2"})
             if (auto* b = d.findChild<QPushButton*>(name)) b->click();
     }},
    {"Esc",
     [](QDialog& d) {
         // The key press is delivered synchronously, so the dialog has handled Escape before the
         // handler returns.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&d, &esc);
     }},
    {"close box", [](QDialog& d) { d.close(); }},
};

class Dialogs : public EditorFixture {
protected:
    // Handlers pushed onto modals.handlers run against the dialogs the form opens modally, and
    // modals.shown records the class names opened, so the tests drive and check dialogs without a
    // real event loop.
    tolvar_ui::ScriptedUi scripted;
};

TEST_F(Dialogs, ArpStepsShowTheirFields) {
    TForm1& f = ShownForm();
    MidiMsg data;
    f.EditSound.GetData(data);
    // Pattern bytes 0 to 15 are the step bytes of steps 1 to 16 and bytes 16 to 31 their length
    // bytes, so these four writes set the two bytes of step 1 and of step 16.
    unsigned char* block = data.data() + SoundData::ArpSteps;
    block[0] = 0x00;
    block[16] = 0x00;
    block[15] = 0x7F;
    block[31] = 0x7F;
    f.EditSound.SetData(data);
    bool ran = false;
    scripted.modals.handlers.push_back([&](QDialog& d) {
        ran = true;
        EXPECT_EQ(d.windowTitle(), "Arpeggiator Pattern");
        EXPECT_EQ(StepList(d, 1, "cbStep")->currentText(), "*");
        EXPECT_FALSE(Glide(d, 1)->isChecked());
        EXPECT_EQ(StepList(d, 1, "cbAccent")->currentText(), "x");
        EXPECT_EQ(StepList(d, 1, "cbLength")->currentText(), "^");
        EXPECT_EQ(StepList(d, 1, "cbTiming")->currentText(), "?");
        EXPECT_EQ(StepList(d, 16, "cbStep")->currentText(), "?");
        EXPECT_TRUE(Glide(d, 16)->isChecked());
        EXPECT_EQ(StepList(d, 16, "cbAccent")->currentText(), ">>>");
        EXPECT_EQ(StepList(d, 16, "cbLength")->currentText(), ">>>");
        EXPECT_EQ(StepList(d, 16, "cbTiming")->currentText(), ">>>");
        ClickOk(d);
    });
    f.BitBtnEditArpClick(nullptr);
    ASSERT_TRUE(ran);
    // Step 16's step byte 0x7F comes back unchanged, but its length byte loses bit 3: 0x7F & 0x77
    // = 0x77.
    EXPECT_EQ(f.EditSound.Data()[SoundData::ArpSteps + 15], 0x7F);
    EXPECT_EQ(f.EditSound.Data()[SoundData::ArpSteps + 31], 0x77);
}

// Each row caption is level with its field in the step columns, and each column under its
// heading.
TEST_F(Dialogs, ArpCaptionsAreLevelWithTheirFields) {
    TForm1& f = ShownForm();
    bool ran = false;
    scripted.modals.handlers.push_back([&](QDialog& d) {
        ran = true;
        const std::pair<const char*, const char*> rows[] = {{"lblStep", "cbStep"},
                                                            {"lblGlide", "cbGlide"},
                                                            {"lblAccent", "cbAccent"},
                                                            {"lblLength", "cbLength"},
                                                            {"lblTiming", "cbTiming"}};
        for (int step : {1, 16}) {
            for (const auto& [caption, field] : rows) {
                const QWidget* label = d.findChild<QWidget*>(caption);
                const QWidget* control = tolvar_ui::FindControl(Step(d, step), field);
                ASSERT_TRUE(label && control) << caption;
                // Middles are mapped into dialog coordinates because captions and fields sit in
                // different parent widgets; a 3-pixel difference is still counted as level.
                const int labelMiddle = label->mapTo(&d, label->rect().center()).y();
                const int fieldMiddle = control->mapTo(&d, control->rect().center()).y();
                EXPECT_NEAR(labelMiddle, fieldMiddle, 3) << caption << " step " << step;
            }
            const QWidget* heading = d.findChild<QWidget*>(QStringLiteral("lblStep%1").arg(step));
            EXPECT_NEAR(heading->x(), Step(d, step)->x(), 1) << step;
        }
        // The dialog must open at exactly its size hint, so no column is cut off or stretched.
        EXPECT_EQ(d.size(), d.sizeHint());
    });
    f.BitBtnEditArpClick(nullptr);
    ASSERT_TRUE(ran);
}

TEST_F(Dialogs, ArpOkWithoutChangeClearsOnlyBit3OfTheLengthBytes) {
    TForm1& f = ShownForm();
    MidiMsg data(SoundData::Size);
    for (int i = 0; i < SoundData::Size; ++i)
        data[i] = static_cast<unsigned char>((i * 29 + 3) % 128);
    f.EditSound.SetData(data);
    scripted.modals.handlers.push_back(ClickOk);
    f.BitBtnEditArpClick(nullptr);
    MidiMsg expected = data;
    // Only the sixteen length bytes change, each losing bit 3; step bytes 0 to 15 come back as
    // loaded.
    for (int i = 16; i < 32; ++i) expected[SoundData::ArpSteps + i] &= 0x77;
    EXPECT_EQ(f.EditSound.Data(), expected);
}

TEST_F(Dialogs, ArpEditsReachOnlyTheirBuffersPatternBytes) {
    TForm1& f = ShownForm();
    // A copy of the sound buffer, to show that the drum map's pattern dialog leaves it untouched.
    const RavadESound sound = f.EditSound;
    MidiMsg before;
    f.EditDrums.GetData(before);
    scripted.modals.handlers.push_back([](QDialog& d) {
        StepList(d, 3, "cbStep")->setCurrentIndex(6);
        Glide(d, 3)->setChecked(true);
        StepList(d, 3, "cbAccent")->setCurrentIndex(2);
        StepList(d, 3, "cbLength")->setCurrentIndex(5);
        StepList(d, 3, "cbTiming")->setCurrentIndex(1);
        ClickOk(d);
    });
    f.BitBtnArtDrumsEditClick(nullptr);
    MidiMsg expected = before;
    for (int i = 16; i < 32; ++i) expected[DrumMapData::ArpSteps + i] &= 0x77;
    // Step 3's step byte carries step list index 6 in its upper bits, as 0xF3 carries step field
    // 15 below.
    expected[DrumMapData::ArpSteps + 2] = 0x6A;
    // Step 3's length byte: length index 5 in bits 4 to 6 gives 0x50, timing index 1 adds 0x01,
    // giving 0x51.
    expected[DrumMapData::ArpSteps + 18] = 0x51;
    EXPECT_EQ(f.EditDrums.Data(), expected);
    EXPECT_TRUE(f.EditSound == sound);
}

TEST_F(Dialogs, ArpWithoutOkWritesNothing) {
    TForm1& f = ShownForm();
    for (const auto& [how, close] : NoOkCloses) {
        const RavadEDrums before = f.EditDrums;
        // close is captured through a named init-capture because a structured binding cannot be
        // captured by a lambda before C++20.
        scripted.modals.handlers.push_back([&close = close](QDialog& d) {
            StepList(d, 1, "cbStep")->setCurrentIndex(5);
            close(d);
        });
        f.BitBtnArtDrumsEditClick(nullptr);
        // The step change made in the handler must be dropped for every way of closing without OK.
        EXPECT_TRUE(f.EditDrums == before) << how;
    }
}

TEST_F(Dialogs, DamagedPatternBytesComeBackSevenBit) {
    TForm1& f = ShownForm();
    MidiMsg data;
    f.EditSound.GetData(data);
    // The upper four bits hold the step field, so 0xF3 means field 15, which no list item matches.
    data[SoundData::ArpSteps + 4] = 0xF3;   // step field 15: past the list
    data[SoundData::ArpSteps + 20] = 0xA5;  // length field 10: past the list
    f.EditSound.SetData(data);
    scripted.modals.handlers.push_back([](QDialog& d) {
        // A field past its list leaves the list with no current item rather than showing a wrong
        // one.
        EXPECT_EQ(StepList(d, 5, "cbStep")->currentIndex(), -1);
        EXPECT_EQ(StepList(d, 5, "cbLength")->currentIndex(), -1);
        ClickOk(d);
    });
    f.BitBtnEditArpClick(nullptr);
    // OK writes the kept field back without bit 7: 0xF3 becomes 0x73 and 0xA5 becomes 0x25, so
    // every byte stays seven-bit.
    EXPECT_EQ(f.EditSound.Data()[SoundData::ArpSteps + 4], 0x73);
    EXPECT_EQ(f.EditSound.Data()[SoundData::ArpSteps + 20], 0x25);
    for (unsigned char b : f.EditSound.Data()) EXPECT_LT(b, 128);
}

// Bit 3 is written zero always; a length list showing nothing keeps bits 4 to 6.
TEST_F(Dialogs, LengthListShowingNothingKeepsItsBitsAndClearsBit3) {
    struct Case {
        unsigned char before;
        bool shown;  // the length list shows an item
        unsigned char after;
    };
    // Length fields 0 to 7 are shown and 8 and up are not; either way OK writes before & 0x77, so
    // 0x2D becomes 0x25 and 0xAD also becomes 0x25.
    const Case cases[] = {
        {0x00, true, 0x00},  {0x08, true, 0x00},  {0x2D, true, 0x25},
        {0x7F, true, 0x77},  {0x80, false, 0x00}, {0x88, false, 0x00},
        {0xA5, false, 0x25}, {0xAD, false, 0x25}, {0xFF, false, 0x77},
    };
    TForm1& f = ShownForm();
    MidiMsg data;
    f.EditSound.GetData(data);
    // The nine cases fill the length bytes of steps 1 to 9, so case i is read from the length list
    // of step i + 1.
    for (int i = 0; i < 9; ++i) data[SoundData::ArpSteps + 16 + i] = cases[i].before;
    f.EditSound.SetData(data);
    scripted.modals.handlers.push_back([&](QDialog& d) {
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(StepList(d, i + 1, "cbLength")->currentIndex() >= 0, cases[i].shown) << i;
        ClickOk(d);
    });
    f.BitBtnEditArpClick(nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.EditSound.Data()[SoundData::ArpSteps + 16 + i], cases[i].after)
            << std::hex << int(cases[i].before);
}

TEST_F(Dialogs, StepListItem1IsOneBlank) {
    TForm1& f = ShownForm();
    MidiMsg data;
    f.EditSound.GetData(data);
    // 0x10 puts 1 in the upper four bits, selecting list item 1, which must be shown as a single
    // blank.
    data[SoundData::ArpSteps + 2] = 0x10;  // step 3: step field 1
    f.EditSound.SetData(data);
    scripted.modals.handlers.push_back([](QDialog& d) {
        for (int step = 1; step <= 16; ++step)
            EXPECT_EQ(StepList(d, step, "cbStep")->itemText(1), " ") << step;
        EXPECT_EQ(StepList(d, 3, "cbStep")->currentText(), " ");
        ClickOk(d);
    });
    f.BitBtnEditArpClick(nullptr);
}

// ---- Setup dialogs

struct SetupDialog {
    const char* className;
    // A pointer to the form's Click method that opens this dialog; the tests call it with a null
    // sender.
    void (TForm1::*open)(QObject*);
    std::vector<int> bytes;
};

const SetupDialog SetupDialogs[] = {
    {"TFormControllersSetup", &TForm1::BitBtnControllersSetupClick, {7, 8, 53, 54, 55, 56}},
    {"TFormDisplaySetup", &TForm1::BitBtnDisplaySetupClick, {27, 28, 29}},
    {"TFormKeyboardSetup", &TForm1::BitBtnKeyboardSetupClick, {26, 30, 31, 32}},
    {"TFormPedalCVSetup", &TForm1::BitBtnPedalCVSetupClick, {70, 71, 72, 73}},
};

QString Shown(QDialog& d, const char* name) {
    QWidget* w = tolvar_ui::FindControl(&d, QString::fromLatin1(name));
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->currentIndex() < 0 ? QStringLiteral("<none>") : list->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return QString::number(spin->value());
    if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "on" : "off";
    return QStringLiteral("<missing>");
}

TEST_F(Dialogs, SetupDialogsShowTheStartUpValues) {
    TForm1& f = ShownForm();
    // One group of expected texts for each entry of SetupDialogs, in the same order, so index k
    // pairs a dialog with its start-up values.
    const std::vector<std::pair<const char*, const char*>> expected[] = {
        {{"cbCtrlSend", "Off"},
         {"cbCtrlReceive", "off"},
         {"cbCtrlW", "CC#0: Bank Select MSB"},
         {"cbCtrlZ", "CC#0: Bank Select MSB"}},
        {{"cbPopupTime", "7.9s"}, {"cbLabelTime", "7.9s"}, {"udContrast", "64"}},
        {{"cbLocal", "off"},
         {"cbOnVelCurve", "Exp2"},
         {"cbRelVelCurve", "Off"},
         {"cbPressureCurve", "Exp2"}},
        {{"udPedalOffset", "0"},
         {"udPedalGain", "64"},
         {"udPedalCurve", "64"},
         {"cbPedalCtrl", "<none>"}},
    };
    for (int k = 0; k < 4; ++k) {
        const SetupDialog& dialog = SetupDialogs[k];
        // A pointer into the array is copied into the handler, while dialog is captured by
        // reference; both stay valid because the handler runs during this iteration's open call.
        const auto* shown = &expected[k];
        scripted.modals.handlers.push_back([shown, &dialog](QDialog& d) {
            for (const auto& [name, text] : *shown)
                EXPECT_EQ(Shown(d, name), text) << dialog.className << " " << name;
        });
        (f.*dialog.open)(nullptr);
        // The last class name recorded must be this dialog's, proving the button opened the right
        // one.
        EXPECT_EQ(scripted.modals.shown.back(), dialog.className);
    }
}

TEST_F(Dialogs, SetupOkWritesItsOwnBytesOnly) {
    TForm1& f = ShownForm();
    for (int i = 0; i < GlobalParamsSize; ++i)
        GlobalParams[i] = static_cast<unsigned char>((i * 7 + 1) % 128);
    // The keyboard dialog shows 5 for Local but OK writes 1, the one byte OK changes here.
    GlobalParams[G::Local] = 5;
    GlobalParams[G::PedalCtrl] = 64;   // past its list: kept
    GlobalParams[G::PopupTime] = 127;  // past its list: kept
    GlobalParams[G::CtrlW] = 121;      // past its list: kept
    for (const SetupDialog& dialog : SetupDialogs) {
        unsigned char before[GlobalParamsSize];
        // A fresh snapshot for each dialog, since the dialog opened before may already have
        // rewritten bytes.
        std::copy(GlobalParams, GlobalParams + GlobalParamsSize, before);
        scripted.modals.handlers.push_back(ClickOk);
        (f.*dialog.open)(nullptr);
        for (int i = 0; i < GlobalParamsSize; ++i) {
            if (i == G::Local && dialog.className == std::string("TFormKeyboardSetup")) {
                EXPECT_EQ(GlobalParams[i], 1);
                continue;
            }
            // Every other shown byte lies within its control, so OK writes it back unchanged.
            EXPECT_EQ(GlobalParams[i], before[i]) << dialog.className << " byte " << i;
        }
    }
}

TEST_F(Dialogs, SetupControlsWriteTheirBytes) {
    TForm1& f = ShownForm();
    struct Case {
        int dialog;
        const char* control;
        int position;
        int offset;
        int byte;
    };
    const Case cases[] = {
        {0, "cbCtrlSend", 3, G::CtrlSend, 3},
        {0, "cbCtrlReceive", 2, G::CtrlReceive, 2},
        {0, "cbCtrlW", 120, G::CtrlW, 120},
        {0, "cbCtrlY", 7, G::CtrlY, 7},
        {1, "cbPopupTime", 126, G::PopupTime, 126},
        {1, "cbLabelTime", 0, G::LabelTime, 0},
        {1, "udContrast", 127, G::Contrast, 127},
        {2, "cbLocal", 1, G::Local, 1},
        {2, "cbOnVelCurve", 8, G::OnVelCurve, 8},
        {2, "cbRelVelCurve", 9, G::RelVelCurve, 9},
        {2, "cbPressureCurve", 4, G::PressureCurve, 4},
        {3, "udPedalOffset", -64, G::PedalOffset, 0},
        {3, "udPedalOffset", 63, G::PedalOffset, 127},
        {3, "udPedalGain", 0, G::PedalGain, 0},
        {3, "udPedalCurve", 127, G::PedalCurve, 127},
        {3, "cbPedalCtrl", 7, G::PedalCtrl, 7},
    };
    for (const Case& c : cases) {
        InitValueNameTables();
        unsigned char expected[GlobalParamsSize];
        std::copy(GlobalParams, GlobalParams + GlobalParamsSize, expected);
        // Only the control's own byte may differ after OK; for the pedal offset, positions -64 and
        // 63 are written as bytes 0 and 127.
        expected[c.offset] = static_cast<unsigned char>(c.byte);
        scripted.modals.handlers.push_back([&c](QDialog& d) {
            tolvar_ui::ShowPosition(tolvar_ui::FindControl(&d, QString::fromLatin1(c.control)),
                                    c.position);
            ClickOk(d);
        });
        (f.*SetupDialogs[c.dialog].open)(nullptr);
        // OK writes the other shown start-up values back as they were.
        for (int i = 0; i < GlobalParamsSize; ++i)
            EXPECT_EQ(GlobalParams[i], expected[i]) << c.control << " byte " << i;
    }
}

TEST_F(Dialogs, SetupWithoutOkWritesNothing) {
    TForm1& f = ShownForm();
    for (const SetupDialog& dialog : SetupDialogs) {
        for (const auto& [how, close] : NoOkCloses) {
            unsigned char before[GlobalParamsSize];
            std::copy(GlobalParams, GlobalParams + GlobalParamsSize, before);
            scripted.modals.handlers.push_back([&close = close](QDialog& d) {
                // Every list, spin box and check box is changed first, so a dialog that wrote on
                // Cancel, Esc or close would alter some byte.
                for (QComboBox* list : d.findChildren<QComboBox*>()) list->setCurrentIndex(1);
                for (QSpinBox* spin : d.findChildren<QSpinBox*>()) spin->setValue(3);
                for (QCheckBox* check : d.findChildren<QCheckBox*>()) check->setChecked(true);
                close(d);
            });
            (f.*dialog.open)(nullptr);
            for (int i = 0; i < GlobalParamsSize; ++i)
                EXPECT_EQ(GlobalParams[i], before[i]) << dialog.className << " " << how << " " << i;
        }
    }
}

TEST_F(Dialogs, DialogsLoadWhenShownNotWhenBuilt) {
    ShownForm();
    // One dialog object is shown twice, so values must be read at each showing, not when the
    // dialog is constructed.
    TFormDisplaySetup dialog(form.get());
    GlobalParams[G::Contrast] = 12;
    scripted.modals.handlers.push_back([](QDialog& d) { EXPECT_EQ(Shown(d, "udContrast"), "12"); });
    tolvar_ui::ExecModal(dialog);
    GlobalParams[G::Contrast] = 13;
    scripted.modals.handlers.push_back([](QDialog& d) { EXPECT_EQ(Shown(d, "udContrast"), "13"); });
    // The second showing must show 13: a value cached at the first showing would fail this check.
    tolvar_ui::ExecModal(dialog);
}

}  // namespace
