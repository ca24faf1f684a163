// Main window construction: port lists, edit buffers, state, and the controls of the form.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "editor/ravadEFastMod.h"
#include "editor/ravadEStdMod.h"
#include "tests/app/mainform_fixture.h"

namespace {

// Texts of a list's items in order, so a whole list can be compared at once.
QStringList Items(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

// A single-program file: 32 bytes of type text, int32 1, int32 0, then the record.
template <class Program>
void WriteTemplate(const char* fileName, const char* typeText, Program& program) {
    // ASSERT_NE returns from this void function on failure, so nothing is written through a null
    // file.
    FILE* f = std::fopen(fileName, "wb");
    ASSERT_NE(f, nullptr);
    char head[32] = {};
    // At most 31 characters are copied into a zeroed head, so the type text is followed by at
    // least one zero byte and padded with zeros to 32.
    std::strncpy(head, typeText, sizeof head - 1);
    // The int32 values 1 and 0 are spelt out as little-endian bytes, which fixes the file's layout
    // whatever the host.
    const unsigned char counts[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    std::fwrite(head, 1, sizeof head, f);
    std::fwrite(counts, 1, sizeof counts, f);
    // The record follows the 40-byte head; closing the file flushes it before the form reads it.
    program.Save(f);
    std::fclose(f);
}

}  // namespace

using MainFormConstruct = MainFormFixture;

// The lists name the ports; Connect opens a port by its name.
TEST_F(MainFormConstruct, ListsPortsLeavingOutUnreadableNames) {
    // The input's second port and the output's first port have no readable name. The lists keep
    // the other names in order and select their first item.
    ports.in().setPortNames({std::string("In A"), std::nullopt, std::string("In C")});
    ports.out().setPortNames({std::nullopt, std::string("Out B"), std::string("Out C")});
    TForm1& f = MakeForm();
    connection.readLists();

    EXPECT_EQ(Items(Named<QComboBox>(f, "cbMidiIn")), QStringList({"In A", "In C"}));
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiIn")->currentIndex(), 0);
    EXPECT_EQ(Items(Named<QComboBox>(f, "cbMidiOut")), QStringList({"Out B", "Out C"}));
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiOut")->currentIndex(), 0);
    // Listing the ports opens neither of them.
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
}

TEST_F(MainFormConstruct, NoPortsLeavesBothListsEmptyWithoutSelection) {
    // With no ports both lists stay empty, and their current index is -1, Qt's value for no
    // selection.
    ports.in().setPortNames({});
    ports.out().setPortNames({});
    TForm1& f = MakeForm();
    connection.readLists();
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiIn")->count(), 0);
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiIn")->currentIndex(), -1);
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiOut")->count(), 0);
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiOut")->currentIndex(), -1);
}

TEST_F(MainFormConstruct, AllNamesUnreadableLeavesListEmpty) {
    // Only the input is given names here. The output keeps the single port it has by default,
    // listed as "Out 0".
    ports.in().setPortNames({std::nullopt, std::nullopt});
    TForm1& f = MakeForm();
    connection.readLists();
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiIn")->count(), 0);
    EXPECT_EQ(Named<QComboBox>(f, "cbMidiIn")->currentIndex(), -1);
    EXPECT_EQ(Items(Named<QComboBox>(f, "cbMidiOut")), QStringList({"Out 0"}));
}

TEST_F(MainFormConstruct, MissingTemplatesGiveBuiltInDefaults) {
    TForm1& f = MakeForm();
    // Names are trimmed because stored names are padded with spaces; "Misc" is also item 7 of the
    // category list.
    EXPECT_EQ(QString::fromLatin1(f.EditSound.GetName()).trimmed(), "Init Voice");
    EXPECT_EQ(QString::fromLatin1(f.EditSound.GetCategory()).trimmed(), "Misc");
    EXPECT_EQ(QString::fromLatin1(f.EditMulti.GetName()).trimmed(), "Init Multi");
    EXPECT_EQ(QString::fromLatin1(f.EditDrums.GetName()).trimmed(), "Init Drums");
}

TEST_F(MainFormConstruct, EditBuffersReadTheTemplatesOfTheWorkingDirectory) {
    RavadESound sound;
    sound.SetName("Template Sound");
    sound.SetCategory("Bass");
    RavadEMulti multi;
    multi.SetName("Template Multi");
    RavadEDrums drums;
    drums.SetName("Template Drums");
    // The template files are written to the working directory before the form is made, and the
    // form has read them by the time MakeForm returns.
    WriteTemplate("Init.qss", "ravadE Sound", sound);
    WriteTemplate("Init.qsm", "ravadE Multi", multi);
    WriteTemplate("Init.qsd", "ravadE Drums", drums);

    TForm1& f = MakeForm();
    // Names come back padded to 16: "Template Sound" has 14 characters and gains two spaces. The
    // category comes back as written, unpadded.
    EXPECT_STREQ(f.EditSound.GetName(), "Template Sound  ");
    EXPECT_STREQ(f.EditSound.GetCategory(), "Bass");
    EXPECT_STREQ(f.EditMulti.GetName(), "Template Multi  ");
    EXPECT_STREQ(f.EditDrums.GetName(), "Template Drums  ");
}

TEST_F(MainFormConstruct, InitialStateAndWindow) {
    TForm1& f = MakeForm();
    // Making the form points the global Form1 at it, and its size is the one InitialWindowSize
    // gives for the screen's free area.
    EXPECT_EQ(Form1, &f);
    EXPECT_EQ(f.windowTitle(), "Tolvar PC Editor");
    EXPECT_EQ(f.objectName(), "Form1");
    EXPECT_EQ(f.size(),
              f.InitialWindowSize(QGuiApplication::primaryScreen()->availableGeometry().size()));

    // Each of the three pages starts on its first bank tab, and the list starts sorted ascending
    // on the Prog column.
    for (int page : {0, 1, 2}) EXPECT_EQ(f.PageBankTab(page), 0) << "page " << page;
    EXPECT_TRUE(f.SortedAscending());
    EXPECT_EQ(f.SortedColumn(), 0);
    EXPECT_FALSE(f.ProgramsMoved);
    EXPECT_FALSE(f.SendingAll);
    // Nothing copied yet: nothing to paste.
    EXPECT_FALSE(Named<QAction>(f, "Paste")->isEnabled());
    EXPECT_FALSE(Named<QAction>(f, "PasteBank")->isEnabled());
    // The multi and drum map pages build their frames when first shown, or when asked to.
    EXPECT_TRUE(f.DrumLines.empty());
    EXPECT_TRUE(f.MultiStrips.empty());
    // BuildPages makes the frames at once: 32 drum lines and 16 multi strips.
    f.BuildPages();
    EXPECT_EQ(f.DrumLines.size(), 32u);
    EXPECT_EQ(f.MultiStrips.size(), 16u);
    // The modulation matrices' frames, in slot order.
    ASSERT_EQ(f.FastModSlots.size(), 8u);
    ASSERT_EQ(f.StdModSlots.size(), 8u);
    // The fast matrix uses frames 1 to 8 and the standard one frames 9 to 16, so slot i of each is
    // frame i + 1 or frame i + 9.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f.FastModSlots[i]->objectName(), QStringLiteral("FrameModMatrix%1").arg(i + 1));
        EXPECT_EQ(f.StdModSlots[i]->objectName(), QStringLiteral("FrameModMatrix%1").arg(i + 9));
    }
    EXPECT_FALSE(Named<QTimer>(f, "Timer1")->isActive());
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->currentIndex(), 0);
    EXPECT_EQ(Named<QTabBar>(f, "PatchBankTab")->currentIndex(), 0);

    // Resetting the fixture's owner destroys the window, after which Form1 is null again.
    form.reset();
    EXPECT_EQ(Form1, nullptr);
}

// ---- Every control of the form, by object name and caption.

struct NamedControl {
    // Object name, the tests' way to the control and also the instance's test name.
    const char* name;
    const char* kind;  // Qt class it must be (or derive from)
    // Text the control must show; nullptr means no text is checked.
    const char* caption;
};
// Lets gtest print a parameter by its object name instead of its raw bytes.
void PrintTo(const NamedControl& c, std::ostream* os) {
    *os << c.name;
}

// Each NamedControl becomes one instance of the parameterised test below, on a fresh form from
// MainFormFixture.
class MainFormControls : public MainFormFixture,
                         public ::testing::WithParamInterface<NamedControl> {};

TEST_P(MainFormControls, ExistsWithItsCaption) {
    TForm1& f = MakeForm();
    const NamedControl c = GetParam();
    // The name is the tests' way to the control: it must name exactly one object.
    ASSERT_EQ(f.findChildren<QObject*>(c.name).size(), 1) << c.name;
    QObject* object = f.findChild<QObject*>(c.name);
    // inherits compares Qt class names, so a subclass such as ProgramListView satisfies
    // "QTreeWidget".
    EXPECT_TRUE(object->inherits(c.kind))
        << c.name << " is a " << object->metaObject()->className();
    // Entries without a caption end here, after the name and kind checks.
    if (!c.caption) return;
    QString text;
    // The caption is read from whichever of the four kinds the object is, buttons first. An object
    // of none of them leaves the text empty, so a caption given for it fails.
    if (auto* b = qobject_cast<QAbstractButton*>(object))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(object))
        text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(object))
        text = g->title();
    else if (auto* a = qobject_cast<QAction*>(object))
        text = a->text();
    EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
}

// One instance per entry. Controls that show values rather than a caption, such as lists, spin
// boxes and tab widgets, carry nullptr.
INSTANTIATE_TEST_SUITE_P(
    MainForm, MainFormControls,
    ::testing::Values(
        NamedControl{"lblMidiIn", "QLabel", "Midi In"},
        NamedControl{"lblMidiOut", "QLabel", "Midi Out"},
        NamedControl{"lblDeviceId", "QLabel", "Device ID"},
        NamedControl{"cbMidiIn", "QComboBox", nullptr},
        NamedControl{"cbMidiOut", "QComboBox", nullptr},
        NamedControl{"udDeviceId", "QSpinBox", nullptr},
        NamedControl{"BtnConnect", "QPushButton", "Connect"},
        NamedControl{"BtnDisconnect", "QPushButton", "Disconnect"},
        NamedControl{"BtnTest1", "QPushButton", "T1"},
        NamedControl{"BtnTest2", "QPushButton", "T2"},
        NamedControl{"BtnTest3", "QPushButton", "T3"},
        NamedControl{"BtnTest4", "QPushButton", "T4"},
        NamedControl{"BtnUpdateSorting", "QPushButton", "Update sorting"},
        NamedControl{"PatchBankTab", "QTabBar", nullptr},
        NamedControl{"lvPrograms", "QTreeWidget", nullptr},
        NamedControl{"menuBank", "QMenu", nullptr},
        NamedControl{"pgProgramList", "QProgressBar", nullptr},
        NamedControl{"BitBtnClose", "QPushButton", "Close"},
        NamedControl{"BtnAbout", "QPushButton", "About"},
        NamedControl{"BtnLoadBank", "QPushButton", "Load Bank..."},
        NamedControl{"BtnLoadAll", "QPushButton", "Load All..."},
        NamedControl{"BtnLoadSingle", "QPushButton", "Load edit buff"},
        NamedControl{"BtnSaveBank", "QPushButton", "Save Bank..."},
        NamedControl{"BtnSaveAll", "QPushButton", "Save All..."},
        NamedControl{"BtnSaveSingle", "QPushButton", "Save edit buff"},
        NamedControl{"BtnApplyChanges", "QPushButton", "Copy Edit Buffer to PC memory"},
        NamedControl{"BitBtnInitBuffer", "QPushButton", "Init Buffer"},
        NamedControl{"BtnGetEditBuffer", "QPushButton", "Get Edit Buffer"},
        NamedControl{"BtnGetProgramRange", "QPushButton", "Get Programs..."},
        NamedControl{"BtnGetGlobals", "QPushButton", "Get Globals"},
        NamedControl{"BtnGetAll", "QPushButton", "Get All"},
        NamedControl{"BtnSetEditBuffer", "QPushButton", "Set Edit Buffer"},
        NamedControl{"BtnSetProgramRange", "QPushButton", "Set Programs..."},
        NamedControl{"BtnSetGlobals", "QPushButton", "Set Globals"},
        NamedControl{"BtnSetAll", "QPushButton", "Set All"},
        NamedControl{"Timer1", "QTimer", nullptr},
        NamedControl{"GroupBox1", "QGroupBox", "Globals"},
        NamedControl{"gbInitInstSettings", "QGroupBox", "Initial Instrument Settings"},
        NamedControl{"BitBtnKeyboardSetup", "QPushButton", "Keyboard Setup..."},
        NamedControl{"BitBtnPedalCVSetup", "QPushButton", "Pedal/CV Setup..."},
        NamedControl{"BitBtnDisplaySetup", "QPushButton", "Display Setup..."},
        NamedControl{"BitBtnControllersSetup", "QPushButton", "Controllers Setup..."},
        NamedControl{"ProgramPage", "QTabWidget", nullptr},
        NamedControl{"TabSound", "QWidget", nullptr}, NamedControl{"TabMulti", "QWidget", nullptr},
        NamedControl{"TabDrums", "QWidget", nullptr},
        NamedControl{"gbOscillators", "QGroupBox", "Oscillators"},
        NamedControl{"gbMixer", "QGroupBox", "Mixer"},
        NamedControl{"gbFilter", "QGroupBox", "Filter"}, NamedControl{"gbAmp", "QGroupBox", "Amp"},
        NamedControl{"gbLFO", "QGroupBox", "LFO"},
        NamedControl{"gbAmpEnvelope", "QGroupBox", "Amp Envelope"},
        NamedControl{"gbFltEnvelope", "QGroupBox", "Flt Envelope"},
        NamedControl{"gbEnvelope3", "QGroupBox", "Envelope 3"},
        NamedControl{"gbEnvelope4", "QGroupBox", "Envelope 4"},
        NamedControl{"gbModifier", "QGroupBox", "Modifier"},
        NamedControl{"gbFastModMatrix", "QGroupBox", "Fast Modulation Matrix"},
        NamedControl{"gbStdModMatrix", "QGroupBox", "Standard Modulation Matrix"},
        NamedControl{"gbVoices", "QGroupBox", "Voices"},
        NamedControl{"gbPitchMod", "QGroupBox", "Pitch Mod"},
        NamedControl{"gbGlide", "QGroupBox", nullptr},
        NamedControl{"cbPorta", "QCheckBox", "Portamento/Glide"},
        NamedControl{"gbFX1", "QGroupBox", "FX1"}, NamedControl{"pcFX1", "QTabWidget", nullptr},
        NamedControl{"gbFX2", "QGroupBox", "FX2"}, NamedControl{"pcFX2", "QTabWidget", nullptr},
        NamedControl{"gbArpeggiator", "QGroupBox", "Arpeggiator"},
        NamedControl{"ebName", "QLineEdit", nullptr},
        NamedControl{"cbCategory", "QComboBox", nullptr},
        NamedControl{"BitBtnEditArp", "QPushButton", "Edit Arpeggiator Pattern..."},
        NamedControl{"ebMultiName", "QLineEdit", nullptr},
        NamedControl{"udMultiVolume", "QSpinBox", nullptr},
        NamedControl{"cbMultiTempo", "QComboBox", nullptr},
        NamedControl{"gbMultiControllers", "QGroupBox", "Controllers"},
        NamedControl{"gbMulti", "QGroupBox", "Multi"},
        NamedControl{"ebDrumsName", "QLineEdit", nullptr},
        NamedControl{"DrumLinesPanel", "QFrame", nullptr},
        NamedControl{"gbFX1D", "QGroupBox", "FX1"}, NamedControl{"pcFX1D", "QTabWidget", nullptr},
        NamedControl{"gbFX2D", "QGroupBox", "FX2"}, NamedControl{"pcFX2D", "QTabWidget", nullptr},
        NamedControl{"gbArpeggiatorD", "QGroupBox", "Arpeggiator"},
        NamedControl{"BitBtnArtDrumsEdit", "QPushButton", "Edit Arpeggiator Pattern..."},
        NamedControl{"Copy", "QAction", "Copy"}, NamedControl{"Paste", "QAction", "Paste"},
        NamedControl{"CopyBank", "QAction", "Copy current Bank"},
        NamedControl{"PasteBank", "QAction", "Paste into current Bank"},
        NamedControl{"Copytoemptylocation1", "QAction", "Copy to an empty 'Bank t' location"},
        NamedControl{"CopyProgramNamestoClipboard1", "QAction", "Copy Program Names to Clipboard"},
        NamedControl{"LoadaProgram1", "QAction", "Load a Program..."},
        NamedControl{"SaveaProgram1", "QAction", "Save a Program..."},
        NamedControl{"Initializeprogram1", "QAction", "Initialize program"},
        NamedControl{"GetReferringPatches", "QAction", "Who's using this program?..."}),
    [](const ::testing::TestParamInfo<NamedControl>& info) {
        // Each instance is named after its object name. gtest needs these names to be unique and
        // made of letters, digits and underscores, as the object names are.
        return std::string(info.param.name);
    });

// The names are the tests' way in: each must name exactly one object of the window.
TEST_F(MainFormConstruct, EachControlNameIsUnique) {
    TForm1& f = MakeForm();
    // A sample of the names, each of which must match exactly one object of the window.
    for (const char* name : {"cbMidiIn", "lvPrograms", "PatchBankTab", "ProgramPage", "BtnSetAll",
                             "pcFX2D", "GetReferringPatches", "Timer1", "menuBank"})
        EXPECT_EQ(f.findChildren<QObject*>(name).size(), 1) << name;
}

TEST_F(MainFormConstruct, PagesTabsAndColumns) {
    TForm1& f = MakeForm();
    // The three program pages in order, each with its tab caption.
    ASSERT_EQ(Named<QTabWidget>(f, "ProgramPage")->count(), 3);
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->widget(0), Named<QWidget>(f, "TabSound"));
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->widget(1), Named<QWidget>(f, "TabMulti"));
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->widget(2), Named<QWidget>(f, "TabDrums"));
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->tabText(0), "Sound Edit Mode");
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->tabText(1), "Multi Edit Mode");
    EXPECT_EQ(Named<QTabWidget>(f, "ProgramPage")->tabText(2), "Drums Edit Mode");

    const QStringList fx1{"Bypass",    "Chorus", "Flanger", "Phaser",
                          "Overdrive", "FiveFX", "Vocoder"};
    // FX2 offers FX1's seven effects and four more, eleven pages in all. The drums page has its
    // own pair of the same lists.
    const QStringList fx2 = fx1 + QStringList{"Delay", "Reverb", "5.1 Delay", "5.1 Clk Delay"};
    struct {
        QTabWidget* pc;
        QStringList pages;
    } sets[] = {{Named<QTabWidget>(f, "pcFX1"), fx1},
                {Named<QTabWidget>(f, "pcFX1D"), fx1},
                {Named<QTabWidget>(f, "pcFX2"), fx2},
                {Named<QTabWidget>(f, "pcFX2D"), fx2}};
    for (const auto& set : sets) {
        QStringList titles;
        for (int i = 0; i < set.pc->count(); ++i) titles << set.pc->tabText(i);
        EXPECT_EQ(titles, set.pages) << set.pc->objectName().toStdString();
    }
    // The effect tab widgets sit inside their group boxes, and the drums copies inside the drums
    // page.
    EXPECT_TRUE(Named<QGroupBox>(f, "gbFX1")->isAncestorOf(Named<QTabWidget>(f, "pcFX1")));
    EXPECT_TRUE(Named<QGroupBox>(f, "gbFX2D")->isAncestorOf(Named<QTabWidget>(f, "pcFX2D")));
    EXPECT_TRUE(Named<QWidget>(f, "TabDrums")->isAncestorOf(Named<QTabWidget>(f, "pcFX1D")));

    QStringList tabs;
    for (int i = 0; i < Named<QTabBar>(f, "PatchBankTab")->count(); ++i)
        tabs << Named<QTabBar>(f, "PatchBankTab")->tabText(i);
    // Four bank tabs, the last one named with a lower-case t.
    EXPECT_EQ(tabs, QStringList({"Bank A", "Bank B", "Bank C", "Bank t"}));

    QTreeWidgetItem* header = Named<ProgramListView>(f, "lvPrograms")->headerItem();
    // Three columns for label, name and category. Rows are selected whole, many at once, never
    // edited in place, and can be dragged.
    ASSERT_EQ(Named<ProgramListView>(f, "lvPrograms")->columnCount(), 3);
    EXPECT_EQ(header->text(0), "Prog");
    EXPECT_EQ(header->text(1), "Name");
    EXPECT_EQ(header->text(2), "Cat");
    EXPECT_EQ(Named<ProgramListView>(f, "lvPrograms")->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Named<ProgramListView>(f, "lvPrograms")->selectionBehavior(),
              QAbstractItemView::SelectRows);
    EXPECT_EQ(Named<ProgramListView>(f, "lvPrograms")->editTriggers(),
              QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(Named<ProgramListView>(f, "lvPrograms")->dragEnabled());

    // Device ID spans 0 to 127 and starts at 0; the progress bar starts empty.
    EXPECT_EQ(Named<QSpinBox>(f, "udDeviceId")->minimum(), 0);
    EXPECT_EQ(Named<QSpinBox>(f, "udDeviceId")->maximum(), 127);
    EXPECT_EQ(Named<QSpinBox>(f, "udDeviceId")->value(), 0);
    EXPECT_EQ(Named<QProgressBar>(f, "pgProgramList")->minimum(), 0);
    EXPECT_EQ(Named<QProgressBar>(f, "pgProgramList")->maximum(), 400);
    EXPECT_EQ(Named<QProgressBar>(f, "pgProgramList")->value(), 0);
    // The category list is editable, so a category outside its 13 items can be typed; item 7 is
    // the built-in default "Misc".
    EXPECT_EQ(Named<QComboBox>(f, "cbCategory")->count(), 13);
    EXPECT_TRUE(Named<QComboBox>(f, "cbCategory")->isEditable());
    EXPECT_EQ(Named<QComboBox>(f, "cbCategory")->itemText(7), "Misc");
}

TEST_F(MainFormConstruct, PopupMenuEntriesInOrderWithShortcuts) {
    TForm1& f = MakeForm();
    const QList<QAction*> entries = Named<QMenu>(f, "menuBank")->actions();
    QStringList names;
    for (QAction* a : entries) names << a->objectName();
    // Separators N3 and N1 split the entries into three groups: copying and pasting, loading and
    // saving, and initialising and searching.
    EXPECT_EQ(names,
              QStringList({"Copy", "Paste", "CopyBank", "PasteBank", "Copytoemptylocation1",
                           "CopyProgramNamestoClipboard1", "N3", "LoadaProgram1", "SaveaProgram1",
                           "N1", "Initializeprogram1", "GetReferringPatches"}));
    EXPECT_TRUE(Named<QAction>(f, "N3")->isSeparator());
    EXPECT_TRUE(Named<QAction>(f, "N1")->isSeparator());
    // Only some entries have keys; Copy current Bank has none.
    EXPECT_EQ(Named<QAction>(f, "Copy")->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(Named<QAction>(f, "Paste")->shortcut(), QKeySequence("Ctrl+V"));
    EXPECT_EQ(Named<QAction>(f, "Copytoemptylocation1")->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(Named<QAction>(f, "Initializeprogram1")->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_TRUE(Named<QAction>(f, "CopyBank")->shortcut().isEmpty());
    // A widget-context shortcut fires only while a widget the action is added to has the focus,
    // hence the check that the list carries Copy.
    EXPECT_EQ(Named<QAction>(f, "Copy")->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_TRUE(
        Named<ProgramListView>(f, "lvPrograms")->actions().contains(Named<QAction>(f, "Copy")));
    // Nothing has been copied yet, so both paste entries start off while Copy is on.
    EXPECT_FALSE(Named<QAction>(f, "Paste")->isEnabled());
    EXPECT_FALSE(Named<QAction>(f, "PasteBank")->isEnabled());
    EXPECT_TRUE(Named<QAction>(f, "Copy")->isEnabled());
}
