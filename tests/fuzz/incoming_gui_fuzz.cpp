// The incoming message handler, driven through the in-memory input port into the real main
// window (offscreen), connected as a user would. The simulated instrument's own protocol code is
// the independent model of what a valid dump may change: it gets the same messages and must end
// up with the same memory.
//
// Input: device id; program page and bank tab the list shows; then messages, each as two length
// bytes (11 bits of length; flag 0x80 of the second byte repairs checksum and end byte, flag
// 0x40 writes the frame header) followed by the message bytes.
//
// Invariants after each input: the instrument's banks, edit buffers and global block equal the
// model's; the computer-only banks are untouched; every stored byte is 7-bit; every element's
// name and category match its data; each valid bank or global dump was counted once; the list
// shows every row's stored name and category; no receive is left active.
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

#include "app/MainForm.h"
#include "midi/MidiInCallback.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MidiPortDouble.h"
#include "tools/sim/SimInstrument.h"

using ravadesim::SimInstrument;
using tolvar_fuzz::Bytes;
using tolvar_fuzz::Check;
using SimType = ravadesim::Type;

namespace {

constexpr std::size_t MaxMessages = 48;

MidiInDouble* in = nullptr;
TForm1* form = nullptr;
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

std::vector<MidiMsg> ComputerOnlyBanks() {
    std::vector<MidiMsg> out;
    for (int i = 300; i < SoundCount; ++i) out.push_back(Sounds[i].Data());
    for (int i = 100; i < MultiCount; ++i) out.push_back(Multis[i].Data());
    for (int i = 20; i < DrumMapCount; ++i) out.push_back(DrumMaps[i].Data());
    return out;
}

bool ProcessEventsUntilDrained() {
    QElapsedTimer timer;
    timer.start();
    while (PendingMidiMessages() != 0) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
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
    auto inPort = std::make_unique<MidiInDouble>();
    in = inPort.get();
    midiIn = std::move(inPort);
    midiOut = std::make_unique<MidiOutDouble>();
    form = new TForm1;
    form->show();
    form->FormActivate();
    Child<QAbstractButton>("BtnConnect")->click();
    Check(midiIn->isPortOpen() && midiOut->isPortOpen(), "the ports did not open");
    programPage = Child<QTabWidget>("ProgramPage");
    bankTab = Child<QTabBar>("PatchBankTab");
    list = Child<QTreeWidget>("lvPrograms");
    sim = new SimInstrument;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned char device = data[0] & 0x7F;
    const int page = data[1] % 3;
    const int tab = (data[1] / 3) % 4;
    if (programPage->currentIndex() != page) programPage->setCurrentIndex(page);
    if (tab < bankTab->count() && bankTab->currentIndex() != tab) bankTab->setCurrentIndex(tab);
    const std::vector<MidiMsg> messages = Messages(data + 2, size - 2, device);

    // The model starts from the editor's state.
    DeviceId = device;
    sim->SetDevice(device);
    ForEachInstrumentSlot(
        [](SimType type, int slot) { ModelSlot(type, slot) = EditorSlot(type, slot).Data(); });
    sim->Global().assign(GlobalParams, GlobalParams + GlobalParamsSize);
    sim->ResetStats();
    const std::vector<MidiMsg> computerOnly = ComputerOnlyBanks();
    ResetMidiInState();

    in->deliverAll(messages);
    Check(in->waitDelivered(std::chrono::seconds(10)), "the port double did not deliver");
    Check(ProcessEventsUntilDrained(), "the handler did not take every message");
    for (const MidiMsg& msg : messages) sim->Receive(msg);

    ForEachInstrumentSlot([](SimType type, int slot) {
        Check(EditorSlot(type, slot).Data() == ModelSlot(type, slot),
              "a program differs from what the dumps allow");
    });
    Check(std::memcmp(GlobalParams, sim->Global().data(), GlobalParamsSize) == 0,
          "the global block differs from what the dumps allow");
    Check(ComputerOnlyBanks() == computerOnly, "a computer-only program changed");
    for (int i = 0; i < SoundCount; ++i) CheckElement(Sounds[i]);
    for (int i = 0; i < MultiCount; ++i) CheckElement(Multis[i]);
    for (int i = 0; i < DrumMapCount; ++i) CheckElement(DrumMaps[i]);
    CheckElement(form->EditSound);
    CheckElement(form->EditMulti);
    CheckElement(form->EditDrums);

    const auto& stats = sim->Stats();
    Check(BulkReceiveState::Received == stats.stored - stats.storedEdit,
          "valid bank and global dumps were not counted once each");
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
    Bytes stray{device, 1};
    framed(stray, {0xF8});
    framed(stray, {0x90, 60, 100});
    framed(stray, {0xF0, 0x3E, 0x10, device, 0x11, 0x00, 100, 0xF7});
    seeds.Add(stray);
}
