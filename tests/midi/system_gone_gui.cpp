// The MIDI system going away under a connected window, and Connect finding it again.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "tests/midi/ExchangeFixture.h"

namespace {

using exchange_test::FakeInstrument;
using exchange_test::FormTest;
using exchange_test::ProgramData;

// The watch asks every half second; what it does must be done well within 2 s.
constexpr int GoneBoundMs = 2000;
// The text expected when nothing was under way, or when a Set All was cut off.
constexpr const char* GoneText = "The MIDI system went away; the ports were closed.";

// Each test drives the main form, with ports whose MIDI system the test can make leave and return.
class SystemGone : public FormTest {
protected:
    QComboBox* List(const char* name) const { return Named<QComboBox>(*form, name); }
    // The connection counts both ports as open.
    static bool ConnectionOpen() {
        // Both ports must be open; one alone counts as closed.
        return midiConnection->InputOpen() && midiConnection->OutputOpen();
    }
    // The state after a disconnect: Connect and both port lists usable, every transfer button off
    // and the progress bar at 0.
    void ExpectDisconnectedButtons() {
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
        EXPECT_TRUE(List("cbMidiIn")->isEnabled());
        EXPECT_TRUE(List("cbMidiOut")->isEnabled());
        for (const char* name : {"BtnGetAll", "BtnSetAll", "BtnGetGlobals", "BtnSetGlobals",
                                 "BtnGetEditBuffer", "BtnSetEditBuffer"})
            EXPECT_FALSE(Button(name)->isEnabled()) << name;
        EXPECT_EQ(Progress()->value(), 0);
    }
    // Connects to the first ports and checks both opened.
    void ConnectBoth() {
        // The ASSERTs here end only this helper when they fail; the calling test goes on.
        Connect();
        ASSERT_TRUE(ports.in().isPortOpen());
        ASSERT_TRUE(ports.out().isPortOpen());
        ASSERT_TRUE(ui.boxes.shown.empty());
    }
    void GoAwayAndWaitForTheMessage() {
        ports.systemGoesAway();
        // The watch runs from the event loop, so events are processed until a message appears or 2
        // s pass.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, GoneBoundMs));
    }
};

// A transfer under way ends when the system leaves. Receives report every dump still missing, and
// a Set All reports as idle does. In each case one warning shows, both ports close and the form
// returns to its disconnected state.
TEST_F(SystemGone, PortsCloseTransfersEndAndTheButtonsShowIt) {
    enum class Under { Nothing, GetAll, GetRange, SetAll };
    const struct {
        const char* name;
        Under under;
        const char* message;  // the start of the one message shown
    } cases[] = {
        {"idle", Under::Nothing, GoneText},
        {"Get All", Under::GetAll, "Get All ended with 421 of 421 dumps missing: "},
        {"Get Programs", Under::GetRange,
         "Get Programs ended with 4 of 4 dumps missing: A006, A007, A008, A009."},
        {"Set All", Under::SetAll, GoneText},
    };
    QueryInterval = 250;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.shown.clear();
        // Each case starts with the system present again, undoing the previous case's departure.
        ports.systemComesBack();
        FakeInstrument instrument(ports);
        // A silent instrument keeps each Get transfer waiting, so the system leaves in the middle
        // of it.
        instrument.answering = false;
        ConnectBoth();
        EXPECT_TRUE(ConnectionOpen());
        if (c.under == Under::GetAll) {
            Button("BtnGetAll")->click();
            ASSERT_EQ(BulkReceiveState::Active, 1);
        } else if (c.under == Under::GetRange) {
            Named<QTabWidget>(*form, "ProgramPage")->setCurrentIndex(0);
            ui.modals.handlers.push_back([](QDialog& d) {
                // Indices 5 to 8 are A006 to A009, the four dumps the message later lists as
                // missing. Cancel then closes the modal dialog.
                Named<QComboBox>(d, "cbSrcFirst")->setCurrentIndex(5);
                Named<QComboBox>(d, "cbSrcLast")->setCurrentIndex(8);
                Named<QPushButton>(d, "BitBtnTransfer")->click();
                Named<QPushButton>(d, "BitBtnCancel")->click();
            });
            Button("BtnGetProgramRange")->click();
            ASSERT_EQ(BulkReceiveState::Active, 1);
        } else if (c.under == Under::SetAll) {
            Button("BtnSetAll")->click();
            ASSERT_TRUE(form->SendingAll);
            // Waits until at least two dumps went out, so the departure falls inside the send.
            ASSERT_TRUE(ProcessEventsUntil([&] { return ports.out().sentCount() >= 2; }));
        }
        // Taken before the departure, so any later send would show as a difference at the end.
        const std::size_t sentBefore = ports.out().sentCount();

        GoAwayAndWaitForTheMessage();

        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Warning);
        EXPECT_TRUE(ui.boxes.shown[0].text.startsWith(c.message))
            << ui.boxes.shown[0].text.toStdString();
        // The user did not press Disconnect, and the instrument is not to blame.
        EXPECT_FALSE(ui.boxes.shown[0].text.contains("Disconnect"));
        EXPECT_FALSE(ui.boxes.shown[0].text.contains("did not answer"));
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        EXPECT_EQ(BulkReceiveState::Active, 0);
        EXPECT_FALSE(form->SendingAll);
        // The device id is reset to 0 along with the ports.
        EXPECT_EQ(DeviceId.load(), 0);
        ExpectDisconnectedButtons();
        EXPECT_FALSE(ConnectionOpen());
        // Nothing went out to the vanished system.
        EXPECT_EQ(ports.out().sentCount(), sentBefore);
    }
}

TEST_F(SystemGone, ConnectWhileItIsAwayOpensNothingAndOnceBackConnectsAndGetAllCompletes) {
    FakeInstrument instrument(ports);
    ConnectBoth();
    GoAwayAndWaitForTheMessage();
    ui.boxes.shown.clear();

    // Still away: no system is found, and the user is told what to do.
    Connect();
    // While the system is away, Connect rebuilds no port objects, empties both lists and opens
    // nothing.
    EXPECT_EQ(ports.renewals(), 0);
    EXPECT_EQ(List("cbMidiIn")->count(), 0);
    EXPECT_EQ(List("cbMidiOut")->count(), 0);
    EXPECT_FALSE(ports.in().isPortOpen());
    EXPECT_FALSE(ports.out().isPortOpen());
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text,
              "No MIDI ports were found. Start a JACK server or load the ALSA sequencer, then "
              "press Connect again.");
    ExpectDisconnectedButtons();
    ui.boxes.shown.clear();

    ports.systemComesBack();
    Connect();
    // Once the system is back, Connect renews the port objects once, refills the lists and opens
    // the first port on each side.
    EXPECT_EQ(ports.renewals(), 1);
    EXPECT_EQ(List("cbMidiIn")->itemText(1), "In B");
    EXPECT_EQ(List("cbMidiOut")->itemText(1), "Out B");
    EXPECT_EQ(ports.in().openedPortNumber(), 0);
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    EXPECT_TRUE(ConnectionOpen());

    Button("BtnGetAll")->click();
    // The instrument answers by default, so Get All runs to the end: the last sound and the last
    // drum map match the data it was seeded with.
    Settle();
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(Sounds[299].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 299)));
    EXPECT_EQ(DrumMaps[19].Data(), ProgramData(0x12, FakeInstrument::Seed(0x12, 19)));
}

TEST_F(SystemGone, ConnectAfterItIsBackKeepsThePortsChosenBefore) {
    List("cbMidiIn")->setCurrentIndex(1);
    List("cbMidiOut")->setCurrentIndex(1);
    ConnectBoth();
    GoAwayAndWaitForTheMessage();
    ports.systemComesBack();

    Connect();
    // The ports chosen before the departure, index 1, are picked again after the renewal.
    EXPECT_EQ(ports.renewals(), 1);
    EXPECT_EQ(List("cbMidiIn")->currentText(), "In B");
    EXPECT_EQ(List("cbMidiOut")->currentText(), "Out B");
    EXPECT_EQ(ports.in().openedPortNumber(), 1);
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
}

TEST_F(SystemGone, AConnectWhileItIsAwayKeepsTheChoiceForWhenItIsBack) {
    List("cbMidiIn")->setCurrentIndex(1);
    List("cbMidiOut")->setCurrentIndex(1);
    ConnectBoth();
    GoAwayAndWaitForTheMessage();
    ui.boxes.shown.clear();
    Connect();  // the lists empty: no ports anywhere
    ASSERT_EQ(List("cbMidiIn")->count(), 0);
    ports.systemComesBack();

    ui.boxes.shown.clear();
    // The choice made before the system left survives the empty-list Connect, so port 1 opens once
    // the ports are back.
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.in().openedPortNumber(), 1);
    EXPECT_EQ(ports.out().openedPortNumber(), 1);
}

// Each case reopens the form on ports A and B and chooses B, then brings the system back with a
// different port list.
TEST_F(SystemGone, AChosenPortMissingWhenItIsBackIsToldAndNothingOpens) {
    const struct {
        const char* name;
        PortNames in, out;
        const char* text;
        bool inListed, outListed;  // the chosen port is in the new list
    } cases[] = {
        {"input",
         {std::string("In A"), std::string("In C")},
         {std::string("Out A"), std::string("Out B")},
         "The MIDI input port \"In B\" is not available.",
         false,
         true},
        {"both",
         {std::string("In C")},
         {std::string("Out C")},
         "The MIDI input port \"In B\" is not available.\n\nThe MIDI output port \"Out B\" is "
         "not available.",
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A window of its own on the two ports of each side.
        ReopenWithPorts({std::string("In A"), std::string("In B")},
                        {std::string("Out A"), std::string("Out B")});
        List("cbMidiIn")->setCurrentIndex(1);
        List("cbMidiOut")->setCurrentIndex(1);
        ui.boxes.shown.clear();
        ConnectBoth();
        GoAwayAndWaitForTheMessage();
        ports.systemComesBack();
        // The restarted system lists other ports.
        ports.in().setPortNames(c.in);
        ports.out().setPortNames(c.out);

        ui.boxes.shown.clear();
        Connect();
        // A missing port stops the whole Connect. In the input case Out B is still listed, yet
        // neither side opens and only the input is named.
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);
        EXPECT_EQ(ui.boxes.shown[0].text, c.text);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        // Nothing is chosen in place of a port that is gone.
        EXPECT_EQ(List("cbMidiIn")->currentText(), c.inListed ? "In B" : "");
        EXPECT_EQ(List("cbMidiOut")->currentText(), c.outListed ? "Out B" : "");
        ExpectDisconnectedButtons();
    }
}

TEST_F(SystemGone, ConnectLooksAgainWhenNeitherListHadAPort) {
    // The editor started before the MIDI system: both lists are empty.
    ReopenWithPorts({}, {});
    ASSERT_EQ(List("cbMidiIn")->count(), 0);
    ports.in().setPortNames({std::string("Late In")});
    ports.out().setPortNames({std::string("Late Out")});

    // Both lists were empty, so Connect lists the ports again and picks the first on each side.
    Connect();
    EXPECT_EQ(List("cbMidiIn")->currentText(), "Late In");
    EXPECT_EQ(List("cbMidiOut")->currentText(), "Late Out");
    EXPECT_TRUE(ports.in().isPortOpen());
    EXPECT_TRUE(ports.out().isPortOpen());
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(SystemGone, ConnectKeepsPortObjectsThatStillHaveTheirSystem) {
    ConnectBoth();
    // Disconnect leaves the system in place, so the reconnect reuses the port objects: no renewal
    // and no new engine.
    const int engines = connection.enginesBuilt();
    Button("BtnDisconnect")->click();
    EXPECT_FALSE(ConnectionOpen());
    Connect();
    EXPECT_EQ(ports.renewals(), 0);
    EXPECT_EQ(connection.enginesBuilt(), engines);
    EXPECT_TRUE(ports.in().isPortOpen());
}

}  // namespace
