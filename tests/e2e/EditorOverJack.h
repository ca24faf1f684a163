#pragma once
// The main window over a real JACK server with the simulated instrument on it: the value
// tables and memory image for the whole suite, the window opened on the instrument's ports,
// and the window closed again with the program's MIDI objects, so that the next test builds
// its own. EditorOverPrivateJackTest also starts a server of the test's own before each test.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <chrono>
#include <memory>
#include <string>

#include "app/MainForm.h"
#include "midi/MidiInCallback.h"
#include "midi/ProgramMidi.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/e2e/PrivateJackServer.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/Named.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestHooks.h"
#include "tests/support/UserInput.h"

class EditorOverJackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitValueNameTables();
        ConstructGlobalData();
    }
    static void TearDownTestSuite() { DestroyGlobalData(); }

    void SetUp() override { ResetMidiInState(); }
    void TearDown() override { CloseWindow(); }

    // The window on the library's JACK ports, the instrument's ports and its device id chosen;
    // not yet connected.
    void OpenWindow(const SimProcess& sim, int device) {
        ConstructMidiConnection("jack");
        form = std::make_unique<TForm1>();
        form->show();
        form->FormActivate();
        ASSERT_TRUE(WaitForMidiAnswers());
        auto* in = Named<QComboBox>(*form, "cbMidiIn");
        auto* out = Named<QComboBox>(*form, "cbMidiOut");
        ASSERT_TRUE(SelectPort(in, sim.OutputPortName())) << Items(in);
        ASSERT_TRUE(SelectPort(out, sim.InputPortName())) << Items(out);
        Named<QSpinBox>(*form, "udDeviceId")->setValue(device);
    }
    // Safe without a window and more than once.
    void CloseWindow() {
        form.reset();
        ShutDownMidi(std::chrono::milliseconds(2000));
        DestroyMidiConnection();
        ResetMidiInState();
        DeviceId = 0;
    }

    QPushButton* Button(const char* name) { return Named<QPushButton>(*form, name); }

    // A port list's entries, for a failure's message.
    static std::string Items(const QComboBox* list) {
        std::string all;
        for (int i = 0; i < list->count(); ++i) all += list->itemText(i).toStdString() + "; ";
        return all;
    }

    tolvar_ui::ScriptedUi ui;
    std::unique_ptr<TForm1> form;
};

class EditorOverPrivateJackTest : public EditorOverJackTest {
protected:
    explicit EditorOverPrivateJackTest(const std::string& serverName) : server(serverName) {}

    void SetUp() override {
        EditorOverJackTest::SetUp();
        ASSERT_TRUE(server.Start());
    }

    PrivateJackServer server;
};
