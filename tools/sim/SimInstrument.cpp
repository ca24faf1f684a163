/*
 * Simulates an instrument that talks in system-exclusive messages. It keeps sound, multi and
 * drum-map programs in banks, one edit buffer per type and a global block; it answers requests
 * with dumps, stores received dumps and counts each message. Every message opens with start,
 * manufacturer, model and device bytes and has an id at byte 4. Program messages add bank and
 * number, and dumps end with a 7-bit checksum over the bytes from 4 on, then the end byte. Answers
 * pass the withhold plan, and outgoing dumps pass Finish, where the damage plan may spoil them.
 */
#include "tools/sim/SimInstrument.h"

#include <cstdint>
#include <cstdio>

namespace ravadesim {

int DataSize(Type type) {
    return type == Type::Sound ? 383 : 384;
}
int ProgramCount(Type type) {
    return type == Type::Sound ? 300 : type == Type::Multi ? 100 : 20;
}
// Bank size times bank count gives ProgramCount: 3×100 sounds, 1×100 multis and 1×20 drum maps.
int BankSize(Type type) {
    return type == Type::Drums ? 20 : 100;
}
int BankCount(Type type) {
    return type == Type::Sound ? 3 : 1;
}
// Receive relies on these ids: requests carry the type's value 0x00–0x02 and dumps carry
// 0x10–0x12. StoreDump turns a dump id back into a type by subtracting 0x10.
unsigned char RequestId(Type type) {
    return static_cast<unsigned char>(type);
}
unsigned char DumpId(Type type) {
    return static_cast<unsigned char>(0x10 + static_cast<int>(type));
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Sound:
            return "sound";
        case Type::Multi:
            return "multi";
        case Type::Drums:
            return "drums";
    }
    return "";
}

// Gives where the program's name starts in its data; ProgramName and InitialProgram read and write
// kNameLength bytes from there.
int NameOffset(Type type) {
    switch (type) {
        case Type::Sound:
            return 363;
        case Type::Multi:
            return 16;
        case Type::Drums:
            return 368;
    }
    return 0;
}

// Sums msg[from, to), clipped to the message's end, and keeps the low seven bits: bytes 0x40 and
// 0x50 sum to 0x90 and give 0x10.
unsigned char Checksum(const Bytes& msg, std::size_t from, std::size_t to) {
    unsigned sum = 0;
    for (std::size_t i = from; i < to && i < msg.size(); ++i) sum += msg[i];
    return static_cast<unsigned char>(sum & 0x7F);
}

static Bytes Header(unsigned char device) {
    return {kSysExStart, kManufacturerId, kModelId, static_cast<unsigned char>(device & 0x7F)};
}

Bytes Dump(unsigned char device, const Bytes& body) {
    Bytes msg = Header(device);
    msg.insert(msg.end(), body.begin(), body.end());
    // The header is four bytes, so the checksum covers the id and body only. A sound dump has 4
    // header bytes, 3 for id, bank and number, and 383 data bytes, then checksum and end: 392
    // bytes in all.
    msg.push_back(Checksum(msg, 4, msg.size()));
    msg.push_back(kSysExEnd);
    return msg;
}

Bytes ProgramDump(unsigned char device, Type type, unsigned char bank, unsigned char number,
                  const Bytes& data) {
    Bytes body{DumpId(type), bank, number};
    body.insert(body.end(), data.begin(), data.end());
    return Dump(device, body);
}

Bytes GlobalDump(unsigned char device, const Bytes& data) {
    Bytes body{kGlobalDumpId};
    body.insert(body.end(), data.begin(), data.end());
    return Dump(device, body);
}

Bytes ProgramRequest(unsigned char device, Type type, unsigned char bank, unsigned char number) {
    Bytes msg = Header(device);
    // Eight bytes, the only program request length Receive accepts.
    msg.insert(msg.end(), {RequestId(type), bank, number, kSysExEnd});
    return msg;
}

Bytes GlobalRequest(unsigned char device) {
    Bytes msg = Header(device);
    msg.insert(msg.end(), {kGlobalRequestId, kSysExEnd});
    // Six bytes, the length Receive requires for a global request.
    return msg;
}

std::string SlotLabel(Type type, int slot) {
    // Edit buffers (slot -1) are labelled "EDIT". Sounds get a bank letter and a number from 001:
    // slot 0 gives "A001", slot 105 gives "B006" and slot 299 gives "C100". Multi slot 4 gives
    // "M005" and drum slot 19 gives "D020".
    if (slot < 0) return "EDIT";
    char text[8];
    if (type == Type::Sound) {
        std::snprintf(text, sizeof text, "%c%03d", 'A' + (slot / 100) % 26, slot % 100 + 1);
    } else {
        std::snprintf(text, sizeof text, "%c%03d", type == Type::Multi ? 'M' : 'D',
                      slot % 1000 + 1);
    }
    return text;
}

std::string ProgramName(Type type, const Bytes& data) {
    const std::size_t at = static_cast<std::size_t>(NameOffset(type));
    // Data too short for a name gives an empty name. Otherwise the bytes are taken as they stand,
    // padding included.
    if (data.size() < at + kNameLength) return {};
    return std::string(data.begin() + at, data.begin() + at + kNameLength);
}

// A small generator so that every slot gets its own bytes without depending on the library's
// random engines, whose sequences may differ between platforms.
static Bytes Pattern(std::uint32_t seed, int size) {
    // Runs an xorshift sequence; each byte keeps only the low seven bits of the state, so every
    // generated byte is a valid data byte.
    std::uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    Bytes bytes(static_cast<std::size_t>(size));
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x & 0x7F);
    }
    return bytes;
}

// Writes width bytes starting at at: the text is masked to seven bits, cut to width and padded
// with blanks. There is no bounds check, so at + width must fit within data.
static void PutText(Bytes& data, int at, const std::string& text, int width) {
    for (int i = 0; i < width; ++i) {
        data[static_cast<std::size_t>(at + i)] =
            i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i] & 0x7F) : ' ';
    }
}

Bytes InitialProgram(Type type, int slot) {
    // Seeds differ per type and slot: sound slot 0 gets 1001, multi slot 0 gets 2001, and the
    // sound edit buffer (slot -1) gets 1000. Indexing shortNames by the type relies on type values
    // 0–2.
    Bytes data = Pattern(static_cast<std::uint32_t>((static_cast<int>(type) + 1) * 1000 + slot + 1),
                         DataSize(type));
    static const char* const shortNames[] = {"Snd", "Mul", "Drm"};
    PutText(data, NameOffset(type),
            std::string("Sim ") + shortNames[static_cast<int>(type)] + " " + SlotLabel(type, slot),
            kNameLength);
    // Sounds also carry "Sim " in the four bytes from 379, ending exactly at the 383-byte data
    // size.
    if (type == Type::Sound) PutText(data, 379, "Sim", 4);
    return data;
}

Bytes InitialGlobal() {
    // Uses a fixed seed, so the global block is the same after every reset.
    return Pattern(99999, kGlobalBytes);
}

bool FaultPlan::Next() {
    // A count of 0 means off. after is used up first, one call per message; then each hit lowers a
    // positive count, while -1 hits forever. With after 1 and count 2, the calls return false,
    // true, true, false.
    if (count == 0) return false;
    if (after > 0) {
        --after;
        return false;
    }
    if (count > 0) --count;
    return true;
}

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::None:
            // "off" is the word the damage command uses to switch damage off.
            return "off";
        case Damage::Checksum:
            return "checksum";
        case Damage::Length:
            return "length";
        case Damage::NoEnd:
            return "noend";
        case Damage::HighBit:
            return "highbit";
        case Damage::Device:
            return "device";
    }
    return "";
}

void ApplyDamage(Damage damage, Bytes& dump) {
    // A message too short to carry an id and an address is left unchanged.
    if (dump.size() < 7) return;
    // Global dumps have data right after the id; program dumps have it after bank and number.
    const std::size_t firstData = dump[4] == kGlobalDumpId ? 5 : 7;
    switch (damage) {
        case Damage::None:
            break;
        case Damage::Checksum:
            // Raising the checksum by one, modulo 128, guarantees it no longer matches.
            dump[dump.size() - 2] = (dump[dump.size() - 2] + 1) & 0x7F;
            break;
        case Damage::Length:
            // One data byte short, with a checksum that fits what is left.
            dump.erase(dump.end() - 3);
            // The erase removed the last data byte, which sits just before the checksum and end.
            // The checksum is then recomputed, so only the length is wrong.
            dump[dump.size() - 2] = Checksum(dump, 4, dump.size() - 2);
            break;
        case Damage::NoEnd:
            // Drops the end byte, which Receive counts as a rejection.
            dump.pop_back();
            break;
        case Damage::HighBit:
            // Never F0 or F7, so that the frame itself stays intact.
            dump[firstData] = static_cast<unsigned char>(0x80 | (dump[firstData] & 0x3F));
            dump[dump.size() - 2] = Checksum(dump, 4, dump.size() - 2);
            break;
        case Damage::Device:
            // Moves the device byte up by one, modulo 128, so the receiver sees another device's
            // message.
            dump[3] = (dump[3] + 1) & 0x7F;
            break;
    }
}

// Memory is filled at once, so Program is usable right after construction.
SimInstrument::SimInstrument(unsigned char id) : device(id & 0x7F) {
    ResetMemory();
}

void SimInstrument::ResetMemory() {
    // Clearing and refilling replaces the vectors' storage, so pointers returned by Program must
    // not be kept across a reset.
    sounds.clear();
    multis.clear();
    drums.clear();
    for (int i = 0; i < ProgramCount(Type::Sound); ++i)
        sounds.push_back(InitialProgram(Type::Sound, i));
    for (int i = 0; i < ProgramCount(Type::Multi); ++i)
        multis.push_back(InitialProgram(Type::Multi, i));
    for (int i = 0; i < ProgramCount(Type::Drums); ++i)
        drums.push_back(InitialProgram(Type::Drums, i));
    editSound = InitialProgram(Type::Sound, -1);
    editMulti = InitialProgram(Type::Multi, -1);
    editDrums = InitialProgram(Type::Drums, -1);
    global = InitialGlobal();
}

Bytes* SimInstrument::Program(Type type, unsigned char bank, unsigned char number) {
    // Edit buffers accept only number 0.
    if (bank == kBankEdit) {
        if (number != 0) return nullptr;
        return type == Type::Sound ? &editSound : type == Type::Multi ? &editMulti : &editDrums;
    }
    if (bank >= BankCount(type) || number >= BankSize(type)) return nullptr;
    auto& programs = type == Type::Sound ? sounds : type == Type::Multi ? multis : drums;
    // Slots are numbered bank by bank: sound bank 1, number 5 is slot 105.
    return &programs[static_cast<std::size_t>(bank * BankSize(type) + number)];
}

void SimInstrument::SetDamage(Damage kind, FaultPlan plan) {
    damage = kind;
    // Switching damage off also drops the plan, so the next kind starts from the plan given with
    // it.
    damagePlan = kind == Damage::None ? FaultPlan() : plan;
}

std::vector<Bytes> SimInstrument::Dumps(Type type, unsigned char bank, unsigned char number) {
    std::vector<Bytes> dumps;
    // "all" lists every slot bank by bank, without the edit buffers. An invalid single address
    // gives no dump, which Receive counts as rejected.
    if (bank == kBankAll) {
        for (int b = 0; b < BankCount(type); ++b) {
            for (int n = 0; n < BankSize(type); ++n) {
                const auto bb = static_cast<unsigned char>(b);
                const auto nn = static_cast<unsigned char>(n);
                dumps.push_back(ProgramDump(device, type, bb, nn, *Program(type, bb, nn)));
            }
        }
    } else if (const Bytes* data = Program(type, bank, number)) {
        dumps.push_back(ProgramDump(device, type, bank, number, *data));
    }
    return dumps;
}

Bytes SimInstrument::Finish(Bytes dump) {
    // The plan is only consulted, and counted down, while a damage kind is set.
    if (damage != Damage::None && damagePlan.Next()) {
        ApplyDamage(damage, dump);
        ++stats.damaged;
    }
    return dump;
}

std::vector<Bytes> SimInstrument::Answer(std::vector<Bytes> dumps) {
    std::vector<Bytes> out;
    for (auto& dump : dumps) {
        // Withhold decides per dump, so for "all" a plan can drop some of a bank's dumps and
        // answer the rest.
        if (withhold.Next()) {
            ++stats.withheld;
            continue;
        }
        ++stats.answers;
        out.push_back(Finish(std::move(dump)));
    }
    return out;
}

std::vector<Bytes> SimInstrument::Unsolicited(Type type, unsigned char bank, unsigned char number) {
    std::vector<Bytes> out;
    // Unsolicited dumps skip the withhold plan but can still be damaged.
    for (auto& dump : Dumps(type, bank, number)) {
        ++stats.unsolicited;
        out.push_back(Finish(std::move(dump)));
    }
    return out;
}

std::vector<Bytes> SimInstrument::UnsolicitedGlobal() {
    ++stats.unsolicited;
    return {Finish(GlobalDump(device, global))};
}

bool SimInstrument::StoreDump(const Bytes& msg) {
    // Receive calls this only for dump ids, on messages of at least six bytes. The length check
    // comes before bank and number are read at bytes 5 and 6.
    const unsigned char id = msg[4];
    const bool isGlobal = id == kGlobalDumpId;
    const Type type = static_cast<Type>(id - 0x10);
    const std::size_t length = isGlobal              ? kGlobalDumpBytes
                               : type == Type::Sound ? kSoundDumpBytes
                                                     : kProgramDumpBytes;
    if (msg.size() != length) return false;
    // Every byte except the first and last must be a data byte, the checksum included.
    for (std::size_t i = 1; i + 1 < msg.size(); ++i) {
        if (msg[i] & 0x80) return false;
    }
    // The checksum runs from the id up to, but not including, the checksum itself, as Dump
    // computes it.
    if (Checksum(msg, 4, msg.size() - 2) != msg[msg.size() - 2]) return false;
    if (isGlobal) {
        global.assign(msg.begin() + 5, msg.end() - 2);
        ++stats.storedGlobal;
    } else {
        Bytes* slot = Program(type, msg[5], msg[6]);
        // An invalid bank or number rejects the whole dump.
        if (!slot) return false;
        slot->assign(msg.begin() + 7, msg.end() - 2);
        // Edit-buffer stores are counted in storedEdit as well as in stored.
        if (msg[5] == kBankEdit) ++stats.storedEdit;
    }
    ++stats.stored;
    return true;
}

std::vector<Bytes> SimInstrument::Receive(const Bytes& msg) {
    ++stats.in;
    // A message that is too short, has another header or is for another device counts as foreign
    // rather than rejected, and is never answered.
    if (msg.size() < 6 || msg[0] != kSysExStart || msg[1] != kManufacturerId ||
        msg[2] != kModelId || msg[3] != device) {
        ++stats.foreign;
        return {};
    }
    // A missing end byte, as with noend damage, counts as a rejection.
    if (msg.back() != kSysExEnd) {
        ++stats.rejected;
        return {};
    }
    const unsigned char id = msg[4];
    switch (id) {
        case 0x00:
        case 0x01:
        case 0x02: {
            const Type type = static_cast<Type>(id);
            std::vector<Bytes> dumps;
            // A program request must be exactly eight bytes. A wrong size or an address with no
            // slot leaves dumps empty.
            if (msg.size() == 8) dumps = Dumps(type, msg[5], msg[6]);
            if (dumps.empty()) {
                ++stats.rejected;
                return {};
            }
            ++stats.requests;
            // Counted as a request even if withhold drops every answer.
            return Answer(std::move(dumps));
        }
        case kGlobalRequestId:
            if (msg.size() != 6) break;
            ++stats.requests;
            return Answer({GlobalDump(device, global)});
        case 0x10:
        case 0x11:
        case 0x12:
        case kGlobalDumpId:
            // A stored dump gets no reply; a refused one falls through to rejected.
            if (StoreDump(msg)) return {};
            break;
        default:
            break;
    }
    // Unknown ids and wrong-size global requests end here.
    ++stats.rejected;
    return {};
}

}  // namespace ravadesim
