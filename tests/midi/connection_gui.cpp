// Connect, Disconnect, closing the window and the button states of the main window.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "app/ProgramList.h"
#include "tests/midi/ExchangeFixture.h"

namespace {

using exchange_test::FormTest;

using ControlStates = FormTest;

// Five conditions that the control-state test combines: input port open, output port open, a Get
// All receive active, a Set All send under way, and programs moved.
struct Flags {
    bool in, out, active, sending, moved;
};

TEST_F(ControlStates, FollowPortsReceiveSetAllAndMovedPrograms) {
    // Each of the five low bits sets one flag, so all 32 combinations are checked. For example,
    // bits 13 (8+4+1) gives in, active and sending true, with out and moved false.
    for (int bits = 0; bits < 32; ++bits) {
        const Flags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                      (bits & 16) != 0};
        SCOPED_TRACE(testing::Message()
                     << "in " << f.in << " out " << f.out << " active " << f.active << " sending "
                     << f.sending << " moved " << f.moved);
        // Both ports are closed first because the previous pass may have left them open. Each pass
        // then opens only what its own flags ask for.
        ports.in().closePort();
        ports.out().closePort();
        if (f.in) ports.in().openPort(0, "RtMidi Input");
        if (f.out) ports.out().openPort(0, "RtMidi Output");
        // Reset drops any receive that an earlier pass started, so Active is 1 only when this pass
        // calls StartGetAll.
        BulkReceiveState::Reset();
        if (f.active) BulkReceiveState::StartGetAll();
        form->SendingAll = f.sending;
        form->ProgramsMoved = f.moved;
        // The progress bar is given a nonzero value so the check below can tell whether
        // UpdateControlStates cleared it. It should be 0 only when nothing is being received or
        // sent.
        Progress()->setMaximum(421);
        Progress()->setValue(17);

        form->UpdateControlStates();

        // Idle means neither a receive nor a Set All send is in progress. Every Get and Set button
        // below requires it.
        const bool idle = !f.active && !f.sending;
        EXPECT_EQ(Button("BtnConnect")->isEnabled(), !f.in && !f.out);
        EXPECT_EQ(Button("BtnDisconnect")->isEnabled(), f.in || f.out);
        EXPECT_EQ(Named<QComboBox>(*form, "cbMidiIn")->isEnabled(), !f.in);
        EXPECT_EQ(Named<QComboBox>(*form, "cbMidiOut")->isEnabled(), !f.out);
        // The device id is taken at Connect.
        EXPECT_EQ(Named<QSpinBox>(*form, "udDeviceId")->isEnabled(), !f.in && !f.out);
        EXPECT_EQ(Progress()->value(), idle ? 0 : 17);
        // Get buttons expect both ports open, while Set buttons need only the output port.
        const bool get = idle && f.in && f.out;
        const bool set = idle && f.out;
        // Moved programs disable the edit buffer and range Gets and the partial Sets. Get Globals,
        // Get All and Set All stay available in that state.
        EXPECT_EQ(Button("BtnGetEditBuffer")->isEnabled(), get && !f.moved);
        EXPECT_EQ(Button("BtnGetProgramRange")->isEnabled(), get && !f.moved);
        EXPECT_EQ(Button("BtnGetGlobals")->isEnabled(), get);
        EXPECT_EQ(Button("BtnGetAll")->isEnabled(), get);
        EXPECT_EQ(Button("BtnSetEditBuffer")->isEnabled(), set && !f.moved);
        EXPECT_EQ(Button("BtnSetGlobals")->isEnabled(), set && !f.moved);
        EXPECT_EQ(Button("BtnSetProgramRange")->isEnabled(), set && !f.moved);
        EXPECT_EQ(Button("BtnSetAll")->isEnabled(), set);  // the way to send moved programs
        // The four test buttons stay enabled in every combination, whatever the ports or transfers
        // are doing.
        for (QPushButton* t :
             {Button("BtnTest1"), Button("BtnTest2"), Button("BtnTest3"), Button("BtnTest4")})
            EXPECT_TRUE(t->isEnabled());
    }
    // The captions are checked once after the loop, since no combination is expected to change
    // them.
    EXPECT_EQ(Button("BtnGetProgramRange")->text(), "Get Programs...");
    EXPECT_EQ(Button("BtnSetAll")->text(), "Set All");
}

// With no selection, and with two items of the tab shown at start selected, the button stays
// disabled with its generic caption. A single item on tab 3 enables it and names the slot: item 16
// gives t017, because slot numbers start at 1.
TEST_F(ControlStates, ApplyButtonFollowsTheSelection) {
    List()->clearSelection();
    EXPECT_FALSE(Button("BtnApplyChanges")->isEnabled());
    EXPECT_EQ(Button("BtnApplyChanges")->text(), "Copy Buffer to PC memory");

    List()->topLevelItem(3)->setSelected(true);
    List()->topLevelItem(4)->setSelected(true);
    EXPECT_FALSE(Button("BtnApplyChanges")->isEnabled());
    EXPECT_EQ(Button("BtnApplyChanges")->text(), "Copy Buffer to PC memory");

    Named<QTabBar>(*form, "PatchBankTab")->setCurrentIndex(3);  // bank t
    List()->clearSelection();
    List()->topLevelItem(16)->setSelected(true);
    EXPECT_TRUE(Button("BtnApplyChanges")->isEnabled());
    EXPECT_EQ(Button("BtnApplyChanges")->text(), "Copy Buffer to t017 PC memory");
}

using Connection = FormTest;

// Connect opens port 0 of both lists by their names and takes the device id from the spin box. The
// input must let SysEx through. Disconnect then closes both ports and sets DeviceId back to 0.
TEST_F(Connection, OpensTheFirstItemOfBothLists) {
    ASSERT_EQ(Named<QComboBox>(*form, "cbMidiIn")->currentIndex(), 0);
    ASSERT_EQ(Named<QComboBox>(*form, "cbMidiOut")->currentIndex(), 0);
    Named<QSpinBox>(*form, "udDeviceId")->setValue(5);
    Connect();
    EXPECT_EQ(ports.in().openedPortNumber(), 0);
    EXPECT_EQ(ports.in().openedPortName(), "RtMidi Input");
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
    EXPECT_EQ(ports.out().openedPortName(), "RtMidi Output");
    EXPECT_FALSE(ports.in().ignoresSysex());
    EXPECT_EQ(DeviceId.load(), 5);
    EXPECT_FALSE(Button("BtnConnect")->isEnabled());
    EXPECT_TRUE(Button("BtnDisconnect")->isEnabled());
    EXPECT_FALSE(Named<QComboBox>(*form, "cbMidiIn")->isEnabled());
    EXPECT_FALSE(Named<QComboBox>(*form, "cbMidiOut")->isEnabled());
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    EXPECT_TRUE(ui.boxes.shown.empty());

    Button("BtnDisconnect")->click();
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_EQ(DeviceId.load(), 0);
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
    EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
    EXPECT_FALSE(Button("BtnGetAll")->isEnabled());

    // The second Connect uses the newly chosen output item and the new id 9. This shows both are
    // read again at every Connect, not only the first time.
    Named<QSpinBox>(*form, "udDeviceId")->setValue(9);
    Named<QComboBox>(*form, "cbMidiOut")->setCurrentIndex(1);
    Connect();
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
    EXPECT_EQ(DeviceId.load(), 9);
}

// Both ports or none: a list without a port to choose is named, and nothing opens.
TEST_F(Connection, ASideWithNoPortListedOpensNothingAndSaysWhichToChoose) {
    // In each case one side's list is empty and the other has two ports. The box text names the
    // empty side.
    const struct {
        const char* name;
        PortNames in, out;
        const char* text;
    } cases[] = {
        {"no input",
         {},
         {std::string("Out A"), std::string("Out B")},
         "Choose a MIDI input port, then press Connect."},
        {"no output",
         {std::string("In A"), std::string("In B")},
         {},
         "Choose a MIDI output port, then press Connect."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is rebuilt with these port lists so its combo boxes are filled from them.
        ReopenWithPorts(c.in, c.out);
        ui.boxes.shown.clear();
        Connect();
        // Exactly one information box appears, neither port opens, and every control is left as
        // when disconnected.
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Information);
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        EXPECT_FALSE(midiConnection->InputOpen());
        EXPECT_FALSE(midiConnection->OutputOpen());
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
        EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiIn")->isEnabled());
        EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiOut")->isEnabled());
        for (QPushButton* b :
             {Button("BtnSetEditBuffer"), Button("BtnSetGlobals"), Button("BtnSetProgramRange"),
              Button("BtnSetAll"), Button("BtnGetEditBuffer"), Button("BtnGetGlobals"),
              Button("BtnGetProgramRange"), Button("BtnGetAll")})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
}

// The unreadable first input name is left out of the list, so the combo holds only "In B". Connect
// must open system port 1, not the combo's index 0.
TEST_F(Connection, OpensThePortTheItemNames) {
    // The first name cannot be read.
    ReopenWithPorts({std::nullopt, std::string("In B")},
                    {std::string("Out A"), std::string("Out B")});
    ASSERT_EQ(Named<QComboBox>(*form, "cbMidiIn")->count(), 1);
    Connect();
    EXPECT_EQ(ports.in().openedPortNumber(), 1);
}

// Both ports or none: the side that opened is closed again.
TEST_F(Connection, PortThatFailsIsReportedAndTheOtherSideIsClosedAgain) {
    // Exactly one side fails to open in each case. The box joins a sentence naming that side with
    // the library's text.
    const struct {
        const char* name;
        bool inFails;
        const char* text;
    } cases[] = {
        {"input fails", true, "The MIDI input port could not be opened.\nPort 0 cannot be opened."},
        {"output fails", false,
         "The MIDI output port could not be opened.\nPort 0 cannot be opened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.shown.clear();
        ports.in().setOpenFails(c.inFails);
        ports.out().setOpenFails(!c.inFails);
        Named<QSpinBox>(*form, "udDeviceId")->setValue(3);
        Connect();
        // Events are processed until the connection awaits no answers, so the box and port states
        // are checked after Connect has settled.
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->AnswersAwaited(); }));
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].title, "Error");
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        EXPECT_FALSE(midiConnection->InputOpen());
        EXPECT_FALSE(midiConnection->OutputOpen());
        // The id 3 set above is not taken by a failed Connect. The successful Connect at the end
        // is the one that takes it.
        EXPECT_EQ(DeviceId.load(), 0);
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
        EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiIn")->isEnabled());
        EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiOut")->isEnabled());
        EXPECT_FALSE(Button("BtnSetAll")->isEnabled());
        EXPECT_FALSE(Button("BtnGetAll")->isEnabled());
    }
    // Once the port opens, Connect works.
    ports.in().setOpenFails(false);
    ports.out().setOpenFails(false);
    ui.boxes.shown.clear();
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_TRUE(ports.in().isPortOpen());
    EXPECT_TRUE(ports.out().isPortOpen());
    EXPECT_EQ(DeviceId.load(), 3);
}

TEST_F(Connection, LibraryErrorsAreToldInASentenceWithTheLibrarysTextBelow) {
    struct Case {
        bool inFails, outFails, sendFails;
        const char* text;
    };
    // Each error box carries a sentence naming what failed, then a newline, then the library's own
    // message.
    const Case cases[] = {
        {true, false, false, "The MIDI input port could not be opened.\nPort 0 cannot be opened."},
        {false, true, false, "The MIDI output port could not be opened.\nPort 0 cannot be opened."},
        {false, false, true, "The MIDI message could not be sent.\nSending failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Disconnecting first makes every case start with both ports closed, whatever the previous
        // case left open.
        Button("BtnDisconnect")->click();
        ui.boxes.shown.clear();
        ports.in().setOpenFails(c.inFails);
        ports.out().setOpenFails(c.outFails);
        ports.out().setSendFails(c.sendFails);
        Connect();
        // A send failure shows only when something is sent. Clicking Get Edit Buffer after a
        // successful Connect triggers it.
        if (c.sendFails) Button("BtnGetEditBuffer")->click();
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
    }
}

// The choice is kept by name: once the port is back, Connect opens it.
TEST_F(Connection, PortThatIsGoneIsReportedNothingOpensAndOnceBackItIsOpened) {
    Named<QComboBox>(*form, "cbMidiOut")->setCurrentIndex(1);  // "Out B"
    // "Out B" went away after the lists were filled.
    ports.out().setPortNames({std::string("Out A")});
    // The chosen output is missing from the system list. An error names it, and the input is not
    // opened either.
    Connect();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI output port \"Out B\" is not available.");
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiOut")->isEnabled());
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());

    ui.boxes.shown.clear();
    // Once "Out B" is listed again, Connect opens it as port 1 with no box, and the combo still
    // shows the chosen name.
    ports.out().setPortNames({std::string("Out A"), std::string("Out B")});
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
    EXPECT_EQ(Named<QComboBox>(*form, "cbMidiOut")->currentText(), "Out B");
    EXPECT_TRUE(ports.in().isPortOpen());
}

// The combo still lists "Out B" at index 1, but the system now numbers it 0. Opening port 0 shows
// the port is found by name, not by combo index.
TEST_F(Connection, FollowsTheNamedPortWhenTheSystemListChanged) {
    // "Out A" went away after the lists were filled, so "Out B" is port 0 now.
    Named<QComboBox>(*form, "cbMidiOut")->setCurrentIndex(1);
    ports.out().setPortNames({std::string("Out B"), std::string("Out C")});
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
}

TEST_F(Connection, NamedPortThatIsGoneIsReportedEvenWhenItsNumberStillExistsAndNothingOpens) {
    // System port 0 still exists but is now called "Out B". The chosen "Out A" is therefore
    // reported as gone rather than opening whatever has its old number.
    Named<QComboBox>(*form, "cbMidiOut")->setCurrentIndex(0);  // "Out A"
    ports.out().setPortNames({std::string("Out B"), std::string("Out C")});
    Connect();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_TRUE(ui.boxes.shown[0].text.contains("Out A"));
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_FALSE(ports.in().isPortOpen());
}

// Without a MIDI system the user is told to start one; a system without ports, to connect
// the instrument. Either way the system is looked for again at the next Connect.
TEST_F(Connection, NoMidiSystemOrASystemWithoutPortsSaysWhatToDo) {
    // A missing system and an empty system give different hints, each an information box rather
    // than an error.
    const struct {
        const char* name;
        bool systemThere;
        const char* text;
    } cases[] = {
        {"no system", false,
         "No MIDI ports were found. Start a JACK server or load the ALSA sequencer, then "
         "press Connect again."},
        {"no ports", true,
         "The MIDI system offers no ports. Connect the instrument, then press Connect again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReopenWithPorts({}, {});
        // With the system gone, Connect finds no MIDI system at all, not merely an empty port
        // list.
        if (!c.systemThere) ports.systemGoesAway();
        ui.boxes.shown.clear();
        // Clicking the button instead of calling Connect goes through the asynchronous path, so
        // events are processed until Connecting turns false.
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->Connecting(); }));
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Information);
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());

        // The instrument is there now.
        const int renewals = ports.renewals();
        ports.systemComesBack();
        ports.in().setPortNames({std::string("In A")});
        ports.out().setPortNames({std::string("Out A")});
        ui.boxes.shown.clear();
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->Connecting(); }));
        EXPECT_TRUE(ui.boxes.shown.empty());
        EXPECT_EQ(ports.renewals(), renewals + (c.systemThere ? 0 : 1));
        EXPECT_TRUE(ports.in().isPortOpen());
        EXPECT_TRUE(ports.out().isPortOpen());
        // Disconnecting leaves both ports closed for the next case.
        Button("BtnDisconnect")->click();
    }
}

// Ports that are missing are told before any is opened, in one box.
TEST_F(Connection, BothSidesThatFailAreToldInOneBox) {
    // In the "gone" case, the window still selects "In A" and "Out A" while the system lists only
    // the B ports. Both sides are reported together, separated by a blank line.
    const struct {
        const char* name;
        bool openFails;
        PortNames in, out;
        const char* text;
    } cases[] = {
        {"cannot be opened",
         true,
         {std::string("In A")},
         {std::string("Out A")},
         "The MIDI input port could not be opened.\nPort 0 cannot be opened.\n\n"
         "The MIDI output port could not be opened.\nPort 0 cannot be opened."},
        {"gone",
         false,
         {std::string("In B")},
         {std::string("Out B")},
         "The MIDI input port \"In A\" is not available.\n\n"
         "The MIDI output port \"Out A\" is not available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's lists are filled with both names before the system's lists are replaced, so
        // the combos keep their first items selected.
        ReopenWithPorts({std::string("In A"), std::string("In B")},
                        {std::string("Out A"), std::string("Out B")});
        ports.in().setOpenFails(c.openFails);
        ports.out().setOpenFails(c.openFails);
        // The system's lists changed after the window's were filled.
        ports.in().setPortNames(c.in);
        ports.out().setPortNames(c.out);
        ui.boxes.shown.clear();
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->Connecting(); }));
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
    }
}

// Even with moved programs that were never sent, the close query shows no box, sets canClose to
// true and closes both ports.
TEST_F(Connection, CloseQueryClosesBothPortsWithoutAsking) {
    Connect();
    form->ProgramsMoved = true;
    bool canClose = false;
    form->FormCloseQuery(form.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
    EXPECT_TRUE(ui.boxes.shown.empty());
}

}  // namespace
