/*
 * Implements the window's transfer commands by sending through the global MIDI functions and then
 * watching delivery. Each sending command first records NextTicket, sends, then calls
 * AwaitDelivery, which asks the connection about every ticket from that one through the last sent
 * and drops the answer if the window is gone. Get All starts the bulk receive and its watch and
 * saves programsMoved so a given-up receive can restore it. Set All is paced by the timer, one
 * program per tick, and setAllRun lets answers from a run that already ended be ignored.
 * UpdateControlStates turns the port, receive and Set All state into the buttons' enabled states.
 */
#include "midi/Transfers.h"

#include <QComboBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "midi/BulkReceiveState.h"
#include "midi/MidiConnection.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeProgramTransfer.h"
#include "midi/RangeSteps.h"
#include "midi/ReceiveWatch.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/ProgramPages.h"

namespace tolvar_midi {

namespace {

constexpr int GetAllDumps =
    BulkReceiveState::ItemCount;  // 1 global, 300 sounds, 100 multis, 20 drum maps
constexpr int SetAllSteps = 420;  // the programs; the global dump follows at the end

// A transfer that stops says so in its own words.
QString TransferError(const QString& error) {
    // Only the not-answering text is reworded; any other error passes unchanged. Only the Set All
    // paths use this.
    return error == QLatin1String(NotAnsweringText) ? QString::fromLatin1(TransferStoppedText)
                                                    : error;
}

// A note-on on channel 1, packed status first.
void NoteOn(int note, int velocity) {
    // Status sits in the low byte, note in the second, velocity in the third: note 60 at velocity
    // 64 packs to 0x403C90. Velocity 0 serves as the release.
    SendShortMessage(0x90 | note << 8 | velocity << 16);
}

// Octaves up or down until the note is a MIDI note number.
int FoldIntoNoteRange(int note) {
    while (note < 0) note += 12;
    while (note > 127) note -= 12;
    // Octaves are shifted, so the pitch class stays: 140 becomes 128 and then 116, and -5 becomes
    // 7.
    return note;
}

// Three notes on, each followed by its pause, then released in order.
template <class NextPause>
void PlayChord(int first, int second, int third, NextPause nextPause) {
    const int notes[3] = {first, second, third};
    for (int note : notes) {
        NoteOn(note, 64);
        // The pauses come only between the note-ons, so the three releases below go out back to
        // back.
        PauseUiThread(nextPause());
    }
    for (int note : notes) NoteOn(note, 0);
}

// first + r mod span, second and third relative to the one before, by the button's formula.
void PlayRandomChord(int base, int span, int offset, int pauseBase, int pauseSpan) {
    // std::rand() % span gives 0..span-1. With base 36 and span 48, the first note lies in 36..83.
    // An offset of -24 lets each later note land up to 24 below the one before it.
    const int first = FoldIntoNoteRange(base + std::rand() % span);
    const int second = FoldIntoNoteRange(first + offset + std::rand() % span);
    const int third = FoldIntoNoteRange(second + offset + std::rand() % span);
    // The lambda runs once per note, so each of the three pauses is drawn anew in
    // pauseBase..pauseBase+pauseSpan-1.
    PlayChord(first, second, third, [&] { return pauseBase + std::rand() % pauseSpan; });
}

}  // namespace

// The timer is a child of the window, so the window owns it. It stays stopped until SetAll starts
// it.
Transfers::Transfers(QWidget* window) : window(window), timer(new QTimer(window)) {
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->stop();
}

void Transfers::SetControls(const Controls& controls, WindowHooks windowHooks) {
    c = controls;
    hooks = std::move(windowHooks);
    // Without a connection the controls are still stored, but the port combo boxes are not hooked
    // up and no system-gone handler is set.
    if (!midiConnection) return;
    midiConnection->SetControls(window, c.midiIn, c.midiOut, [this] { UpdateControlStates(); });
    midiConnection->SetOnSystemGone([this] { MidiSystemWentAway(); });
}

void Transfers::UpdateControlStates() {
    const bool in = midiIn && midiIn->isPortOpen();
    const bool out = midiOut && midiOut->isPortOpen();
    // Idle means no bulk receive is active and no Set All is running; the transfer buttons require
    // it.
    const bool idle = BulkReceiveState::Active == 0 && !sendingAll;
    const bool connecting = midiConnection && midiConnection->Connecting();

    c.connect->setText("Connect");
    // Connect is offered only while both ports are closed and no connect is under way.
    c.connect->setEnabled(!in && !out && !connecting);
    c.midiIn->setEnabled(!in && !connecting);
    c.midiOut->setEnabled(!out && !connecting);
    // The device id is taken at Connect.
    c.deviceId->setEnabled(!in && !out && !connecting);
    c.disconnect->setText("Disconnect");
    // A Connect under way can be called off.
    c.disconnect->setEnabled(in || out || connecting);

    const QList<QTreeWidgetItem*> selected = c.programList->selectedItems();
    // Copying to PC memory needs exactly one selected program, whose first-column text goes into
    // the caption.
    if (selected.size() == 1) {
        c.applyChanges->setEnabled(true);
        c.applyChanges->setText("Copy Buffer to " + selected.front()->text(0) + " PC memory");
    } else {
        c.applyChanges->setEnabled(false);
        c.applyChanges->setText("Copy Buffer to PC memory");
    }

    // The progress is reset only when idle, so a running receive or Set All keeps showing its
    // count.
    if (idle) c.progress->setValue(0);

    const bool moved = programsMoved;
    struct ButtonState {
        QPushButton* button;
        const char* caption;
        bool enabled;
    };
    // While programsMoved is set, only Get Globals, Get All and Set All stay enabled. The Get
    // buttons need both ports, because answers must come back; the Set buttons need only the
    // output.
    const ButtonState transfer[] = {
        {c.getEditBuffer, "Get Edit Buffer", idle && in && out && !moved},
        {c.getProgramRange, "Get Programs...", idle && in && out && !moved},
        {c.getGlobals, "Get Globals", idle && in && out},
        {c.getAll, "Get All", idle && in && out},
        {c.setEditBuffer, "Set Edit Buffer", idle && out && !moved},
        {c.setGlobals, "Set Globals", idle && out && !moved},
        {c.setProgramRange, "Set Programs...", idle && out && !moved},
        // Moved programs reach the instrument only through Set All, which ends the state.
        {c.setAll, "Set All", idle && out},
    };
    for (const ButtonState& b : transfer) {
        b.button->setText(b.caption);
        b.button->setEnabled(b.enabled);
    }
}

void Transfers::Connect() {
    if (!midiConnection) return;
    const auto deviceId = static_cast<unsigned char>(c.deviceId->value());
    // The device id is read at the click, but it becomes DeviceId only if the connection succeeds.
    midiConnection->Connect([this, deviceId](bool connected) {
        if (connected) {
            DeviceId = deviceId;
            InstallMidiInCallback();
        }
        UpdateControlStates();
    });
}

void Transfers::Disconnect(ReceiveWatch::EndReason reason) {
    // Nothing more can reach the instrument: a Set All under way ends now, not at its next tick.
    if (sendingAll) StopSetAll();
    // Set All is stopped first, so its timer cannot send on a closing port. DeviceId is cleared
    // only after the ports close.
    ClosePorts();
    DeviceId = 0;
    // Nothing can answer any more: a receive still waiting ends.
    if (BulkReceiveState::Active)
        EndReceiveIncomplete(reason);
    else
        UpdateControlStates();
}

void Transfers::EndReceiveIncomplete(ReceiveWatch::EndReason reason) {
    if (!BulkReceiveState::Active) return;
    // The message is built before GiveUp, while the receive is still active.
    const QString message = ReceiveWatch::MissingMessage(reason);
    // A Get All that did not get every dump has not replaced the PC's programs, so a moved state
    // from before it comes back.
    if (BulkReceiveState::Kind == ::GetAll)
        programsMoved = programsMoved || programsMovedBeforeGetAll;
    BulkReceiveState::GiveUp();
    ReceiveWatch::Stop();
    // Buttons are updated before the modal box, so they already show the idle state while the box
    // is open.
    UpdateControlStates();
    tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Warning, "Warning", message);
}

void Transfers::MidiSystemWentAway() {
    // A receive that ends says so itself; anything else is told here.
    const bool receiving = BulkReceiveState::Active != 0;
    Disconnect(ReceiveWatch::EndReason::SystemGone);
    if (!receiving)
        tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Warning, "Warning",
                                  "The MIDI system went away; the ports were closed.");
}

void Transfers::ClosePorts() {
    if (midiConnection) midiConnection->Disconnect();
}

std::uint64_t Transfers::NextTicket() const {
    // With no output port the ticket is 1.
    return midiOut ? midiOut->lastTicket() + 1 : 1;
}

void Transfers::AwaitDelivery(std::uint64_t first, std::function<void(const QString&)> done) {
    const std::uint64_t last = midiOut ? midiOut->lastTicket() : 0;
    // If nothing was sent since first (e.g. first 5 and last 4), or there is no connection, done
    // runs at once, synchronously, with an empty error.
    if (!midiConnection || last < first) {
        done(QString());
        return;
    }
    // If the window is destroyed before the answer comes, done is never called.
    QPointer<QWidget> alive = window;
    midiConnection->WhenDelivered(first, last,
                                  [alive, done = std::move(done)](const QString& error) {
                                      if (alive) done(error);
                                  });
}

void Transfers::ReportUndelivered(const QString& error) {
    if (!error.isEmpty()) tolvar_ui::ShowError(window, error);
}

void Transfers::GetEditBuffer() {
    const std::uint64_t first = NextTicket();
    // On any other page nothing is requested, so AwaitDelivery reports at once with no error.
    switch (c.programPage->currentIndex()) {
        case PageSounds:
            RequestEditSound();
            break;
        case PageMultis:
            RequestEditMulti();
            break;
        case PageDrums:
            RequestEditDrums();
            break;
        default:
            break;
    }
    AwaitDelivery(first, [this](const QString& error) { ReportUndelivered(error); });
}

void Transfers::GetGlobals() {
    const std::uint64_t first = NextTicket();
    RequestGlobalDump();
    AwaitDelivery(first, [this](const QString& error) { ReportUndelivered(error); });
}

void Transfers::GetAll() {
    // Only one bulk receive can run at a time; a second click does nothing.
    if (BulkReceiveState::Active) return;
    BulkReceiveState::StartGetAll();
    // A Get All replaces the PC's programs in the instrument's order, so the moved state is
    // cleared. The old value is kept in case the receive is given up.
    programsMovedBeforeGetAll = programsMoved;
    programsMoved = false;
    c.progress->setMaximum(GetAllDumps);
    c.progress->setValue(0);
    UpdateControlStates();
    const std::uint64_t first = NextTicket();
    // If a request throws, the receive is undone and the moved state restored before the exception
    // goes on to the caller.
    try {
        RequestGlobalDump();
        RequestAllSounds();
        RequestAllMultis();
        RequestAllDrums();
    } catch (...) {
        // The requests did not all go out: nothing to wait for.
        BulkReceiveState::GiveUp();
        programsMoved = programsMoved || programsMovedBeforeGetAll;
        UpdateControlStates();
        throw;
    }
    // The receive watch starts only once every request has been queued.
    ReceiveWatch::Start();
    // Requests that never reached the instrument are waited for in vain.
    AwaitDelivery(first, [this](const QString& error) {
        if (error.isEmpty()) return;
        // By the time the answer comes the receive may already have ended; only a Get All still
        // active is given up here.
        if (BulkReceiveState::Active && BulkReceiveState::Kind == ::GetAll) {
            programsMoved = programsMoved || programsMovedBeforeGetAll;
            BulkReceiveState::GiveUp();
            ReceiveWatch::Stop();
            UpdateControlStates();
        }
        ReportUndelivered(error);
    });
}

void Transfers::SetEditBuffer() {
    const int page = c.programPage->currentIndex();
    unsigned char dump;
    switch (page) {
        case PageSounds:
            dump = MessageId::SoundDump;
            break;
        case PageMultis:
            dump = MessageId::MultiDump;
            break;
        case PageDrums:
            dump = MessageId::DrumsDump;
            break;
        default:
            // Any other page sends nothing and waits for nothing.
            return;
    }
    const std::uint64_t first = NextTicket();
    // The hook fills the page's edit buffer from its controls, and that buffer is sent to the
    // edit-buffer bank at index 0.
    hooks.collectEditBuffer(page).Send({dump, BankCode::BankEditBuffer, 0});
    AwaitDelivery(first, [this](const QString& error) { ReportUndelivered(error); });
}

void Transfers::SetGlobals() {
    const std::uint64_t first = NextTicket();
    // The globals are collected first, so the dump carries the controls' current values.
    hooks.collectGlobals();
    SendGlobalDump();
    AwaitDelivery(first, [this](const QString& error) { ReportUndelivered(error); });
}

void Transfers::TransferProgramRange(bool receive) {
    auto dialog = std::make_unique<TFormRangeTransfer>(window, c.programPage->currentIndex(),
                                                       receive ? 1 : 0);
    tolvar_ui::ExecModal(*dialog);
    dialog.reset();
    hooks.refresh();
}

void Transfers::SetAll() {
    c.progress->setValue(0);
    c.progress->setMinimum(0);
    // The progress value doubles as the step counter, running from 0 to SetAllSteps.
    c.progress->setMaximum(SetAllSteps);
    sendingAll = true;
    // setAllFirst marks the whole run's first ticket, which FinishSetAll waits from. Bumping
    // setAllRun makes answers from earlier runs stale.
    setAllFirst = NextTicket();
    ++setAllRun;
    UpdateControlStates();
    timer->setInterval(QueryInterval);
    timer->start();
}

void Transfers::StopSetAll() {
    timer->stop();
    sendingAll = false;
    // The run number changes, so pending delivery answers of this run are ignored. programsMoved
    // is left as it was.
    ++setAllRun;
    c.progress->setValue(0);
    UpdateControlStates();
}

void Transfers::SetAllTick() {
    // A tick that arrives after a stop only stops the timer.
    if (!sendingAll) {
        timer->stop();
        return;
    }
    // A port closed mid-run ends Set All quietly, without a message.
    if (!midiOut || !midiOut->isPortOpen()) {
        StopSetAll();
        return;
    }
    const int p = c.progress->value();
    // After the last program step, the globals follow in FinishSetAll instead of another program.
    if (p >= SetAllSteps) {
        timer->stop();
        FinishSetAll();
        return;
    }
    const std::uint64_t first = NextTicket();
    try {
        // The step selects the page by range: step InstrumentSounds + 3 sends multi 3. The same
        // index is passed as both arguments.
        if (p < InstrumentSounds)
            SendProgram(PageSounds, p, p);
        else if (p < InstrumentSounds + InstrumentMultis)
            SendProgram(PageMultis, p - InstrumentSounds, p - InstrumentSounds);
        else
            SendProgram(PageDrums, p - InstrumentSounds - InstrumentMultis,
                        p - InstrumentSounds - InstrumentMultis);
    } catch (const std::exception& e) {
        StopSetAll();
        tolvar_ui::ShowError(window, QString::fromStdString(e.what()));
        return;
    }
    // The counter advances without waiting for delivery; the next tick sends the next program at
    // once.
    c.progress->setValue(p + 1);
    // The steps go on meanwhile; the first one not delivered stops them.
    AwaitDelivery(first, [this, run = setAllRun](const QString& error) {
        // An answer from an earlier run, or one with no error, changes nothing.
        if (run != setAllRun || error.isEmpty()) return;
        StopSetAll();
        tolvar_ui::ShowError(window, TransferError(error));
    });
}

void Transfers::FinishSetAll() {
    // Set All is over only once all it sent, the global dump last, was delivered; until then it
    // is under way.
    try {
        hooks.collectGlobals();
        // The global dump is the last message of the run.
        SendGlobalDump();
    } catch (const std::exception& e) {
        StopSetAll();
        tolvar_ui::ShowError(window, QString::fromStdString(e.what()));
        return;
    }
    // sendingAll stays true until every ticket from setAllFirst on, globals included, is answered,
    // so the buttons stay disabled meanwhile.
    AwaitDelivery(setAllFirst, [this, run = setAllRun](const QString& error) {
        // If the run was stopped meanwhile (a failed step or a Disconnect), this late answer is
        // ignored.
        if (run != setAllRun) return;
        sendingAll = false;
        ++setAllRun;
        // Only full delivery clears the moved state; on an error it stays set.
        if (error.isEmpty()) programsMoved = false;
        UpdateControlStates();
        c.progress->setValue(0);
        if (!error.isEmpty()) tolvar_ui::ShowError(window, TransferError(error));
    });
}

void Transfers::PlayTest(int button) {
    // All the notes of a test are awaited together from this ticket.
    const std::uint64_t first = NextTicket();
    switch (button) {
        case 1:
            PlayChord(60, 64, 67, [] { return 200; });
            break;
        case 2:
            // First note 36..83; each later note lies 24 below to 23 above the one before it.
            PlayRandomChord(36, 48, -24, 200, 300);
            break;
        case 3:
            PlayRandomChord(60, 24, 0, 200, 300);
            break;
        default:
            // Button 4 picks notes like button 3, but pauses 500..999.
            PlayRandomChord(60, 24, 0, 500, 500);
            break;
    }
    AwaitDelivery(first, [this](const QString& error) { ReportUndelivered(error); });
}

}  // namespace tolvar_midi
