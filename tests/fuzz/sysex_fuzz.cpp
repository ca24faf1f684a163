// The SysEx checks and the global dump parser. Input: the device id (low 7 bits of the first
// byte), then one message as the MIDI input would deliver it.
//
// Invariants: IsValidSysEx and SysExChecksum agree with the frame rules modelled here; the
// parser takes exactly the valid 207-byte global dumps, 7-bit, and leaves the block alone
// otherwise; what it took goes out again as a valid dump that parses to the same block.
#include <cstring>
#include <memory>

#include "model/ravadEGlobal.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MidiPortDouble.h"
#include "tools/sim/SimInstrument.h"

using tolvar_fuzz::Bytes;
using tolvar_fuzz::Check;

namespace {

MidiOutDouble* out = nullptr;

unsigned char ModelChecksum(const Bytes& m) {
    if (m.size() < 7) return 0;
    unsigned sum = 0;
    for (std::size_t i = 4; i + 2 < m.size(); ++i) sum += m[i];
    return static_cast<unsigned char>(sum & 0x7F);
}

bool ModelValid(const Bytes& m, unsigned char device) {
    const unsigned char header[4] = {0xF0, 0x3E, 0x10, device};
    if (m.empty()) return false;
    for (std::size_t i = 0; i < 4 && i < m.size(); ++i)
        if (m[i] != header[i]) return false;
    if (m.back() != 0xF7) return false;
    return m.size() <= 6 || ModelChecksum(m) == m[m.size() - 2];
}

}  // namespace

void TolvarFuzzInit() {
    auto port = std::make_unique<MidiOutDouble>();
    port->openPort(0, "fuzz");
    out = port.get();
    midiOut = std::move(port);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned char device = data[0] & 0x7F;
    DeviceId = device;
    const Bytes msg(data + 1, data + size);

    const bool valid = ModelValid(msg, device);
    Check(IsValidSysEx(msg) == valid, "IsValidSysEx disagrees with the frame rules");
    Check(SysExChecksum(msg) == ModelChecksum(msg), "SysExChecksum is wrong");

    unsigned char before[GlobalParamsSize];
    std::memcpy(before, GlobalParams, sizeof before);
    const bool parsed = ParseGlobalDump(msg);
    Check(parsed == (valid && msg.size() == 207), "ParseGlobalDump took the wrong messages");
    if (!parsed) {
        Check(std::memcmp(before, GlobalParams, sizeof before) == 0,
              "a refused message changed the global block");
        return 0;
    }
    for (int i = 0; i < GlobalParamsSize; ++i)
        Check(GlobalParams[i] == (msg[5 + i] & 0x7F), "global block differs from the dump");

    out->clearSent();
    Check(SendGlobalDump() && out->sentCount() == 1, "the global dump was not sent");
    const Bytes sent = out->lastSent();
    Check(sent.size() == 207 && sent[4] == 0x14 && ModelValid(sent, device),
          "the sent global dump is not valid");
    for (std::size_t i = 1; i + 1 < sent.size(); ++i)
        Check(sent[i] < 0x80, "a sent byte above 127");
    unsigned char taken[GlobalParamsSize];
    std::memcpy(taken, GlobalParams, sizeof taken);
    Check(ParseGlobalDump(sent) && std::memcmp(taken, GlobalParams, sizeof taken) == 0,
          "the sent dump does not give the block back");
    return 0;
}

void TolvarFuzzSeeds(tolvar_fuzz::Seeds& seeds) {
    using namespace ravadesim;
    auto add = [&](unsigned char device, const Bytes& msg) {
        Bytes input{device};
        input.insert(input.end(), msg.begin(), msg.end());
        seeds.Add(input);
    };
    for (unsigned char device : {0, 5, 127}) {
        add(device, GlobalDump(device, InitialGlobal()));
        add(device, GlobalRequest(device));
        add(device, ProgramRequest(device, Type::Sound, 1, 42));
        add(device, ProgramDump(device, Type::Sound, 0, 3, InitialProgram(Type::Sound, 3)));
        add(device,
            ProgramDump(device, Type::Drums, kBankEdit, 0, InitialProgram(Type::Drums, -1)));
    }
    for (Damage damage :
         {Damage::Checksum, Damage::Length, Damage::NoEnd, Damage::HighBit, Damage::Device}) {
        Bytes dump = GlobalDump(0, InitialGlobal());
        ApplyDamage(damage, dump);
        add(0, dump);
    }
    add(0, {0xF0, 0x3E, 0x10, 0x00, 0xF7});
    add(0, {0xF7});
}
