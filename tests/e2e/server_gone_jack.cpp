// The JACK server going away under the main window while it talks to the simulated instrument,
// and coming back: Get All ends with its message, Connect finds the server again and a whole
// Get All then completes. Nothing of the MIDI libraries reaches the terminal meanwhile. The
// test runs a JACK server of its own, so that stopping it disturbs no other test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/MainForm.h"
#include "midi/BulkReceiveState.h"
#include "midi/MidiInCallback.h"
#include "midi/ThreadedMidiEngine.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tests/e2e/EditorOverJack.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"
#include "tools/sim/SimInstrument.h"

namespace {

using ravadesim::InitialProgram;
using ravadesim::Type;

constexpr int GoneBoundMs = 2000;
constexpr int GetAllWaitMs = 30000;
constexpr int GetAllTries = 3;

// What the process writes to its standard error (fd 2) while the object lives, read by a
// thread of its own so that no writer blocks. Suspend hands fd 2 back for a moment, e.g. while
// a child process is started that must not inherit the pipe.
class StderrCapture {
public:
    StderrCapture() {
        int fds[2];
        // Close-on-exec everywhere but on fd 2: a child started meanwhile (a server, the
        // instrument) must not keep the pipe or the real standard error open.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::fflush(stderr);
        saved = ::fcntl(2, F_DUPFD_CLOEXEC, 0);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        readEnd = fds[0];
        reader = std::thread([this] {
            char chunk[4096];
            ssize_t n;
            while ((n = ::read(readEnd, chunk, sizeof chunk)) > 0) {
                std::lock_guard<std::mutex> lock(mutex);
                text.append(chunk, static_cast<std::size_t>(n));
            }
        });
    }
    ~StderrCapture() { Stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    bool Capturing() const { return saved >= 0; }

    template <class F>
    void Suspend(F&& f) {
        std::fflush(stderr);
        const int pipeEnd = ::fcntl(2, F_DUPFD_CLOEXEC, 0);
        ::dup2(saved, 2);
        f();
        ::dup2(pipeEnd, 2);
        ::close(pipeEnd);
    }

    // Ends the capture and returns everything written.
    std::string Stop() {
        if (saved >= 0) {
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            saved = -1;
            reader.join();
            ::close(readEnd);
        }
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }

private:
    int saved = -1;
    int readEnd = -1;
    std::thread reader;
    std::mutex mutex;
    std::string text;
};

// Lines of the toolkit's own that the offscreen platform may print; anything else counts.
QStringList ForeignLines(const std::string& text) {
    QStringList lines;
    for (const QString& line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith("This plugin does not support") && !line.startsWith("QStandardPaths:"))
            lines << line;
    return lines;
}

class ServerGone : public EditorOverPrivateJackTest {
protected:
    ServerGone() : EditorOverPrivateJackTest("tolvar-gone") {}

    void TearDown() override {
        CloseWindow();
        sim.reset();
    }

    // A new simulated instrument on the server running now.
    void StartSim(StderrCapture* capture) {
        sim.reset();
        sim = std::make_unique<SimProcess>(SimExecutable(), "gone-sim");
        bool started = false;
        auto start = [&] { started = sim->Start({"--device", "3"}); };
        if (capture)
            capture->Suspend(start);
        else
            start();
        ASSERT_TRUE(started) << sim->Error();
    }

    // Get All until one completes, at most GetAllTries times.
    bool CompleteGetAll() {
        for (int i = 0; i < GetAllTries; ++i) {
            ui.boxes.shown.clear();
            Button("BtnGetAll")->click();
            if (!ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, GetAllWaitMs))
                return false;
            if (ui.boxes.shown.empty()) return true;
        }
        return false;
    }

    std::unique_ptr<SimProcess> sim;
};

TEST_F(ServerGone, GetAllEndsWithItsMessageAndAfterTheServerIsBackConnectWorksAgain) {
    // Slow answers, so that the Get All is still under way when the server goes.
    StartSim(nullptr);
    ASSERT_TRUE(sim->Ok("gap 20"));
    StderrCapture capture;
    ASSERT_TRUE(capture.Capturing());

    ASSERT_NO_FATAL_FAILURE(OpenWindow(*sim, 3));
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_TRUE(ui.boxes.shown.empty());
    ASSERT_TRUE(midiIn->isPortOpen());
    ASSERT_TRUE(midiOut->isPortOpen());

    Button("BtnGetAll")->click();
    ASSERT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Received >= 5; }, 5000));
    ASSERT_EQ(BulkReceiveState::Active, 1);
    ASSERT_TRUE(server.Stop());

    ASSERT_TRUE(ProcessEventsUntil([&] { return !ui.boxes.shown.empty(); }, GoneBoundMs));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(ui.boxes.shown[0].text.startsWith("Get All ended with "))
        << ui.boxes.shown[0].text.toStdString();
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_FALSE(midiIn->isPortOpen());
    EXPECT_FALSE(midiOut->isPortOpen());
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
    EXPECT_FALSE(Button("BtnDisconnect")->isEnabled());
    EXPECT_FALSE(Button("BtnGetAll")->isEnabled());

    // Connect while the server is away finds no ports and says so.
    ui.boxes.shown.clear();
    ASSERT_TRUE(ClickConnectAndWait(*form));
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_TRUE(ui.boxes.shown[0].text.startsWith("No MIDI ports were found."));
    EXPECT_EQ(Named<QComboBox>(*form, "cbMidiIn")->count(), 0);

    // Back: the same instrument ports on a new server, among others (its monitor port); one
    // Connect finds and opens the ports chosen before, by name.
    ASSERT_TRUE(server.Start());
    StartSim(&capture);
    ui.boxes.shown.clear();
    ASSERT_TRUE(ClickConnectAndWait(*form));
    EXPECT_TRUE(ui.boxes.shown.empty()) << ui.boxes.shown[0].text.toStdString();
    ASSERT_TRUE(midiIn->isPortOpen());
    ASSERT_TRUE(midiOut->isPortOpen());
    EXPECT_EQ(Named<QComboBox>(*form, "cbMidiIn")->currentText().toStdString(),
              sim->OutputPortName());
    EXPECT_EQ(Named<QComboBox>(*form, "cbMidiOut")->currentText().toStdString(),
              sim->InputPortName());

    ASSERT_TRUE(CompleteGetAll()) << (ui.boxes.shown.empty()
                                          ? std::string("no message")
                                          : ui.boxes.shown.back().text.toStdString());
    EXPECT_EQ(Sounds[0].Data(), InitialProgram(Type::Sound, 0));
    EXPECT_EQ(Sounds[299].Data(), InitialProgram(Type::Sound, 299));
    EXPECT_EQ(Multis[99].Data(), InitialProgram(Type::Multi, 99));
    EXPECT_EQ(DrumMaps[19].Data(), InitialProgram(Type::Drums, 19));

    Button("BtnDisconnect")->click();
    CloseWindow();
    const QStringList foreign = ForeignLines(capture.Stop());
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join('\n').toStdString();
}

}  // namespace
