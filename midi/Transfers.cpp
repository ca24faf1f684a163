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
#include "midi/MidiInCallback.h"
#include "midi/MidiPorts.h"
#include "midi/MidiThread.h"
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
    std::string name;
};

ChosenPort SelectedPort(const QComboBox* list) {
    ChosenPort chosen;
    if (list->currentIndex() < 0) return chosen;
    bool ok = false;
    const int port = list->currentData().toInt(&ok);
    chosen.number = ok ? port : list->currentIndex();
    chosen.name = list->currentText().toStdString();
    return chosen;
}

QString NotAvailableText(const char* side, const QString& name) {
    return QStringLiteral("The MIDI %1 port \"%2\" is not available.")
        .arg(QLatin1String(side), name);
}

template <class Port>
bool PortHasName(Port& port, unsigned number, const std::string& name) {
    try {
        return port.getPortName(number) == name;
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

// Where the port calls run (the MIDI thread or not): opens the chosen port and returns what
// went wrong, empty when it opened.
template <class Port>
QString OpenChosenPort(Port& port, const ChosenPort& chosen, const char* portName, const char* side,
                       const char* openFailed) {
    try {
        const int number = FindPort(port, chosen);
        if (number < 0) return NotAvailableText(side, QString::fromStdString(chosen.name));
        port.openPort(static_cast<unsigned>(number), portName);
        if (!port.isPortOpen()) return QString::fromLatin1(openFailed);
    } catch (const MidiPortError& e) {
        return QString::fromStdString(MidiErrorText(openFailed, e.getMessage()));
    }
    return QString();
}

// The objects' calls may hang as long as the MIDI system does (or objects not yet built will
// be the library's).
bool PortCallsMayBlock() {
    return !midiIn || !midiOut || midiIn->callsMayBlock() || midiOut->callsMayBlock();
}

constexpr const char* NoPortsFoundText =
    "No MIDI ports were found. Start a JACK server or load the ALSA sequencer, then press "
    "Connect again.";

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

Transfers::Transfers(QWidget* window)
    : window(window), timer(new QTimer(window)), answerTimer(new QTimer(window)) {
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->stop();
    answerTimer->setObjectName(QStringLiteral("MidiAnswerTimer"));
    answerTimer->setSingleShot(true);
    answerTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(answerTimer, &QTimer::timeout, window,
                     [this] { tolvar_ui::Guarded([this] { PortJobNotAnswered(); }); });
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
    c.connect->setEnabled(!in && !out && !portJob);
    c.midiIn->setEnabled(!in && !portJob);
    c.midiOut->setEnabled(!out && !portJob);
    // The device id is taken at Connect.
    c.deviceId->setEnabled(!in && !out && !portJob);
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
    if (portJob) return;
    if (PortObjectsNeedRenewal() && RenewMidiPorts)
        RenewPortObjects();
    else
        OpenChosenPorts();
}

void Transfers::RunPortJob(std::function<void()> job, std::function<void()> done,
                           std::function<void()> discard) {
    if (!PortCallsMayBlock()) {
        job();
        done();
        return;
    }
    const std::uint64_t ticket = ++portJobTicket;
    portJob = true;
    UpdateControlStates();
    answerTimer->start(static_cast<int>(MidiThread::AnswerTime.count()));
    auto finish = [this, ticket, done = std::move(done), discard = std::move(discard)] {
        tolvar_ui::Guarded([&] {
            if (ticket != portJobTicket || !portJob) {
                // Answered after the window gave up waiting.
                if (discard) discard();
                return;
            }
            portJob = false;
            answerTimer->stop();
            done();
        });
    };
    QPointer<QWidget> target = window;
    MidiThread::Current()->Post([job = std::move(job), finish = std::move(finish), target] {
        job();
        if (target) QMetaObject::invokeMethod(target, finish, Qt::QueuedConnection);
    });
}

void Transfers::PortJobNotAnswered() {
    if (!portJob) return;
    portJob = false;
    // The calls under way may never return: they keep their thread and their port objects,
    // and the next Connect builds new ones.
    LeaveMidiPortsBehind();
    UpdateControlStates();
    tolvar_ui::ShowError(window, QString::fromLatin1(NotAnsweringText));
}

void Transfers::RenewPortObjects() {
    // A copy: the hook may replace itself.
    const std::function<MidiPortObjects()> renew = RenewMidiPorts;
    // A list emptied by an earlier renewal keeps the port chosen before it.
    if (c.midiIn->currentIndex() >= 0) chosenInName = c.midiIn->currentText();
    if (c.midiOut->currentIndex() >= 0) chosenOutName = c.midiOut->currentText();
    const QString inName = chosenInName;
    const QString outName = chosenOutName;
    auto built = std::make_shared<MidiPortObjects>();
    RunPortJob(
        [renew, built] {
            try {
                *built = renew();
            } catch (const std::exception&) {
                // Port objects without ports stand in below.
            }
        },
        [this, built, inName, outName] {
            DisposeMidiPort(std::move(midiOut));
            DisposeMidiPort(std::move(midiIn));
            midiIn = built->in ? std::move(built->in) : std::make_unique<NoMidiInPort>();
            midiOut = built->out ? std::move(built->out) : std::make_unique<NoMidiOutPort>();
            if (hooks.fillPortLists) hooks.fillPortLists();
            // Nothing listed at all: that is what the user is told.
            if (c.midiIn->count() == 0 && c.midiOut->count() == 0) {
                OpenChosenPorts();
                return;
            }
            // The ports chosen before stay chosen when the system still offers them; one that
            // is gone is not silently replaced by another.
            QStringList missing;
            const struct {
                QComboBox* list;
                QString name;
                const char* side;
            } chosen[] = {{c.midiIn, inName, "input"}, {c.midiOut, outName, "output"}};
            for (const auto& side : chosen) {
                if (side.name.isEmpty()) continue;
                const int index = side.list->findText(side.name);
                side.list->setCurrentIndex(index);
                if (index < 0) missing << NotAvailableText(side.side, side.name);
            }
            if (!missing.isEmpty()) {
                UpdateControlStates();
                tolvar_ui::ShowError(window, missing.join(QStringLiteral("\n\n")));
                return;
            }
            OpenChosenPorts();
        },
        [built] {
            DisposeMidiPort(std::move(built->out));
            DisposeMidiPort(std::move(built->in));
        });
}

void Transfers::OpenChosenPorts() {
    if (c.midiIn->count() == 0 && c.midiOut->count() == 0) {
        UpdateControlStates();
        tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Information,
                                  QStringLiteral("Information"),
                                  QString::fromLatin1(NoPortsFoundText));
        return;
    }
    const ChosenPort in = SelectedPort(c.midiIn);
    const ChosenPort out = SelectedPort(c.midiOut);
    const auto deviceId = static_cast<unsigned char>(c.deviceId->value());
    MidiInPort* inPort = midiIn.get();
    MidiOutPort* outPort = midiOut.get();
    auto failures = std::make_shared<QStringList>();
    RunPortJob(
        [in, out, inPort, outPort, failures] {
            if (in.number >= 0 && inPort) {
                QString failed =
                    OpenChosenPort(*inPort, in, "RtMidi Input", "input", InputOpenFailedText);
                if (failed.isEmpty()) {
                    try {
                        inPort->ignoreTypes(false, true, true);
                    } catch (const MidiPortError& e) {
                        failed = QString::fromStdString(e.getMessage());
                    }
                }
                if (!failed.isEmpty()) *failures << failed;
            }
            if (out.number >= 0 && outPort) {
                const QString failed =
                    OpenChosenPort(*outPort, out, "RtMidi Output", "output", OutputOpenFailedText);
                if (!failed.isEmpty()) *failures << failed;
            }
        },
        [this, failures, deviceId] {
            if (midiIn && midiIn->isPortOpen()) InstallMidiInCallback();
            DeviceId = deviceId;
            WatchMidiSystem((midiIn && midiIn->isPortOpen()) || (midiOut && midiOut->isPortOpen()));
            UpdateControlStates();
            // Both sides' failures in one box.
            if (!failures->isEmpty())
                tolvar_ui::ShowError(window, failures->join(QStringLiteral("\n\n")));
        },
        nullptr);
}

void Transfers::Disconnect(ReceiveWatch::EndReason reason) {
    // Nothing more can reach the instrument: a Set All under way ends now, not at its next tick.
    if (sendingAll) StopSetAll();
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
    Disconnect(ReceiveWatch::EndReason::SystemGone);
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
