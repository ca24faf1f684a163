// The JACK server restarted again and again under the connected main window: each time the
// window says the system went away, and Connect on the new server opens both ports once the
// instrument is back, also after a Connect pressed while its ports were not there yet. A Get
// Globals then goes both ways.
#include <gtest/gtest.h>
#include <signal.h>

#include <QComboBox>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "midi/MidiInCallback.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/EditorOverJack.h"
#include "tests/e2e/RoundTrips.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"

namespace {

constexpr int Restarts = 30;

class ServerRestarts : public EditorOverPrivateJackTest {
protected:
    ServerRestarts() : EditorOverPrivateJackTest("tolvar-restarts") {}

    void TearDown() override {
        CloseWindow();
        other.reset();
        instrument.reset();
    }

    // A simulated instrument of that name on the server running now, in place of one there was.
    static void StartSim(std::unique_ptr<SimProcess>& sim, const char* name) {
        Drop(sim);
        sim = std::make_unique<SimProcess>(SimExecutable(), name);
        ASSERT_TRUE(sim->Start({"--device", "3"})) << sim->Error();
    }
    // One whose server went away is of no more use; it ends at once.
    static void Drop(std::unique_ptr<SimProcess>& sim) {
        if (sim && sim->Running()) ::kill(sim->Pid(), SIGKILL);
        sim.reset();
    }

    bool ConnectedLook() {
        return Button("BtnDisconnect")->isEnabled() && !Button("BtnConnect")->isEnabled();
    }
    std::string Boxes() const {
        std::string all;
        for (const auto& box : ui.boxes.shown) all += box.text.toStdString() + " | ";
        return all;
    }

    std::unique_ptr<SimProcess> instrument;
    std::unique_ptr<SimProcess> other;  // another instrument, not the one chosen
};

TEST_F(ServerRestarts, ConnectAfterEachRestartOpensBothPorts) {
    StartSim(instrument, "restart-sim");
    const std::string source = instrument->OutputPortName();
    const std::string destination = instrument->InputPortName();
    ASSERT_NO_FATAL_FAILURE(OpenWindow(*instrument, 3));
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_TRUE(ui.boxes.shown.empty()) << Boxes();
    ASSERT_TRUE(GetGlobalsRoundTrip(*form));

    const QString notAvailable = QString::fromStdString(
        "The MIDI input port \"" + source + "\" is not available.\n\nThe MIDI output port \"" +
        destination + "\" is not available.");
    int withoutInstrument = 0;
    for (int i = 0; i < Restarts; ++i) {
        SCOPED_TRACE("restart " + std::to_string(i + 1));
        ui.boxes.shown.clear();
        ASSERT_TRUE(server.Stop());
        ASSERT_TRUE(ProcessEventsUntil([] { return !midiIn->isPortOpen(); }, 2000));
        ASSERT_EQ(ui.boxes.shown.size(), 1u) << Boxes();
        EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system went away; the ports were closed.");
        EXPECT_FALSE(midiOut->isPortOpen());
        EXPECT_FALSE(ConnectedLook());
        Drop(instrument);
        Drop(other);
        ASSERT_TRUE(server.Start());

        // Every fourth time Connect comes before the instrument is back: on a server with
        // another instrument's ports, or with none at all.
        if (i % 4 == 0) {
            ++withoutInstrument;
            const bool another = i % 8 == 0;
            if (another) StartSim(other, "other-sim");
            ui.boxes.shown.clear();
            ASSERT_TRUE(ClickConnectAndWait(*form));
            ASSERT_EQ(ui.boxes.shown.size(), 1u) << Boxes();
            EXPECT_EQ(
                ui.boxes.shown[0].text,
                another ? notAvailable : QString::fromLatin1(tolvar_midi::NoPortsOfferedText));
            EXPECT_FALSE(midiIn->isPortOpen());
            EXPECT_FALSE(midiOut->isPortOpen());
            EXPECT_FALSE(ConnectedLook());
        }

        StartSim(instrument, "restart-sim");
        ui.boxes.shown.clear();
        ASSERT_TRUE(ClickConnectAndWait(*form));
        ASSERT_TRUE(ui.boxes.shown.empty()) << Boxes();
        ASSERT_TRUE(midiIn->isPortOpen());
        ASSERT_TRUE(midiOut->isPortOpen());
        EXPECT_TRUE(ConnectedLook());
        EXPECT_EQ(Named<QComboBox>(*form, "cbMidiIn")->currentText().toStdString(), source);
        EXPECT_EQ(Named<QComboBox>(*form, "cbMidiOut")->currentText().toStdString(), destination);
        ASSERT_TRUE(GetGlobalsRoundTrip(*form));
    }
    std::printf("%d restarts, %d of them with a Connect before the instrument was back\n", Restarts,
                withoutInstrument);
    EXPECT_EQ(withoutInstrument, (Restarts + 3) / 4);
    Button("BtnDisconnect")->click();
}

}  // namespace
