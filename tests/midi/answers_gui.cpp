// What the window learns from the MIDI engine: port lists read again when a list opens, a
// Connect called off by Disconnect, and each command answered for its own messages.
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "tests/midi/ExchangeFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"

namespace {

using exchange_test::FormTest;

constexpr const char* NotAnswering = "The MIDI system does not answer.";
constexpr const char* TransferStopped =
    "The MIDI system does not answer; the transfer was stopped.";

class Answers : public FormTest {
protected:
    void TearDown() override {
        if (system) system->release();
        ports.out().setOnSend(nullptr);
        FormTest::TearDown();
    }

    QComboBox* PortList(const char* name) const { return Named<QComboBox>(*form, name); }
    // Clicks a port list as the user does to open it, waits until it was read again, and
    // closes it (an empty list does not open).
    void OpenList(QComboBox* list) {
        QTest::mouseClick(list, Qt::LeftButton);
        ASSERT_TRUE(midiConnection->AnswersAwaited());
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->AnswersAwaited(); }));
        list->hidePopup();
    }
    void ExpectDisconnectedLook() {
        EXPECT_TRUE(Button("BtnConnect")->isEnabled());
        EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
        EXPECT_TRUE(PortList("cbMidiIn")->isEnabled());
        EXPECT_TRUE(PortList("cbMidiOut")->isEnabled());
        for (const char* name : {"BtnGetAll", "BtnSetAll", "BtnGetGlobals", "BtnSetGlobals",
                                 "BtnGetEditBuffer", "BtnSetEditBuffer"})
            EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    std::vector<QString> Boxes() const {
        std::vector<QString> texts;
        for (const auto& box : ui.boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // Lets whatever the commands given so far bring about happen.
    void Idle() {
        ASSERT_TRUE(WaitForDeliveries());
        ProcessEventsUntil([] { return false; }, 50);
    }

    std::shared_ptr<HangingSystem> system;
};

// ---- the port lists follow the MIDI system ----

TEST_F(Answers, APortThatAppearsAfterStartUpIsListedWhenItsListOpens) {
    const struct {
        const char* name;
        const char* list;
        bool input;
    } cases[] = {{"input", "cbMidiIn", true}, {"output", "cbMidiOut", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The instrument is switched on after the editor started.
        ReopenWithPorts({}, {});
        ASSERT_EQ(PortList(c.list)->count(), 0);
        if (c.input)
            ports.in().setPortNames({std::string("Late In")});
        else
            ports.out().setPortNames({std::string("Late Out")});

        OpenList(PortList(c.list));

        ASSERT_EQ(PortList(c.list)->count(), 1);
        EXPECT_EQ(PortList(c.list)->currentText(), c.input ? "Late In" : "Late Out");
    }
    // Both lists now offer a port, and Connect opens them.
    ui.boxes.shown.clear();
    ports.in().setPortNames({std::string("Late In")});
    OpenList(PortList("cbMidiIn"));
    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.in().openedPortNumber(), 0);
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
}

TEST_F(Answers, ReadingTheListsAgainKeepsTheChosenPortByName) {
    // The user picks the second port of each list.
    QTest::keyClick(PortList("cbMidiIn"), Qt::Key_Down);
    QTest::keyClick(PortList("cbMidiOut"), Qt::Key_Down);
    ASSERT_EQ(PortList("cbMidiIn")->currentText(), "In B");
    ASSERT_EQ(PortList("cbMidiOut")->currentText(), "Out B");
    // Ports come before the chosen ones.
    ports.in().setPortNames({std::string("In 0"), std::string("In A"), std::string("In B")});
    ports.out().setPortNames({std::string("Out 0"), std::string("Out A"), std::string("Out B")});
    OpenList(PortList("cbMidiIn"));
    EXPECT_EQ(PortList("cbMidiIn")->count(), 3);
    EXPECT_EQ(PortList("cbMidiIn")->currentText(), "In B");
    EXPECT_EQ(PortList("cbMidiOut")->count(), 3);
    EXPECT_EQ(PortList("cbMidiOut")->currentText(), "Out B");

    Connect();
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.in().openedPortNumber(), 2);
    EXPECT_EQ(ports.out().openedPortNumber(), 2);
}

// ---- Disconnect calls a Connect off ----

// Whichever command of the Connect the system hangs in, Disconnect ends the Connect at once and
// nothing is open once the system answers again.
TEST_F(Answers, DisconnectDuringAConnectLeavesNothingOpen) {
    const struct {
        const char* name;
        bool hangInOpen;  // the port list was read, the ports are being opened
    } cases[] = {{"reading the lists", false}, {"opening the ports", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.shown.clear();
        system = std::make_shared<HangingSystem>();
        connection.hang(system);
        Named<QSpinBox>(*form, "udDeviceId")->setValue(4);
        if (!c.hangInOpen) system->hold();
        QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
        if (c.hangInOpen) system->hold();
        ASSERT_TRUE(ProcessEventsUntil([&] { return system->callsHeld() > 0; }));
        ASSERT_TRUE(midiConnection->Connecting());
        EXPECT_FALSE(Button("BtnConnect")->isEnabled());
        EXPECT_TRUE(Button("BtnDisconnect")->isEnabled());

        QTest::mouseClick(Button("BtnDisconnect"), Qt::LeftButton);
        EXPECT_FALSE(midiConnection->Connecting());
        ExpectDisconnectedLook();

        system->release();
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiConnection->AnswersAwaited(); }));
        ProcessEventsUntil([] { return false; }, 50);
        EXPECT_FALSE(ports.in().isPortOpen());
        EXPECT_FALSE(ports.out().isPortOpen());
        EXPECT_FALSE(midiConnection->InputOpen());
        EXPECT_FALSE(midiConnection->OutputOpen());
        EXPECT_EQ(DeviceId.load(), 0);
        ExpectDisconnectedLook();
        EXPECT_TRUE(ui.boxes.shown.empty());

        // The engine answered in time: the next Connect works with it.
        connection.hang(nullptr);
        const int engines = connection.enginesBuilt();
        Connect();
        EXPECT_EQ(connection.enginesBuilt(), engines);
        EXPECT_TRUE(ports.in().isPortOpen());
        EXPECT_TRUE(ports.out().isPortOpen());
        EXPECT_EQ(DeviceId.load(), 4);
        Button("BtnDisconnect")->click();
    }
}

// ---- every command answered, by itself ----

TEST_F(Answers, SetGlobalsNotDeliveredSaysTheSystemDoesNotAnswerAndTheNextOneSaysNothing) {
    Connect();
    UiHeartbeat beat;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Button("BtnSetGlobals"), Qt::LeftButton);
    ASSERT_EQ(ports.out().sentCount(), 1u);
    // The system takes nothing from now on.
    ports.out().setStalled(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 3000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    EXPECT_EQ(Boxes(), std::vector<QString>{NotAnswering});
    EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);

    ports.out().setStalled(false);
    ui.boxes.shown.clear();
    QTest::mouseClick(Button("BtnSetGlobals"), Qt::LeftButton);
    Idle();
    EXPECT_EQ(ports.out().sentCount(), 2u);
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(Answers, AFailureIsReportedByTheCommandThatCausedItAndByNoOther) {
    enum class Fault { NotDelivered, Refused };
    const char* const commands[] = {"BtnSetGlobals", "BtnSetEditBuffer", "BtnGetGlobals",
                                    "BtnGetEditBuffer"};
    Connect();
    for (const Fault fault : {Fault::NotDelivered, Fault::Refused}) {
        for (const char* failing : commands) {
            SCOPED_TRACE(testing::Message()
                         << failing << (fault == Fault::Refused ? " refused" : " not delivered"));
            ui.boxes.shown.clear();
            if (fault == Fault::Refused) ports.out().setSendFails(true);
            QTest::mouseClick(Button(failing), Qt::LeftButton);
            if (fault == Fault::NotDelivered) ports.out().setStalled(true);
            ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 3000));
            ports.out().setStalled(false);
            ports.out().setSendFails(false);
            Idle();
            ASSERT_EQ(ui.boxes.shown.size(), 1u);
            EXPECT_EQ(ui.boxes.shown[0].text,
                      fault == Fault::Refused
                          ? QString("The MIDI message could not be sent.\nSending failed.")
                          : QString(NotAnswering));

            // The commands after it are healthy and say nothing.
            const std::size_t sent = ports.out().sentCount();
            for (const char* next : commands) {
                QTest::mouseClick(Button(next), Qt::LeftButton);
                Idle();
            }
            EXPECT_EQ(ports.out().sentCount(), sent + 4);
            EXPECT_EQ(ui.boxes.shown.size(), 1u) << ui.boxes.shown.back().text.toStdString();
        }
    }
    EXPECT_TRUE(midiConnection->InputOpen());
    EXPECT_TRUE(midiConnection->OutputOpen());
}

// Set All is over only once its global dump was delivered: until then the PC's order still
// differs from the instrument's.
TEST_F(Answers, SetAllWhoseGlobalDumpIsNotDeliveredKeepsTheMovedProgramsState) {
    Connect();
    QueryInterval = 1;
    form->ProgramsMoved = true;
    form->UpdateControlStates();
    ports.out().clearSent();
    ports.out().setOnSend([this](const MidiMsg& m) {
        if (m.size() > 4 && m[4] == 0x14) ports.out().setStalled(true);
    });
    QTest::mouseClick(Button("BtnSetAll"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 20000));
    EXPECT_EQ(Boxes(), std::vector<QString>{TransferStopped});
    ASSERT_EQ(ports.out().sentCount(), 421u);
    EXPECT_EQ(ports.out().lastSent()[4], 0x14);
    EXPECT_FALSE(form->SendingAll);
    EXPECT_TRUE(form->ProgramsMoved);
    EXPECT_FALSE(Named<QTimer>(*form, "Timer1")->isActive());
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    EXPECT_FALSE(Button("BtnSetGlobals")->isEnabled());

    // Delivered, the same Set All ends the state.
    ports.out().setOnSend(nullptr);
    ports.out().setStalled(false);
    ui.boxes.shown.clear();
    QTest::mouseClick(Button("BtnSetAll"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !form->SendingAll; }, 20000));
    EXPECT_FALSE(form->ProgramsMoved);
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(ports.out().sentCount(), 842u);
    EXPECT_TRUE(Button("BtnSetGlobals")->isEnabled());
}

}  // namespace
