#pragma once
// The simulated instrument's memory and message handling, free of any MIDI transport so that
// it can be tested on its own. Every message it builds is a complete system-exclusive message.

#include <cstddef>
#include <string>
#include <vector>

namespace ravadesim {

using Bytes = std::vector<unsigned char>;

enum class Type { Sound = 0, Multi = 1, Drums = 2 };

constexpr unsigned char kSysExStart = 0xF0;
constexpr unsigned char kSysExEnd = 0xF7;
constexpr unsigned char kManufacturerId = 0x3E;
constexpr unsigned char kModelId = 0x10;
constexpr unsigned char kGlobalRequestId = 0x04;
constexpr unsigned char kGlobalDumpId = 0x14;
constexpr unsigned char kBankAll = 0x10;
constexpr unsigned char kBankEdit = 0x20;

constexpr int kGlobalBytes = 200;
constexpr int kSoundDumpBytes = 392;
constexpr int kProgramDumpBytes = 393;  // multi and drum map
constexpr int kGlobalDumpBytes = 207;

int DataSize(Type type);      // 383 for sounds, 384 otherwise
int ProgramCount(Type type);  // 300, 100, 20
int BankSize(Type type);      // 100, 100, 20
int BankCount(Type type);     // 3, 1, 1
unsigned char RequestId(Type type);
unsigned char DumpId(Type type);
const char* TypeName(Type type);  // "sound", "multi", "drums"

// Low 7 bits of the sum of msg[from, to).
unsigned char Checksum(const Bytes& msg, std::size_t from, std::size_t to);

// A dump to or from device: header, body (message id first), checksum over the body, F7.
Bytes Dump(unsigned char device, const Bytes& body);
Bytes ProgramDump(unsigned char device, Type type, unsigned char bank, unsigned char number,
                  const Bytes& data);
Bytes GlobalDump(unsigned char device, const Bytes& data);
Bytes ProgramRequest(unsigned char device, Type type, unsigned char bank, unsigned char number);
Bytes GlobalRequest(unsigned char device);

// Contents the memory starts with, the same in every run and distinct for every slot; slot -1
// is the type's edit buffer. Names read "Sim <type> <label>", e.g. "Sim Snd B006".
Bytes InitialProgram(Type type, int slot);
Bytes InitialGlobal();
// "A001".."C100", "M001".."M100", "D001".."D020"; "EDIT" for slot -1.
std::string SlotLabel(Type type, int slot);
// Byte offset and width of the name inside a program's data.
int NameOffset(Type type);
constexpr int kNameLength = 16;
std::string ProgramName(Type type, const Bytes& data);

// Which of the coming dumps a fault hits: the first `after` dumps pass, then `count` dumps are
// hit (a negative count hits every one from then on).
struct FaultPlan {
    int after = 0;
    int count = 0;
    bool Next();
    bool Active() const { return count != 0; }
};

enum class Damage { None, Checksum, Length, NoEnd, HighBit, Device };
const char* DamageName(Damage damage);
// Applies one kind of damage to a complete dump (see README.md for what each one does).
void ApplyDamage(Damage damage, Bytes& dump);

struct SimStats {
    long in = 0;           // messages received, of every kind
    long requests = 0;     // well-formed requests for this device id
    long answers = 0;      // dumps queued as answers
    long withheld = 0;     // answer dumps left out on purpose
    long unsolicited = 0;  // dumps queued on a command
    long damaged = 0;      // dumps damaged on purpose
    long stored = 0;       // dumps received and stored (edit buffers and global included)
    long storedEdit = 0;   // of those, into an edit buffer
    long storedGlobal = 0;
    long rejected = 0;  // for this device id but malformed, bad checksum, bad address
    long foreign = 0;   // not this instrument's or another device id's
};

class SimInstrument {
public:
    explicit SimInstrument(unsigned char device = 0);

    unsigned char Device() const { return device; }
    void SetDevice(unsigned char id) { device = id & 0x7F; }

    // Initial contents back into every slot, edit buffer and the global block.
    void ResetMemory();

    // One incoming message: a request is answered with the returned dumps, in sending order;
    // a valid dump is stored. Everything else only counts.
    std::vector<Bytes> Receive(const Bytes& msg);

    // Dumps sent on the instrument's own account, addressed as a request would be (bank 0x10
    // all programs of the type, 0x20 the edit buffer); empty when the address names nothing.
    std::vector<Bytes> Unsolicited(Type type, unsigned char bank, unsigned char number);
    std::vector<Bytes> UnsolicitedGlobal();

    // The program an address names; nullptr for an address outside the memory.
    Bytes* Program(Type type, unsigned char bank, unsigned char number);
    Bytes& Global() { return global; }

    FaultPlan& Withhold() { return withhold; }
    void SetDamage(Damage kind, FaultPlan plan);
    Damage DamageKind() const { return damage; }
    const FaultPlan& DamagePlan() const { return damagePlan; }

    const SimStats& Stats() const { return stats; }
    void ResetStats() { stats = SimStats(); }

private:
    std::vector<Bytes> Dumps(Type type, unsigned char bank, unsigned char number);
    Bytes Finish(Bytes dump);
    std::vector<Bytes> Answer(std::vector<Bytes> dumps);
    bool StoreDump(const Bytes& msg);

    unsigned char device;
    std::vector<Bytes> sounds, multis, drums;
    Bytes editSound, editMulti, editDrums;
    Bytes global;
    FaultPlan withhold;
    Damage damage = Damage::None;
    FaultPlan damagePlan;
    SimStats stats;
};

}  // namespace ravadesim
