// The window's connection and transfer handlers: each forwards to the transfers it owns.

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "midi/Transfers.h"
#include "model/ravadEGlobal.h"
#include "ui_MainForm.h"

// Hands the transfers object the widgets it enables and reads, plus hooks back into the window;
// transfers use both, so this must run before any of them. Timer1 takes the transfers object's own
// timer.
void TForm1::SetUpTransfers() {
    Timer1 = transfers->SetAllTimer();
    tolvar_midi::Transfers::Controls controls;
    controls.connect = ui->BtnConnect;
    controls.disconnect = ui->BtnDisconnect;
    controls.midiIn = ui->cbMidiIn;
    controls.midiOut = ui->cbMidiOut;
    controls.deviceId = ui->udDeviceId;
    controls.programPage = ui->ProgramPage;
    controls.programList = ui->lvPrograms;
    controls.applyChanges = ui->BtnApplyChanges;
    controls.progress = ui->pgProgramList;
    controls.getEditBuffer = ui->BtnGetEditBuffer;
    controls.getProgramRange = ui->BtnGetProgramRange;
    controls.getGlobals = ui->BtnGetGlobals;
    controls.getAll = ui->BtnGetAll;
    controls.setEditBuffer = ui->BtnSetEditBuffer;
    controls.setGlobals = ui->BtnSetGlobals;
    controls.setProgramRange = ui->BtnSetProgramRange;
    controls.setAll = ui->BtnSetAll;

    tolvar_midi::Transfers::WindowHooks hooks;
    // Writes the shown page's controls into its edit buffer and returns that buffer by reference,
    // so what is sent is what the page shows. Any page other than sounds and multis is treated as
    // drum maps.
    hooks.collectEditBuffer = [this](int page) -> RavadEElement& {
        switch (page) {
            case PageSounds:
                ControlsToSound();
                return EditSound;
            case PageMultis:
                ControlsToMulti();
                return EditMulti;
            default:
                ControlsToDrums();
                return EditDrums;
        }
    };
    // Writes the global controls into their data before the transfers use them.
    hooks.collectGlobals = [this] { ControlsToGlobals(); };
    hooks.refresh = [this] { FormActivate(); };
    transfers->SetControls(controls, std::move(hooks));
}

void TForm1::UpdateControlStates() {
    transfers->UpdateControlStates();
}

void TForm1::BtnConnectClick(QObject*) {
    transfers->Connect();
}

void TForm1::BtnDisconnectClick(QObject*) {
    transfers->Disconnect();
}

void TForm1::EndReceiveIncomplete() {
    transfers->EndReceiveIncomplete();
}

// Closing always goes ahead, and the transfers' ports are closed first.
void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
    transfers->ClosePorts();
    CanClose = true;
}

void TForm1::BtnGetEditBufferClick(QObject*) {
    transfers->GetEditBuffer();
}

void TForm1::BtnGetGlobalsClick(QObject*) {
    transfers->GetGlobals();
}

void TForm1::BtnGetAllClick(QObject*) {
    transfers->GetAll();
}

void TForm1::BtnSetEditBufferClick(QObject*) {
    transfers->SetEditBuffer();
}

void TForm1::BtnSetGlobalsClick(QObject*) {
    transfers->SetGlobals();
}

// The flag picks the direction: true for the Get button, false for the Set button, over the same
// range.
void TForm1::BtnGetProgramRangeClick(QObject*) {
    transfers->TransferProgramRange(true);
}

void TForm1::BtnSetProgramRangeClick(QObject*) {
    transfers->TransferProgramRange(false);
}

void TForm1::BtnSetAllClick(QObject*) {
    transfers->SetAll();
}

void TForm1::Timer1Timer(QObject*) {
    transfers->SetAllTick();
}

void TForm1::FinishSetAll() {
    transfers->FinishSetAll();
}

void TForm1::BtnTest1Click(QObject*) {
    transfers->PlayTest(1);
}

void TForm1::BtnTest2Click(QObject*) {
    transfers->PlayTest(2);
}

void TForm1::BtnTest3Click(QObject*) {
    transfers->PlayTest(3);
}

void TForm1::BtnTest4Click(QObject*) {
    transfers->PlayTest(4);
}
