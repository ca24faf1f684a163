#include "midi/MidiInCallback.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <deque>
#include <mutex>

#include "midi/ReceiveView.h"
#include "midi/ReceiveWatch.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "ui/ExceptionReport.h"
#include "ui/FrameGate.h"

namespace {

std::mutex queueMutex;
std::deque<MidiMsg> queue;

constexpr std::size_t DataOffset = DumpFrame::ProgramDataOffset;

constexpr auto TypeSound = RavadEElement::TypeSound, TypeMulti = RavadEElement::TypeMulti,
               TypeDrums = RavadEElement::TypeDrums;

// Every byte inside the frame must be a 7-bit data byte.
bool BodyIsSevenBit(const MidiMsg& msg) {
    for (std::size_t i = 1; i + 1 < msg.size(); ++i)
        if (msg[i] >= 0x80) return false;
    return true;
}

int RangeKindOf(int type) {
    switch (type) {
        case TypeSound:
            return SoundRange;
        case TypeMulti:
            return MultiRange;
        default:
            return DrumsRange;
    }
}

// The memory-image slot a bank dump names, or -1 when it names no slot of the instrument.
int InstrumentSlot(int type, unsigned char bank, unsigned char number) {
    switch (type) {
        case TypeSound:
            return bank <= BankCode::BankC && number < 100 ? bank * 100 + number : -1;
        case TypeMulti:
            return bank == 0 && number < 100 ? number : -1;
        default:
            return bank == 0 && number < 20 ? number : -1;
    }
}

int SlotCount(int type) {
    switch (type) {
        case TypeSound:
            return SoundCount;
        case TypeMulti:
            return MultiCount;
        default:
            return DrumMapCount;
    }
}

RavadEElement* SlotElement(int type, int slot) {
    switch (type) {
        case TypeSound:
            return &Sounds[slot];
        case TypeMulti:
            return &Multis[slot];
        default:
            return &DrumMaps[slot];
    }
}

tolvar_midi::ReceiveView* registeredView = nullptr;

void HandleProgramDump(const MidiMsg& msg, int type) {
    const int expected = type == TypeSound   ? SoundData::DumpSize
                         : type == TypeMulti ? MultiData::DumpSize
                                             : DrumMapData::DumpSize;
    if (msg.size() != static_cast<std::size_t>(expected) || !BodyIsSevenBit(msg)) return;
    const unsigned char bank = msg[5];
    const unsigned char number = msg[6];
    const MidiMsg data(msg.begin() + DataOffset, msg.end() - 2);

    if (bank == BankCode::BankEditBuffer) {
        if (number != 0) return;
        if (registeredView) {
            registeredView->ReceivedEditBuffer(type).SetData(data);
            registeredView->ShowReceivedEditBuffer(type);
        }
        return;
    }

    int slot = InstrumentSlot(type, bank, number);
    if (slot < 0) return;

    // An awaited program goes where its receive puts it, each time it comes; a late answer to a
    // range receive that ended goes nowhere; anything else is stored where it names.
    const int item = BulkReceiveState::ItemOf(RangeKindOf(type), slot);
    if (BulkReceiveState::IsLateAnswer(item)) return;
    if (BulkReceiveState::Awaits(item)) slot = BulkReceiveState::DestinationOf(slot);
    if (slot < 0 || slot >= SlotCount(type)) return;

    RavadEElement* element = SlotElement(type, slot);
    element->SetData(data);
    if (BulkReceiveState::CountDump(item) && BulkReceiveState::Active) ReceiveWatch::DumpArrived();
    if (registeredView) registeredView->ShowStoredProgram(element);
}

void HandleGlobalDump(const MidiMsg& msg) {
    if (msg.size() != static_cast<std::size_t>(GlobalDumpSize) || !BodyIsSevenBit(msg)) return;
    if (!ParseGlobalDump(msg)) return;
    if (BulkReceiveState::CountDump(BulkReceiveState::GlobalsItem) && BulkReceiveState::Active)
        ReceiveWatch::DumpArrived();
    if (registeredView) registeredView->ShowReceivedGlobals();
}

}  // namespace

void HandleMidiMessage(const MidiMsg& msg) {
    if (!msg.empty() && msg.size() > 6 && IsValidSysEx(msg)) {
        switch (msg[4]) {
            case MessageId::SoundDump:
                HandleProgramDump(msg, TypeSound);
                break;
            case MessageId::MultiDump:
                HandleProgramDump(msg, TypeMulti);
                break;
            case MessageId::DrumsDump:
                HandleProgramDump(msg, TypeDrums);
                break;
            case MessageId::GlobalDump:
                HandleGlobalDump(msg);
                break;
            default:
                break;
        }
    }

    BulkReceiveState::EndIfComplete();
    if (!BulkReceiveState::Active) ReceiveWatch::Stop();
    if (registeredView)
        registeredView->ShowReceiveState(BulkReceiveState::Active == 1, BulkReceiveState::Received);
}

namespace {

// A stream of dumps is handled in batches, one per display frame: waking the UI thread and
// painting for every dump would cost it far more than handling the dumps. While a batch waits
// the queue is not empty, so the input thread posts no further wake-ups.
void DrainWithNextFrame() {
    static QPointer<tolvar_ui::FrameGate> gate;
    if (!gate) gate = new tolvar_ui::FrameGate(qApp, [] { DrainMidiInQueue(); });
    if (gate->Ask()) DrainMidiInQueue();
}

}  // namespace

namespace tolvar_midi {

void RegisterReceiveView(ReceiveView* view) {
    registeredView = view;
}

void UnregisterReceiveView(const ReceiveView* view) {
    if (registeredView == view) registeredView = nullptr;
}

ReceiveView* RegisteredReceiveView() {
    return registeredView;
}

}  // namespace tolvar_midi

void MidiInCallback(double /*deltaTime*/, const MidiMsg* message, void* /*userData*/) {
    if (!message) return;
    bool wake;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        wake = queue.empty();
        queue.push_back(*message);
    }
    // One wake-up per batch: the drain takes everything that is queued by then.
    if (wake && qApp)
        QMetaObject::invokeMethod(
            qApp, [] { DrainWithNextFrame(); }, Qt::QueuedConnection);
}

void InstallMidiInCallback() {
    if (!midiIn) return;
    midiIn->setCallback([](double deltaTime, const MidiMsg& message) {
        MidiInCallback(deltaTime, &message, nullptr);
    });
}

void DrainMidiInQueue() {
    for (;;) {
        MidiMsg msg;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (queue.empty()) return;
            msg = std::move(queue.front());
            queue.pop_front();
        }
        tolvar_ui::Guarded([&] { HandleMidiMessage(msg); });
    }
}

std::size_t PendingMidiMessages() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

void ResetMidiInState() {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.clear();
    }
    BulkReceiveState::Reset();
    ReceiveWatch::Stop();
}
