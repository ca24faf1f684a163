// A MIDI system that hangs, as a stopped JACK server does: the window never waits for it longer
// than a frame, Connect gives up after 2 s and the buttons stay usable, a transfer whose
// messages are not delivered stops with its message.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/midi/ExchangeFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/UserInput.h"

namespace {

using exchange_test::FormTest;

class HangingSystemTest : public FormTest {
protected:
    void TearDown() override {
        if (system) system->release();
        FormTest::TearDown();
    }

    // The engine's system hangs from now on.
    void Hang() {
        system = std::make_shared<HangingSystem>();
        connection.hang(system);
        system->hold();
    }

    std::shared_ptr<HangingSystem> system;
};

TEST_F(HangingSystemTest, ConnectGivesUpAfterTwoSecondsWithoutTheWindowWaiting) {
    Named<QComboBox>(*form, "cbMidiIn")->setCurrentIndex(1);
    Hang();
    UiHeartbeat beat;
    QElapsedTimer waited;
    waited.start();
    QTest::mouseClick(Button("BtnConnect"), Qt::LeftButton);
    EXPECT_FALSE(Button("BtnConnect")->isEnabled());  // under way
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 5000));
    EXPECT_GE(waited.elapsed(), 1990);
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    EXPECT_GE(system->callsHeld(), 1);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer.");
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
    EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
    EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiIn")->isEnabled());
    EXPECT_TRUE(Named<QComboBox>(*form, "cbMidiOut")->isEnabled());
    EXPECT_TRUE(Named<QSpinBox>(*form, "udDeviceId")->isEnabled());

    // The engine given up on keeps its hung call; the next Connect gets a new engine, which
    // opens the ports chosen before.
    ui.boxes.shown.clear();
    const int engines = connection.enginesBuilt();
    connection.hang(nullptr);
    ASSERT_TRUE(ClickConnectAndWait(*form));
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(connection.enginesBuilt(), engines + 1);
    EXPECT_EQ(ports.in().openedPortNumber(), 1);
    EXPECT_EQ(ports.out().openedPortNumber(), 0);
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
}

TEST_F(HangingSystemTest, ATransferWhoseMessagesAreNotDeliveredStops) {
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_TRUE(Button("BtnSetAll")->isEnabled());
    QueryInterval = 250;
    UiHeartbeat beat;
    ports.out().setOnSend([this](const MidiMsg&) {
        if (ports.out().sentCount() == 3) ports.out().setStalled(true);
    });
    QTest::mouseClick(Button("BtnSetAll"), Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, 5000));
    EXPECT_LT(beat.LongestMs(), LongestUiStallMs);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer; the transfer was stopped.");
    EXPECT_EQ(ports.out().sentCount(), 3u);
    EXPECT_FALSE(form->SendingAll);
    EXPECT_FALSE(Named<QTimer>(*form, "Timer1")->isActive());
    EXPECT_TRUE(Button("BtnDisconnect")->isEnabled());
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
}

}  // namespace
