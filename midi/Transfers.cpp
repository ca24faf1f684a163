#include "midi/Transfers.h"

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

#include "midi/BulkReceiveState.h"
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

// How often a connected window asks whether the MIDI system is still there.
constexpr int MidiSystemCheckMs = 500;

bool MidiSystemGone() {
    return (midiIn && midiIn->systemGone()) || (midiOut && midiOut->systemGone());
}

// The port the selected item names: its number when the lists were filled, and its name.
struct ChosenPort {
    int number = -1;  // -1: nothing selected
    QString name;
};

ChosenPort SelectedPort(const QComboBox* list) {
    ChosenPort chosen;
    if (list->currentIndex() < 0) return chosen;
    bool ok = false;
    const int port = list->currentData().toInt(&ok);
    chosen.number = ok ? port : list->currentIndex();
    chosen.name = list->currentText();
    return chosen;
}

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
        const int number = FindPort(port, chosen);
        if (number < 0) {
            tolvar_ui::ShowError(parent, QStringLiteral("The MIDI %1 port \"%2\" is no longer "
                                                        "available.")
                                             .arg(QLatin1String(side), chosen.name));
            return;
        }
        port.openPort(static_cast<unsigned>(number), portName);
        if (!port.isPortOpen()) tolvar_ui::ShowError(parent, QString::fromLatin1(openFailed));
    } catch (const MidiPortError& e) {
        tolvar_ui::ShowError(parent,
                             QString::fromStdString(MidiErrorText(openFailed, e.getMessage())));
    }
}

// A note-on on channel 1, packed status first.
void NoteOn(int note, int velocity) {
    SendShortMessage(0x90 | note << 8 | velocity << 16);
}

// Octaves up or down until the note is a MIDI note number.
int FoldIntoNoteRange(int note) {
    while (note < 0) note += 12;
    while (note > 127) note -= 12;
    return note;
}

// Three notes on, each followed by its pause, then released in order.
template <class NextPause>
void PlayChord(int first, int second, int third, NextPause nextPause) {
    const int notes[3] = {first, second, third};
    for (int note : notes) {
        NoteOn(note, 64);
        PauseUiThread(nextPause());
    }
    for (int note : notes) NoteOn(note, 0);
}

// first + r mod span, second and third relative to the one before, by the button's formula.
void PlayRandomChord(int base, int span, int offset, int pauseBase, int pauseSpan) {
    const int first = FoldIntoNoteRange(base + std::rand() % span);
    const int second = FoldIntoNoteRange(first + offset + std::rand() % span);
    const int third = FoldIntoNoteRange(second + offset + std::rand() % span);
    PlayChord(first, second, third, [&] { return pauseBase + std::rand() % pauseSpan; });
}

}  // namespace

Transfers::Transfers(QWidget* window) : window(window), timer(new QTimer(window)) {
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->stop();
}

void Transfers::SetControls(const Controls& controls, WindowHooks windowHooks) {
    c = controls;
    hooks = std::move(windowHooks);
}

void Transfers::UpdateControlStates() {
    const bool in = midiIn && midiIn->isPortOpen();
    const bool out = midiOut && midiOut->isPortOpen();
    const bool idle = BulkReceiveState::Active == 0 && !sendingAll;

    c.connect->setText("Connect");
    c.connect->setEnabled(!in && !out);
    c.midiIn->setEnabled(!in);
    c.midiOut->setEnabled(!out);
    c.disconnect->setText("Disconnect");
    c.disconnect->setEnabled(in || out);

    const QList<QTreeWidgetItem*> selected = c.programList->selectedItems();
    if (selected.size() == 1) {
        c.applyChanges->setEnabled(true);
        c.applyChanges->setText("Copy Buffer to " + selected.front()->text(0) + " PC memory");
    } else {
        c.applyChanges->setEnabled(false);
        c.applyChanges->setText("Copy Buffer to PC memory");
    }

    if (idle) c.progress->setValue(0);

    const bool moved = programsMoved;
    struct ButtonState {
        QPushButton* button;
        const char* caption;
        bool enabled;
    };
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
    if (PortObjectsNeedRenewal()) RenewPortObjects();
    const ChosenPort in = SelectedPort(c.midiIn);
    if (in.number >= 0 && midiIn) {
        OpenChosenPort(window, *midiIn, in, "RtMidi Input", "input", InputOpenFailedText);
        if (midiIn->isPortOpen()) {
            InstallMidiInCallback();
            midiIn->ignoreTypes(false, true, true);
        }
    }
    const ChosenPort out = SelectedPort(c.midiOut);
    if (out.number >= 0 && midiOut)
        OpenChosenPort(window, *midiOut, out, "RtMidi Output", "output", OutputOpenFailedText);
    DeviceId = static_cast<unsigned char>(c.deviceId->value());
    WatchMidiSystem((midiIn && midiIn->isPortOpen()) || (midiOut && midiOut->isPortOpen()));
    UpdateControlStates();
}

void Transfers::Disconnect() {
    // Nothing more can reach the instrument: a Set All under way ends now, not at its next tick.
    if (sendingAll) StopSetAll();
    ClosePorts();
    DeviceId = 0;
    // Nothing can answer any more: a receive still waiting ends.
    if (BulkReceiveState::Active)
        EndReceiveIncomplete(ReceiveWatch::EndReason::Disconnected);
    else
        UpdateControlStates();
}

void Transfers::EndReceiveIncomplete(ReceiveWatch::EndReason reason) {
    if (!BulkReceiveState::Active) return;
    const QString message = ReceiveWatch::MissingMessage(reason);
    if (BulkReceiveState::Kind == ::GetAll)
        programsMoved = programsMoved || programsMovedBeforeGetAll;
    BulkReceiveState::GiveUp();
    ReceiveWatch::Stop();
    UpdateControlStates();
    tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Warning, "Warning", message);
}

bool Transfers::PortObjectsNeedRenewal() const {
    return MidiSystemGone() || (c.midiIn->count() == 0 && c.midiOut->count() == 0);
}

void Transfers::RenewPortObjects() {
    // A copy: the hook may replace itself.
    const std::function<void()> renew = RenewMidiPorts;
    if (!renew) return;
    const QString inName = c.midiIn->currentText();
    const QString outName = c.midiOut->currentText();
    renew();
    if (hooks.fillPortLists) hooks.fillPortLists();
    // The ports chosen before stay chosen when the system still offers them.
    for (auto [list, name] : {std::pair{c.midiIn, inName}, std::pair{c.midiOut, outName}})
        if (const int index = list->findText(name); index >= 0 && !name.isEmpty())
            list->setCurrentIndex(index);
}

void Transfers::WatchMidiSystem(bool watch) {
    if (!watch) {
        if (systemWatch) systemWatch->stop();
        return;
    }
    if (!systemWatch) {
        systemWatch = new QTimer(window);
        systemWatch->setObjectName(QStringLiteral("MidiSystemWatch"));
        QObject::connect(systemWatch, &QTimer::timeout, window, [this] {
            tolvar_ui::Guarded([this] {
                if (MidiSystemGone()) MidiSystemWentAway();
            });
        });
    }
    systemWatch->start(MidiSystemCheckMs);
}

void Transfers::MidiSystemWentAway() {
    // A receive that ends says so itself; anything else is told here.
    const bool receiving = BulkReceiveState::Active != 0;
    Disconnect();
    if (!receiving)
        tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Warning, "Warning",
                                  "The MIDI system went away; the ports were closed.");
}

void Transfers::ClosePorts() {
    WatchMidiSystem(false);
    if (midiIn) midiIn->closePort();
    if (midiOut) midiOut->closePort();
}

void Transfers::GetEditBuffer() {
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
}

void Transfers::GetGlobals() {
    RequestGlobalDump();
}

void Transfers::GetAll() {
    if (BulkReceiveState::Active) return;
    BulkReceiveState::StartGetAll();
    programsMovedBeforeGetAll = programsMoved;
    programsMoved = false;
    c.progress->setMaximum(GetAllDumps);
    c.progress->setValue(0);
    UpdateControlStates();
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
    ReceiveWatch::Start();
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
            return;
    }
    hooks.collectEditBuffer(page).Send({dump, BankCode::BankEditBuffer, 0});
}

void Transfers::SetGlobals() {
    hooks.collectGlobals();
    SendGlobalDump();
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
    c.progress->setMaximum(SetAllSteps);
    sendingAll = true;
    UpdateControlStates();
    timer->setInterval(QueryInterval);
    timer->start();
}

void Transfers::StopSetAll() {
    timer->stop();
    sendingAll = false;
    c.progress->setValue(0);
    UpdateControlStates();
}

void Transfers::SetAllTick() {
    if (!sendingAll) {
        timer->stop();
        return;
    }
    if (!midiOut || !midiOut->isPortOpen()) {
        StopSetAll();
        return;
    }
    const int p = c.progress->value();
    if (p >= SetAllSteps) {
        timer->stop();
        FinishSetAll();
        return;
    }
    try {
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
    c.progress->setValue(p + 1);
}

void Transfers::FinishSetAll() {
    const bool wasMoved = programsMoved;
    sendingAll = false;
    programsMoved = false;
    try {
        SetGlobals();
    } catch (const std::exception& e) {
        programsMoved = wasMoved;
        UpdateControlStates();
        c.progress->setValue(0);
        tolvar_ui::ShowError(window, QString::fromStdString(e.what()));
        return;
    }
    UpdateControlStates();
    c.progress->setValue(0);
}

void Transfers::PlayTest(int button) {
    switch (button) {
        case 1:
            PlayChord(60, 64, 67, [] { return 200; });
            break;
        case 2:
            PlayRandomChord(36, 48, -24, 200, 300);
            break;
        case 3:
            PlayRandomChord(60, 24, 0, 200, 300);
            break;
        default:
            PlayRandomChord(60, 24, 0, 500, 500);
            break;
    }
}

}  // namespace tolvar_midi
