// The incoming message handler, driven through the in-memory input port into the real main
// window (offscreen), connected as a user would. The simulated instrument's own protocol code is
// the independent model of what a valid dump may change: it gets the same messages and must end
// up with the same memory.
//
// Input: device id (flag 0x80: a range receive runs); program page and bank tab the list shows;
// with the flag, 12 bytes for the range receive: its type, first slot, length (1 to 8) and
// destination (two bytes) as chosen in "Get Programs...", then one byte per requested program
// for how the instrument's answer comes (low 2 bits: lost, once, twice or three times; 0x04:
// after the messages instead of before them); then messages, each as two length bytes (11 bits
// of length; flag 0x80 of the second byte repairs checksum and end byte, flag 0x40 writes the
// frame header) followed by the message bytes.
//
// The model of where a dump goes: a valid dump is stored at the slot it names, except that while
// a range receive awaits a program (from its start until every program it requested has come)
// each dump of it goes to the program's destination slot.
//
// Invariants after each input: every program slot and edit buffer and the global block equal
// the model's; every stored byte is 7-bit; every element's name and category match its data;
// without a range receive each valid bank or global dump was counted once, with one each
// requested program that came, once, and the bank and global dumps after it ended; a range receive
// ends when all its programs came, and one still waiting ends with one message naming how many are
// missing; the list shows every row's stored name and category; no receive is left active.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPushButton>

#include "app/MainForm.h"
#include "midi/BulkReceiveState.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeProgramTransfer.h"
#include "midi/ReceiveWatch.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MidiEngineDouble.h"
#include "tests/support/MidiPortDouble.h"
#include "tests/support/TestHooks.h"
#include "tools/sim/SimInstrument.h"

using ravadesim::SimInstrument;
using tolvar_fuzz::Bytes;
using tolvar_fuzz::Check;
using SimType = ravadesim::Type;

namespace {

constexpr std::size_t MaxMessages = 48;

constexpr int MaxRange = 8;
constexpr std::size_t RangeBytes = 5 + MaxRange;

ScopedMidiDoubles* doubles = nullptr;
ScopedMidiConnection* connection = nullptr;
MidiInDouble* in = nullptr;
MidiOutDouble* out = nullptr;
TForm1* form = nullptr;
tolvar_ui::ScriptedMessageBoxes* boxes = nullptr;
TFormRangeTransfer* rangeDialogs[3] = {nullptr, nullptr, nullptr};
SimInstrument* sim = nullptr;
QTabWidget* programPage = nullptr;
QTabBar* bankTab = nullptr;
QTreeWidget* list = nullptr;

template <typename T>
T* Child(const char* name) {
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    Check(child != nullptr, name);
    return child;
}

// The element the model's slot stands for: instrument slots, then the edit buffers.
RavadEElement& EditorSlot(SimType type, int slot) {
    switch (type) {
        case SimType::Sound:
            return slot < 0 ? static_cast<RavadEElement&>(form->EditSound) : Sounds[slot];
        case SimType::Multi:
            return slot < 0 ? static_cast<RavadEElement&>(form->EditMulti) : Multis[slot];
        default:
            return slot < 0 ? static_cast<RavadEElement&>(form->EditDrums) : DrumMaps[slot];
    }
}

Bytes& ModelSlot(SimType type, int slot) {
    if (slot < 0) return *sim->Program(type, ravadesim::kBankEdit, 0);
    const int bankSize = ravadesim::BankSize(type);
    return *sim->Program(type, static_cast<unsigned char>(slot / bankSize),
                         static_cast<unsigned char>(slot % bankSize));
}

template <typename F>
void ForEachInstrumentSlot(F f) {
    for (SimType type : {SimType::Sound, SimType::Multi, SimType::Drums})
        for (int slot = -1; slot < ravadesim::ProgramCount(type); ++slot) f(type, slot);
}

std::string Field(const MidiMsg& data, int offset, int length) {
    std::string s;
    for (int i = 0; i < length && data[offset + i] != 0; ++i)
        s += static_cast<char>(data[offset + i]);
    return s;
}

void CheckElement(const RavadEElement& e) {
    for (unsigned char b : e.Data()) Check(b < 0x80, "a stored byte above 127");
    Check(Field(e.Data(), e.NameOffset(), 16) == e.GetName(), "name does not match the data");
    if (e.Type() == RavadEElement::TypeSound)
        Check(Field(e.Data(), 379, 4) == static_cast<const RavadESound&>(e).GetCategory(),
              "category does not match the data");
}

bool ProcessEventsUntilDrained() {
    QElapsedTimer timer;
    timer.start();
    while (PendingMidiMessages() != 0) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The window drains at most once per display frame; an input need not wait for one.
        if (PendingMidiMessages() != 0) DrainMidiInQueue();
    }
    return true;
}

// Every program slot of the PC memory, by type.
std::vector<MidiMsg>* AllSlots() {
    static std::vector<MidiMsg> memory[3];
    return memory;
}

std::vector<MidiMsg> Snapshot(SimType type) {
    std::vector<MidiMsg> data;
    const int count = type == SimType::Sound   ? SoundCount
                      : type == SimType::Multi ? MultiCount
                                               : DrumMapCount;
    for (int i = 0; i < count; ++i) data.push_back(EditorSlot(type, i).Data());
    return data;
}

struct RangeReceive {
    bool on = false;
    SimType type = SimType::Sound;
    int first = 0, count = 0, destination = 0;
    std::vector<bool> arrived;
    int arrivedCount = 0;
    int countedIdle = 0;  // bank and global dumps while no receive waits
    bool waiting() const { return on && arrivedCount < count; }
};

// "Get Programs..." as the user runs it: the dialog of the type, its range and destination, then
// Transfer. Returns the requests it sent.
std::vector<MidiMsg> StartRangeReceive(RangeReceive& r, const uint8_t* bytes) {
    const int kind = bytes[0] % 3;
    r.on = true;
    r.type = static_cast<SimType>(kind);
    const int instrument = ravadesim::ProgramCount(r.type);
    const int pc = static_cast<int>(AllSlots()[kind].size());
    r.first = bytes[1] % instrument;
    const int last = std::min(r.first + bytes[2] % MaxRange, instrument - 1);
    r.destination = (bytes[3] | bytes[4] << 8) % pc;
    r.count = std::min(last - r.first + 1, pc - r.destination);
    r.arrived.assign(static_cast<std::size_t>(r.count), false);
    r.arrivedCount = 0;

    if (!rangeDialogs[kind]) {
        rangeDialogs[kind] = new TFormRangeTransfer(form, kind, 1);
        rangeDialogs[kind]->show();
        rangeDialogs[kind]->hide();
    }
    TFormRangeTransfer& dialog = *rangeDialogs[kind];
    dialog.findChild<QComboBox*>("cbSrcFirst")->setCurrentIndex(r.first);
    dialog.findChild<QComboBox*>("cbSrcLast")->setCurrentIndex(last);
    dialog.findChild<QComboBox*>("cbDestFirst")->setCurrentIndex(r.destination);
    out->clearSent();
    dialog.findChild<QPushButton*>("BitBtnTransfer")->click();
    const std::vector<MidiMsg> requests = out->sent();
    Check(static_cast<int>(requests.size()) == r.count,
          "the range receive sent the wrong requests");
    Check(BulkReceiveState::Active == 1, "the range receive did not start");
    return requests;
}

// Applies one delivered message to the model; slots are the expected PC memory.
void Model(const MidiMsg& msg, RangeReceive& r) {
    const ravadesim::SimStats before = sim->Stats();
    sim->Receive(msg);
    const ravadesim::SimStats& after = sim->Stats();
    if (after.stored == before.stored || after.storedEdit != before.storedEdit) return;
    if (after.storedGlobal != before.storedGlobal) {
        if (!r.waiting()) ++r.countedIdle;
        return;
    }
    const int kind = msg[4] - 0x10;
    const SimType type = static_cast<SimType>(kind);
    int slot = msg[5] * ravadesim::BankSize(type) + msg[6];
    // The range's programs go to its destinations while it waits; after its end they are late
    // answers, stored nowhere and not counted.
    const bool ofRange = r.on && type == r.type && slot >= r.first && slot < r.first + r.count;
    if (ofRange && !r.waiting()) return;
    if (!r.waiting() && !ofRange) ++r.countedIdle;
    if (ofRange) {
        const std::size_t j = static_cast<std::size_t>(slot - r.first);
        if (r.waiting() && !r.arrived[j]) {
            r.arrived[j] = true;
            ++r.arrivedCount;
        }
        slot = r.destination + slot - r.first;
    }
    AllSlots()[kind][static_cast<std::size_t>(slot)].assign(msg.begin() + 7, msg.end() - 2);
}

std::vector<MidiMsg> Messages(const uint8_t* data, std::size_t size, unsigned char device) {
    std::vector<MidiMsg> out;
    std::size_t at = 0;
    while (at + 2 <= size && out.size() < MaxMessages) {
        const std::size_t length = data[at] | (data[at + 1] & 0x07) << 8;
        const bool repair = data[at + 1] & 0x80;
        const bool header = data[at + 1] & 0x40;
        at += 2;
        MidiMsg msg(data + at, data + at + std::min(length, size - at));
        at += msg.size();
        if (header)
            for (std::size_t i = 0; i < 4 && i < msg.size(); ++i)
                msg[i] = std::array<unsigned char, 4>{0xF0, 0x3E, 0x10, device}[i];
        if (repair && msg.size() >= 7) {
            unsigned sum = 0;
            for (std::size_t i = 4; i + 2 < msg.size(); ++i) sum += msg[i];
            msg[msg.size() - 2] = static_cast<unsigned char>(sum & 0x7F);
            msg.back() = 0xF7;
        }
        if (!msg.empty()) out.push_back(std::move(msg));
    }
    return out;
}

}  // namespace

void TolvarFuzzInit() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_incoming_gui";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the whole run
    InitValueNameTables();
    ConstructGlobalData();
    // The doubles and the connection over them live for the whole run.
    doubles = new ScopedMidiDoubles;
    in = &doubles->in();
    out = &doubles->out();
    connection = new ScopedMidiConnection(*doubles);
    boxes = new tolvar_ui::ScriptedMessageBoxes;  // answers every box at once
    PauseUiThread = [](int) {};
    ReceiveWatch::SilenceMs = 24 * 3600 * 1000;  // an input ends a stalled receive itself
    // Every input falls inside a range receive's late-answer window, however slow the run, so
    // that late answers are always dropped.
    BulkReceiveState::LateAnswerClock = [] { return std::chrono::steady_clock::time_point(); };
    form = new TForm1;
    form->show();
    form->FormActivate();
    Check(ClickConnectAndWait(*form), "Connect did not end");
    Check(midiIn->isPortOpen() && midiOut->isPortOpen(), "the ports did not open");
    programPage = Child<QTabWidget>("ProgramPage");
    bankTab = Child<QTabBar>("PatchBankTab");
    list = Child<QTreeWidget>("lvPrograms");
    sim = new SimInstrument;
    ForEachInstrumentSlot([](SimType type, int slot) { CheckElement(EditorSlot(type, slot)); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned char device = data[0] & 0x7F;
    const bool withRange = (data[0] & 0x80) != 0 && size >= 2 + RangeBytes;
    const int page = data[1] % 3;
    const int tab = (data[1] / 3) % 4;
    if (programPage->currentIndex() != page) programPage->setCurrentIndex(page);
    if (tab < bankTab->count() && bankTab->currentIndex() != tab) bankTab->setCurrentIndex(tab);
    const std::size_t skip = 2 + (withRange ? RangeBytes : 0);
    const std::vector<MidiMsg> messages = Messages(data + skip, size - skip, device);

    // The model starts from the editor's state.
    DeviceId = device;
    sim->SetDevice(device);
    ForEachInstrumentSlot(
        [&](SimType type, int slot) { ModelSlot(type, slot) = EditorSlot(type, slot).Data(); });
    sim->Global().assign(GlobalParams, GlobalParams + GlobalParamsSize);
    for (SimType type : {SimType::Sound, SimType::Multi, SimType::Drums})
        AllSlots()[static_cast<int>(type)] = Snapshot(type);
    const std::vector<MidiMsg> slotsBefore[3] = {AllSlots()[0], AllSlots()[1], AllSlots()[2]};
    ResetMidiInState();
    boxes->shown.clear();

    // The range receive's requests, answered by the model instrument as planned; the answers
    // come before or after the input's messages.
    RangeReceive range;
    std::vector<MidiMsg> stream;
    std::vector<MidiMsg> late;
    if (withRange) {
        const std::vector<MidiMsg> requests = StartRangeReceive(range, data + 2);
        for (std::size_t j = 0; j < requests.size(); ++j) {
            const uint8_t plan = data[2 + 5 + j];
            std::vector<MidiMsg>& to = plan & 0x04 ? late : stream;
            for (const MidiMsg& answer : sim->Receive(requests[j]))
                for (int copy = 0; copy < (plan & 0x03); ++copy) to.push_back(answer);
        }
    }
    stream.insert(stream.end(), messages.begin(), messages.end());
    stream.insert(stream.end(), late.begin(), late.end());
    sim->ResetStats();

    in->deliverAll(stream);
    Check(in->waitDelivered(std::chrono::seconds(10)), "the port double did not deliver");
    Check(ProcessEventsUntilDrained(), "the handler did not take every message");
    for (const MidiMsg& msg : stream) Model(msg, range);

    for (int kind = 0; kind < 3; ++kind) {
        const SimType type = static_cast<SimType>(kind);
        const std::vector<MidiMsg>& expected = AllSlots()[kind];
        for (std::size_t slot = 0; slot < expected.size(); ++slot) {
            const RavadEElement& e = EditorSlot(type, static_cast<int>(slot));
            Check(e.Data() == expected[slot], "a program is not where the dumps put it");
            // Elements the input did not touch were checked after an earlier input.
            if (e.Data() != slotsBefore[kind][slot]) CheckElement(e);
        }
        const RavadEElement& edit = EditorSlot(type, -1);
        Check(edit.Data() == ModelSlot(type, -1), "an edit buffer differs from its dumps");
        CheckElement(edit);
    }
    Check(std::memcmp(GlobalParams, sim->Global().data(), GlobalParamsSize) == 0,
          "the global block differs from what the dumps allow");

    if (range.on) {
        Check(BulkReceiveState::Received == range.arrivedCount + range.countedIdle,
              "a requested program was not counted once");
        Check(BulkReceiveState::Active == (range.waiting() ? 1 : 0),
              "the range receive did not end when all its programs came");
        Check(boxes->shown.empty(), "a message came before the receive ended");
        if (range.waiting()) {
            form->EndReceiveIncomplete();
            Check(boxes->shown.size() == 1, "a receive ended short without one message");
            const QString start = QString("Get Programs ended with %1 of %2 dumps missing: ")
                                      .arg(range.count - range.arrivedCount)
                                      .arg(range.count);
            Check(boxes->shown[0].text.startsWith(start), "the message counts wrong");
        }
    } else {
        const auto& stats = sim->Stats();
        Check(BulkReceiveState::Received == stats.stored - stats.storedEdit,
              "valid bank and global dumps were not counted once each");
    }
    Check(BulkReceiveState::Active == 0, "a receive was left active");

    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const RavadEElement* e = TForm1::RowProgram(item);
        Check(e != nullptr, "a row without its program");
        Check(item->text(1) == QString::fromLatin1(e->GetName()), "a row shows a stale name");
        if (e->Type() == RavadEElement::TypeSound)
            Check(item->text(2) ==
                      QString::fromLatin1(static_cast<const RavadESound*>(e)->GetCategory()),
                  "a row shows a stale category");
    }
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace ravadesim;
    auto framed = [](Bytes& input, const Bytes& msg) {
        input.push_back(static_cast<unsigned char>(msg.size() & 0xFF));
        input.push_back(static_cast<unsigned char>(msg.size() >> 8));
        input.insert(input.end(), msg.begin(), msg.end());
    };
    const unsigned char device = 0;
    for (int view = 0; view < 12; view += 4) {
        Bytes input{device, static_cast<unsigned char>(view)};
        framed(input, ProgramDump(device, Type::Sound, 0, 1, InitialProgram(Type::Sound, 1)));
        framed(input, ProgramDump(device, Type::Sound, 2, 99, InitialProgram(Type::Sound, 299)));
        framed(input, ProgramDump(device, Type::Multi, 0, 7, InitialProgram(Type::Multi, 7)));
        framed(input, ProgramDump(device, Type::Drums, 0, 19, InitialProgram(Type::Drums, 19)));
        framed(input, GlobalDump(device, InitialGlobal()));
        seeds.Add(input);
    }
    for (Type type : {Type::Sound, Type::Multi, Type::Drums}) {
        Bytes input{5, static_cast<unsigned char>(type)};
        framed(input, ProgramDump(5, type, kBankEdit, 0, InitialProgram(type, -1)));
        framed(input, ProgramRequest(5, type, kBankAll, 0));
        seeds.Add(input);
    }
    for (Damage damage :
         {Damage::Checksum, Damage::Length, Damage::NoEnd, Damage::HighBit, Damage::Device}) {
        Bytes input{device, 0};
        for (int slot : {3, 150}) {
            Bytes dump = ProgramDump(device, Type::Sound, static_cast<unsigned char>(slot / 100),
                                     static_cast<unsigned char>(slot % 100),
                                     InitialProgram(Type::Sound, slot));
            ApplyDamage(damage, dump);
            framed(input, dump);
        }
        Bytes global = GlobalDump(device, InitialGlobal());
        ApplyDamage(damage, global);
        framed(input, global);
        seeds.Add(input);
    }
    // Range receives: A006..A009 into t013 with A007 answered twice and A008 sent early on its
    // own; multis with one answer lost; drum maps answered late, after a repeat of the first.
    struct RangeSeed {
        Type type;
        unsigned char first, length;
        int destination;
        std::vector<unsigned char> plans;
        std::vector<int> extra;  // slots dumped on the instrument's own account first
    };
    const RangeSeed ranges[] = {
        {Type::Sound, 5, 3, 312, {1, 2, 1, 1}, {7, 9}},
        {Type::Multi, 95, 7, 190, {1, 1, 0, 1, 1}, {}},
        {Type::Drums, 2, 2, 39, {5, 6, 4}, {2}},
    };
    for (const RangeSeed& r : ranges) {
        Bytes input{static_cast<unsigned char>(0x80 | device),
                    0,
                    static_cast<unsigned char>(r.type),
                    r.first,
                    r.length,
                    static_cast<unsigned char>(r.destination & 0xFF),
                    static_cast<unsigned char>(r.destination >> 8)};
        for (int j = 0; j < MaxRange; ++j)
            input.push_back(j < static_cast<int>(r.plans.size()) ? r.plans[j] : 1);
        for (int slot : r.extra) {
            const int bank = slot / BankSize(r.type);
            framed(input, ProgramDump(device, r.type, static_cast<unsigned char>(bank),
                                      static_cast<unsigned char>(slot % BankSize(r.type)),
                                      InitialProgram(r.type, slot + 1)));
        }
        seeds.Add(input);
    }

    Bytes stray{device, 1};
    framed(stray, {0xF8});
    framed(stray, {0x90, 60, 100});
    framed(stray, {0xF0, 0x3E, 0x10, device, 0x11, 0x00, 100, 0xF7});
    seeds.Add(stray);
}
