// The main window's connection and transfer buttons, the Set All timer and the sound test.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "app/MainForm.h"
#include "app/ProgramList.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeProgramTransfer.h"
#include "midi/ReceiveWatch.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui_MainForm.h"

namespace {

// Maximum of the progress bar during Get All, one step for each item the receive awaits, so the
// bar can reach the same count that BulkReceiveState::Total holds for a Get All.
constexpr int GetAllDumps =
    BulkReceiveState::ItemCount;  // 1 global, 300 sounds, 100 multis, 20 drum maps
// Timer1Timer uses the progress bar's value as the index of the next program to send, so the bar
// runs from 0 to 420 and FinishSetAll sends the globals once it gets there.
constexpr int SetAllSteps = 420;  // the programs; the global dump follows at the end

// How often a connected window asks whether the MIDI system is still there.
constexpr int MidiSystemCheckMs = 500;

// A port object that does not exist counts as still there; either existing object reporting its
// system gone is enough.
bool MidiSystemGone() {
    return (midiIn && midiIn->systemGone()) || (midiOut && midiOut->systemGone());
}

// What ProgramsMoved was before the Get All under way, for when it is given up.
bool programsMovedBeforeGetAll = false;

// The port the selected item names: its number when the lists were filled, and its name.
struct ChosenPort {
    // Set only by SelectedPort; a port with a number of -1 is never opened.
    int number = -1;  // -1: nothing selected
    QString name;
};

// Takes the item's data as the port number when it converts to an int, and otherwise the item's
// index: an item at index 2 whose data is 5 gives number 5.
ChosenPort SelectedPort(const QComboBox* list) {
    ChosenPort chosen;
    if (list->currentIndex() < 0) return chosen;
    bool ok = false;
    const int port = list->currentData().toInt(&ok);
    chosen.number = ok ? port : list->currentIndex();
    chosen.name = list->currentText();
    return chosen;
}

// A port whose name cannot be read counts as not matching, so FindPort just moves on to the next
// one.
template <class Port>
bool PortHasName(Port& port, unsigned number, const QString& name) {
    try {
        return QString::fromStdString(port.getPortName(number)) == name;
    } catch (const MidiPortError&) {
        return false;
    }
}

// Where the named port is now: the system's list may have changed since ours was filled.
// -1 when it is gone.
template <class Port>
int FindPort(Port& port, const ChosenPort& chosen) {
    // The remembered number is checked first, and the whole list is scanned by name only when that
    // slot now holds another port: chosen {3, "X"} with "X" now at 1 returns 1.
    const unsigned count = port.getPortCount();
    if (static_cast<unsigned>(chosen.number) < count &&
        PortHasName(port, static_cast<unsigned>(chosen.number), chosen.name))
        return chosen.number;
    for (unsigned i = 0; i < count; ++i)
        if (PortHasName(port, i, chosen.name)) return static_cast<int>(i);
    return -1;
}

// Opens the chosen port; a port that is gone or fails to open is reported and stays closed.
template <class Port>
void OpenChosenPort(QWidget* parent, Port& port, const ChosenPort& chosen, const char* portName,
                    const char* side, const char* openFailed) {
    try {
        // Looks the port up again right before opening, because the system's list may have changed
        // since the combo box was filled.
        const int number = FindPort(port, chosen);
        if (number < 0) {
            tolvar_ui::ShowError(parent, QStringLiteral("The MIDI %1 port \"%2\" is no longer "
                                                        "available.")
                                             .arg(QLatin1String(side), chosen.name));
            return;
        }
        port.openPort(static_cast<unsigned>(number), portName);
        // openPort can return without throwing and still leave the port closed; that case gets its
        // own message.
        if (!port.isPortOpen()) tolvar_ui::ShowError(parent, QString::fromLatin1(openFailed));
    } catch (const MidiPortError& e) {
        tolvar_ui::ShowError(parent,
                             QString::fromStdString(MidiErrorText(openFailed, e.getMessage())));
    }
}

// A note-on on channel 1, packed status first.
void NoteOn(int note, int velocity) {
    // Status 0x90 goes in the low byte, the note in the next and the velocity in the third: note
    // 60 at velocity 64 packs to 0x403C90. Velocity 0 serves as the release.
    SendShortMessage(0x90 | note << 8 | velocity << 16);
}

// Octaves up or down until the note is a MIDI note number.
int FoldIntoNoteRange(int note) {
    while (note < 0) note += 12;
    while (note > 127) note -= 12;
    // The loops shift by whole octaves, so -5 becomes 7 and 130 becomes 118.
    return note;
}

// Three notes on, each followed by its pause, then released in order.
template <class NextPause>
void PlayChord(int first, int second, int third, NextPause nextPause) {
    const int notes[3] = {first, second, third};
    // Each note, the last one included, is followed by one call to nextPause, so a random pause is
    // drawn anew for every note.
    for (int note : notes) {
        NoteOn(note, 64);
        PauseUiThread(nextPause());
    }
    // The notes are released with no pause between them, in the order they were struck.
    for (int note : notes) NoteOn(note, 0);
}

// first + r mod span, second and third relative to the one before, by the button's formula.
void PlayRandomChord(int base, int span, int offset, int pauseBase, int pauseSpan) {
    // Worked through for Test 2 (base 36, span 48, offset -24): a draw of 10 gives a first note of
    // 46, and a draw of 30 then gives a second note of 46 - 24 + 30 = 52.
    const int first = FoldIntoNoteRange(base + std::rand() % span);
    const int second = FoldIntoNoteRange(first + offset + std::rand() % span);
    const int third = FoldIntoNoteRange(second + offset + std::rand() % span);
    PlayChord(first, second, third, [&] { return pauseBase + std::rand() % pauseSpan; });
}

}  // namespace

void TForm1::UpdateControlStates() {
    const bool in = midiIn && midiIn->isPortOpen();
    const bool out = midiOut && midiOut->isPortOpen();
    // Idle means no bulk receive is awaiting dumps and no Set All is being sent; every transfer
    // button needs it.
    const bool idle = BulkReceiveState::Active == 0 && !SendingAll;

    ui->BtnConnect->setText("Connect");
    ui->BtnConnect->setEnabled(!in && !out);
    ui->cbMidiIn->setEnabled(!in);
    ui->cbMidiOut->setEnabled(!out);
    ui->BtnDisconnect->setText("Disconnect");
    ui->BtnDisconnect->setEnabled(in || out);

    const QList<QTreeWidgetItem*> selected = ui->lvPrograms->selectedItems();
    if (selected.size() == 1) {
        ui->BtnApplyChanges->setEnabled(true);
        ui->BtnApplyChanges->setText("Copy Buffer to " + selected.front()->text(0) + " PC memory");
    } else {
        ui->BtnApplyChanges->setEnabled(false);
        ui->BtnApplyChanges->setText("Copy Buffer to PC memory");
    }

    // The bar is only cleared when idle, so progress that is under way keeps showing.
    if (idle) ui->pgProgramList->setValue(0);

    const bool moved = ProgramsMoved;
    struct ButtonState {
        QPushButton* button;
        const char* caption;
        bool enabled;
    };
    // Get buttons need both ports, because the answers come back on the input; Set buttons need
    // only the output. Moved programs lock every transfer that would send or fetch single
    // programs, the edit buffer or the globals.
    const ButtonState transfer[] = {
        {ui->BtnGetEditBuffer, "Get Edit Buffer", idle && in && out && !moved},
        {ui->BtnGetProgramRange, "Get Programs...", idle && in && out && !moved},
        {ui->BtnGetGlobals, "Get Globals", idle && in && out},
        {ui->BtnGetAll, "Get All", idle && in && out},
        {ui->BtnSetEditBuffer, "Set Edit Buffer", idle && out && !moved},
        {ui->BtnSetGlobals, "Set Globals", idle && out && !moved},
        {ui->BtnSetProgramRange, "Set Programs...", idle && out && !moved},
        // Moved programs reach the instrument only through Set All, which ends the state.
        {ui->BtnSetAll, "Set All", idle && out},
    };
    for (const ButtonState& b : transfer) {
        b.button->setText(b.caption);
        b.button->setEnabled(b.enabled);
    }
}

void TForm1::BtnConnectClick(QObject*) {
    // Port objects are rebuilt when the MIDI system went away, or when neither list was ever
    // filled, before the selection is read.
    if (PortObjectsNeedRenewal()) RenewPortObjects();
    const ChosenPort in = SelectedPort(ui->cbMidiIn);
    if (in.number >= 0 && midiIn) {
        OpenChosenPort(this, *midiIn, in, "RtMidi Input", "input", InputOpenFailedText);
        if (midiIn->isPortOpen()) {
            // The incoming message callback is installed only on an input that really opened.
            InstallMidiInCallback();
            midiIn->ignoreTypes(false, true, true);
        }
    }
    const ChosenPort out = SelectedPort(ui->cbMidiOut);
    if (out.number >= 0 && midiOut)
        OpenChosenPort(this, *midiOut, out, "RtMidi Output", "output", OutputOpenFailedText);
    // The device ID is taken from the spin box at connect time and cleared again to 0 when the
    // ports close.
    DeviceId = static_cast<unsigned char>(ui->udDeviceId->value());
    // Watching starts only when at least one port opened; otherwise an existing watch timer is
    // stopped.
    WatchMidiSystem((midiIn && midiIn->isPortOpen()) || (midiOut && midiOut->isPortOpen()));
    UpdateControlStates();
}

void TForm1::BtnDisconnectClick(QObject*) {
    ClosePortsAndEndTransfers();
}

void TForm1::ClosePortsAndEndTransfers() {
    // The watch stops first, so its timer cannot re-enter this method while the ports are being
    // closed.
    WatchMidiSystem(false);
    // Nothing more can reach the instrument: a Set All under way ends now, not at its next tick.
    if (SendingAll) StopSetAll();
    if (midiIn) midiIn->closePort();
    if (midiOut) midiOut->closePort();
    DeviceId = 0;
    // Nothing can answer any more: a receive still waiting ends.
    if (BulkReceiveState::Active)
        EndReceiveIncomplete();
    else
        UpdateControlStates();
}

void TForm1::EndReceiveIncomplete() {
    if (!BulkReceiveState::Active) return;
    // Read while the receive is still under way, before GiveUp ends it.
    const QString message = ReceiveWatch::MissingMessage();
    // Get All cleared ProgramsMoved when it started, so giving up restores a moved state that was
    // there before it rather than losing it.
    if (BulkReceiveState::Kind == GetAll)
        ProgramsMoved = ProgramsMoved || programsMovedBeforeGetAll;
    BulkReceiveState::GiveUp();
    ReceiveWatch::Stop();
    UpdateControlStates();
    tolvar_ui::ShowMessageBox(this, tolvar_ui::MsgIcon::Warning, "Warning", message);
}

bool TForm1::PortObjectsNeedRenewal() const {
    return MidiSystemGone() || (ui->cbMidiIn->count() == 0 && ui->cbMidiOut->count() == 0);
}

void TForm1::RenewPortObjects() {
    // A copy: the hook may replace itself.
    const std::function<void()> renew = RenewMidiPorts;
    if (!renew) return;
    const QString inName = ui->cbMidiIn->currentText();
    const QString outName = ui->cbMidiOut->currentText();
    renew();
    FillPortLists();
    // The ports chosen before stay chosen when the system still offers them.
    for (auto [list, name] : {std::pair{ui->cbMidiIn, inName}, std::pair{ui->cbMidiOut, outName}})
        if (const int index = list->findText(name); index >= 0 && !name.isEmpty())
            list->setCurrentIndex(index);
}

void TForm1::WatchMidiSystem(bool watch) {
    // Found by object name among direct children, so one timer is created and then reused by later
    // calls.
    auto* timer = findChild<QTimer*>(QStringLiteral("MidiSystemWatch"), Qt::FindDirectChildrenOnly);
    if (!watch) {
        if (timer) timer->stop();
        return;
    }
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("MidiSystemWatch"));
        connect(timer, &QTimer::timeout, this, [this] {
            tolvar_ui::Guarded([this] {
                if (MidiSystemGone()) MidiSystemWentAway();
            });
        });
    }
    // Starting restarts the interval even when the timer is already running.
    timer->start(MidiSystemCheckMs);
}

void TForm1::MidiSystemWentAway() {
    // A receive that ends says so itself; anything else is told here.
    const bool receiving = BulkReceiveState::Active != 0;
    ClosePortsAndEndTransfers();
    if (!receiving)
        tolvar_ui::ShowMessageBox(this, tolvar_ui::MsgIcon::Warning, "Warning",
                                  "The MIDI system went away; the ports were closed.");
}

// Closes the ports without ending any transfer and always lets the window close.
void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
    WatchMidiSystem(false);
    if (midiIn) midiIn->closePort();
    if (midiOut) midiOut->closePort();
    CanClose = true;
}

void TForm1::BtnGetEditBufferClick(QObject*) {
    // Pages 0, 1 and 2 are sounds, multis and drum maps; any other page requests nothing.
    switch (ui->ProgramPage->currentIndex()) {
        case 0:
            RequestEditSound();
            break;
        case 1:
            RequestEditMulti();
            break;
        case 2:
            RequestEditDrums();
            break;
        default:
            break;
    }
}

void TForm1::BtnGetGlobalsClick(QObject*) {
    RequestGlobalDump();
}

void TForm1::BtnGetAllClick(QObject*) {
    // A second click while a receive is under way does nothing.
    if (BulkReceiveState::Active) return;
    // The receive starts before any request goes out, so every dump that answers finds its item
    // awaited.
    BulkReceiveState::StartGetAll();
    programsMovedBeforeGetAll = ProgramsMoved;
    ProgramsMoved = false;
    ui->pgProgramList->setMaximum(GetAllDumps);
    ui->pgProgramList->setValue(0);
    UpdateControlStates();
    try {
        RequestGlobalDump();
        RequestAllSounds();
        RequestAllMultis();
        RequestAllDrums();
    } catch (...) {
        // The requests did not all go out: nothing to wait for.
        BulkReceiveState::GiveUp();
        ProgramsMoved = ProgramsMoved || programsMovedBeforeGetAll;
        UpdateControlStates();
        throw;
    }
    // The wait is only watched once every request has gone out.
    ReceiveWatch::Start();
}

void TForm1::BtnSetEditBufferClick(QObject*) {
    switch (ui->ProgramPage->currentIndex()) {
        case 0:
            ControlsToSound();
            EditSound.Send({MessageId::SoundDump, BankCode::BankEditBuffer, 0});
            break;
        case 1:
            ControlsToMulti();
            EditMulti.Send({MessageId::MultiDump, BankCode::BankEditBuffer, 0});
            break;
        case 2:
            ControlsToDrums();
            EditDrums.Send({MessageId::DrumsDump, BankCode::BankEditBuffer, 0});
            break;
        default:
            break;
    }
}

void TForm1::BtnSetGlobalsClick(QObject*) {
    ControlsToGlobals();
    SendGlobalDump();
}

void TForm1::BtnGetProgramRangeClick(QObject*) {
    // The Get and Set range dialogs differ only in their last argument; FormActivate runs after
    // the dialog is destroyed.
    auto dialog = std::make_unique<TFormRangeTransfer>(this, ui->ProgramPage->currentIndex(), 1);
    tolvar_ui::ExecModal(*dialog);
    dialog.reset();
    FormActivate();
}

void TForm1::BtnSetProgramRangeClick(QObject*) {
    auto dialog = std::make_unique<TFormRangeTransfer>(this, ui->ProgramPage->currentIndex(), 0);
    tolvar_ui::ExecModal(*dialog);
    dialog.reset();
    FormActivate();
}

void TForm1::BtnSetAllClick(QObject*) {
    ui->pgProgramList->setValue(0);
    ui->pgProgramList->setMinimum(0);
    ui->pgProgramList->setMaximum(SetAllSteps);
    // With SendingAll set, UpdateControlStates treats the window as busy and disables every
    // transfer button.
    SendingAll = true;
    ui->BtnGetProgramRange->setEnabled(false);
    ui->BtnSetProgramRange->setEnabled(false);
    ui->BtnGetAll->setEnabled(false);
    ui->BtnSetAll->setEnabled(false);
    UpdateControlStates();
    // Each tick of Timer1 sends one program, so QueryInterval sets the pace of the whole Set All.
    Timer1->setInterval(QueryInterval);
    Timer1->start();
}

void TForm1::StopSetAll() {
    Timer1->stop();
    SendingAll = false;
    ui->pgProgramList->setValue(0);
    UpdateControlStates();
}

namespace {

void SendSetAllStep(int p) {
    if (p < InstrumentSounds) {
        // Sounds are sent as bank p / 100 and number p % 100: step 250 goes to bank 2, number 50.
        Sounds[p].Send({MessageId::SoundDump, static_cast<unsigned char>(p / 100),
                        static_cast<unsigned char>(p % 100)});
    } else if (p < InstrumentSounds + InstrumentMultis) {
        const int n = p - InstrumentSounds;
        // Multis and drum maps always go to bank 0, numbered from 0 within their own type.
        Multis[n].Send({MessageId::MultiDump, 0, static_cast<unsigned char>(n)});
    } else {
        const int n = p - InstrumentSounds - InstrumentMultis;
        DrumMaps[n].Send({MessageId::DrumsDump, 0, static_cast<unsigned char>(n)});
    }
}

}  // namespace

void TForm1::Timer1Timer(QObject*) {
    // A tick that comes after Set All was stopped only stops the timer.
    if (!SendingAll) {
        Timer1->stop();
        return;
    }
    // Losing the output ends Set All at the next tick, before it reaches the next send.
    if (!midiOut || !midiOut->isPortOpen()) {
        StopSetAll();
        return;
    }
    // The bar's value is the next step, so resetting the bar anywhere else also moves Set All back
    // to the start.
    const int p = ui->pgProgramList->value();
    if (p >= SetAllSteps) {
        Timer1->stop();
        FinishSetAll();
        return;
    }
    try {
        SendSetAllStep(p);
    } catch (const std::exception& e) {
        StopSetAll();
        tolvar_ui::ShowError(this, QString::fromStdString(e.what()));
        return;
    }
    // The bar advances only after a send that did not throw, so a failed step is never counted as
    // sent.
    ui->pgProgramList->setValue(p + 1);
}

void TForm1::FinishSetAll() {
    const bool wasMoved = ProgramsMoved;
    SendingAll = false;
    // Cleared before the globals are sent, and set back to its earlier value when that send
    // throws, so the moved state ends only if the whole Set All went out.
    ProgramsMoved = false;
    try {
        // The globals are read from the controls and sent last, after all the programs.
        BtnSetGlobalsClick(nullptr);
    } catch (const std::exception& e) {
        ProgramsMoved = wasMoved;
        UpdateControlStates();
        ui->pgProgramList->setValue(0);
        tolvar_ui::ShowError(this, QString::fromStdString(e.what()));
        return;
    }
    UpdateControlStates();
    ui->pgProgramList->setValue(0);
}

void TForm1::BtnTest1Click(QObject*) {
    // A fixed triad of notes 60, 64 and 67, each followed by a 200 ms pause.
    PlayChord(60, 64, 67, [] { return 200; });
}

void TForm1::BtnTest2Click(QObject*) {
    PlayRandomChord(36, 48, -24, 200, 300);
}

void TForm1::BtnTest3Click(QObject*) {
    // The first note falls in 60..83 and each following note lies 0..23 above the one before it,
    // with pauses of 200..499 ms.
    PlayRandomChord(60, 24, 0, 200, 300);
}

void TForm1::BtnTest4Click(QObject*) {
    // The same notes as Test 3, with longer pauses of 500..999 ms.
    PlayRandomChord(60, 24, 0, 500, 500);
}
