// Offscreen renders of the multi and drum map pages and of every dialog they open, filled
// from fixture programs, kept as artifacts in the build tree.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "editor/ArpPattern.h"
#include "editor/SetupDialogs.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/TestHooks.h"

namespace {

using Renders = EditorFixture;

// The parts get distinct programs, channels and volumes, and FormActivate refreshes the shown page
// from the buffer before each render, so the images show those values.
TEST_F(Renders, MultiAndDrumPages) {
    TForm1& f = ShownForm();
    MidiMsg multi;
    f.EditMulti.GetData(multi);
    for (int i = 0; i < 16; ++i) {
        unsigned char* part = multi.data() + MultiData::Parts[i];
        part[MultiPart::Bank] = static_cast<unsigned char>(i % 3);
        part[MultiPart::Number] = static_cast<unsigned char>(i * 6);
        part[MultiPart::MidiChn] = static_cast<unsigned char>(i + 2);
        part[MultiPart::Vol] = static_cast<unsigned char>(100 + i);
    }
    f.EditMulti.SetData(multi);
    f.EditMulti.SetName("Render Multi");
    ShowPage(1);
    f.FormActivate();
    // The rendered image is written under the given file name.
    SaveRender(Named("TabMulti"), QStringLiteral("multi-page.png"));
    ShowPage(2);
    f.FormActivate();
    SaveRender(Named("TabDrums"), QStringLiteral("drums-page.png"));
    SaveRender(&f, QStringLiteral("main-window-drums.png"));
}

TEST_F(Renders, Dialogs) {
    TForm1& f = ShownForm();
    tolvar_ui::ScriptedUi scripted;
    const char* files[] = {"arp-pattern.png", "controllers-setup.png", "display-setup.png",
                           "keyboard-setup.png", "pedal-cv-setup.png"};
    // One handler is queued per dialog and used in the order the dialogs open; each saves that
    // dialog's render.
    for (const char* file : files)
        scripted.modals.handlers.push_back(
            [file](QDialog& d) { SaveRender(&d, QString::fromLatin1(file)); });
    // The click handlers are called directly with a null sender, and the shown list must record
    // the five dialog class names in that same order.
    f.BitBtnArtDrumsEditClick(nullptr);
    f.BitBtnControllersSetupClick(nullptr);
    f.BitBtnDisplaySetupClick(nullptr);
    f.BitBtnKeyboardSetupClick(nullptr);
    f.BitBtnPedalCVSetupClick(nullptr);
    EXPECT_EQ(scripted.modals.shown,
              (std::vector<QString>{"TFormArpPattern", "TFormControllersSetup", "TFormDisplaySetup",
                                    "TFormKeyboardSetup", "TFormPedalCVSetup"}));
}

}  // namespace
