// The simulated instrument's logic, without any MIDI transport.
#include <gtest/gtest.h>

#include <set>

#include "tools/sim/SimInstrument.h"

using namespace ravadesim;

namespace {

// Checks frame, length and checksum of a program dump and returns its data.
void ExpectProgramDump(const Bytes& dump, unsigned char device, Type type, unsigned char bank,
                       unsigned char number, const Bytes& data) {
    // Sound carries 383 data bytes and the others 384, plus 7 header bytes, checksum and 0xF7: 7 +
    // 383 + 2 = 392 and 7 + 384 + 2 = 393.
    const std::size_t length = type == Type::Sound ? 392u : 393u;
    ASSERT_EQ(dump.size(), length);
    // The header ends with the dump id for the type at index 4, then bank and number at indices 5
    // and 6.
    EXPECT_EQ(Bytes(dump.begin(), dump.begin() + 7),
              (Bytes{0xF0, 0x3E, 0x10, device, DumpId(type), bank, number}));
    // The checksum covers index 4 (the dump id) up to but not including the checksum byte, and
    // keeps the sum mod 128.
    unsigned sum = 0;
    for (std::size_t i = 4; i < length - 2; ++i) sum += dump[i];
    EXPECT_EQ(dump[length - 2], sum % 128);
    EXPECT_EQ(dump.back(), 0xF7);
    // The data lies between the 7-byte header and the last two bytes.
    EXPECT_EQ(Bytes(dump.begin() + 7, dump.end() - 2), data);
}

// Checks the half-open range [from, to) for any byte with bit 7 set.
bool AllSevenBit(const Bytes& bytes, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (bytes[i] & 0x80) return false;
    }
    return true;
}

struct SingleCase {
    Type type;
    unsigned char bank, number;
    int slot;  // -1 edit buffer
};

// gtest calls this to print a parameter in failure messages.
void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << TypeName(c.type) << " bank " << int(c.bank) << " number " << int(c.number);
}

class SimSingleRequest : public ::testing::TestWithParam<SingleCase> {};

}  // namespace

TEST_P(SimSingleRequest, AnswersOneDumpOfTheSlotAsked) {
    const SingleCase c = GetParam();
    SimInstrument sim(3);
    // The request is addressed to the same device 3 the instrument was built with, so it is
    // answered.
    const auto out = sim.Receive(ProgramRequest(3, c.type, c.bank, c.number));
    ASSERT_EQ(out.size(), 1u);
    // Each slot starts with InitialProgram for its slot index, so the dump shows which slot was
    // read.
    ExpectProgramDump(out[0], 3, c.type, c.bank, c.number, InitialProgram(c.type, c.slot));
    EXPECT_EQ(sim.Stats().requests, 1);
    EXPECT_EQ(sim.Stats().answers, 1);
}

// Covers first and last slots of each type and each edit buffer (bank 0x20, slot -1); for sound,
// bank 1 number 5 is slot 105 and bank 2 number 99 is slot 299.
INSTANTIATE_TEST_SUITE_P(
    Slots, SimSingleRequest,
    ::testing::Values(SingleCase{Type::Sound, 0, 0, 0}, SingleCase{Type::Sound, 1, 5, 105},
                      SingleCase{Type::Sound, 2, 99, 299}, SingleCase{Type::Sound, 0x20, 0, -1},
                      SingleCase{Type::Multi, 0, 0, 0}, SingleCase{Type::Multi, 0, 99, 99},
                      SingleCase{Type::Multi, 0x20, 0, -1}, SingleCase{Type::Drums, 0, 7, 7},
                      SingleCase{Type::Drums, 0, 19, 19}, SingleCase{Type::Drums, 0x20, 0, -1}),
    [](const ::testing::TestParamInfo<SingleCase>& info) {
        // gtest requires generated test names to be unique and made of letters, digits and
        // underscores.
        return std::string(TypeName(info.param.type)) + "_" +
               SlotLabel(info.param.type, info.param.slot);
    });

TEST(SimInstrument, AnswersABankRequestWithEveryProgramInSlotOrder) {
    for (Type type : {Type::Sound, Type::Multi, Type::Drums}) {
        SCOPED_TRACE(TypeName(type));
        SimInstrument sim(0);
        // kBankAll as bank asks for every program of the type, answered with one dump per slot.
        const auto out = sim.Receive(ProgramRequest(0, type, kBankAll, 0));
        ASSERT_EQ(out.size(), static_cast<std::size_t>(ProgramCount(type)));
        for (int slot = 0; slot < ProgramCount(type); ++slot) {
            // Slot to address: bank is slot / BankSize and number slot % BankSize, so with the
            // sound mapping above slot 105 becomes bank 1, number 5.
            ExpectProgramDump(out[static_cast<std::size_t>(slot)], 0, type,
                              static_cast<unsigned char>(slot / BankSize(type)),
                              static_cast<unsigned char>(slot % BankSize(type)),
                              InitialProgram(type, slot));
        }
    }
}

TEST(SimInstrument, AnswersTheGlobalRequestWithTheGlobalBlock) {
    SimInstrument sim(0x7F);
    const auto out = sim.Receive(GlobalRequest(0x7F));
    ASSERT_EQ(out.size(), 1u);
    const Bytes& dump = out[0];
    // 207 = 5 header bytes (no bank or number) + 200 data + checksum + 0xF7.
    ASSERT_EQ(dump.size(), 207u);
    EXPECT_EQ(Bytes(dump.begin(), dump.begin() + 5), (Bytes{0xF0, 0x3E, 0x10, 0x7F, 0x14}));
    EXPECT_EQ(Bytes(dump.begin() + 5, dump.begin() + 205), InitialGlobal());
    // The checksum range starts at index 4 as for program dumps and ends just before the checksum
    // byte.
    EXPECT_EQ(dump[205], Checksum(dump, 4, 205));
    EXPECT_EQ(dump[206], 0xF7);
}

TEST(SimInstrument, AnswersAGetAllSequenceInTheOrderAsked) {
    SimInstrument sim(0);
    std::vector<Bytes> out;
    for (const Bytes& request : {GlobalRequest(0), ProgramRequest(0, Type::Sound, kBankAll, 0),
                                 ProgramRequest(0, Type::Multi, kBankAll, 0),
                                 ProgramRequest(0, Type::Drums, kBankAll, 0)}) {
        for (auto& m : sim.Receive(request)) out.push_back(m);
    }
    // 421 = 1 global + 300 sound + 100 multi + 20 drums, answered in request order.
    ASSERT_EQ(out.size(), 421u);
    EXPECT_EQ(out[0][4], 0x14);
    EXPECT_EQ(out[1][4], 0x10);
    // Index 300 is the last sound dump, 301 the first multi and 401 the first drums; the last,
    // 420, is drums number 19.
    EXPECT_EQ(out[300][4], 0x10);
    EXPECT_EQ(out[301][4], 0x11);
    EXPECT_EQ(out[401][4], 0x12);
    EXPECT_EQ(out[420][6], 19);
}

TEST(SimInstrument, IgnoresRequestsForAnotherDeviceAndForeignMessages) {
    // Five messages not for this instrument: requests for devices 0 and 6, a three-byte non-SysEx
    // message, a SysEx whose second byte differs, and an empty one; all count as foreign, none as
    // requests.
    SimInstrument sim(5);
    EXPECT_TRUE(sim.Receive(GlobalRequest(0)).empty());
    EXPECT_TRUE(sim.Receive(ProgramRequest(6, Type::Sound, 0x20, 0)).empty());
    EXPECT_TRUE(sim.Receive({0x90, 0x3C, 0x40}).empty());
    EXPECT_TRUE(sim.Receive({0xF0, 0x41, 0x10, 0x05, 0x04, 0xF7}).empty());
    EXPECT_TRUE(sim.Receive({}).empty());
    EXPECT_EQ(sim.Stats().foreign, 5);
    EXPECT_EQ(sim.Stats().requests, 0);

    const auto out = sim.Receive(GlobalRequest(5));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][3], 5);

    // After SetDevice only the new id is answered.
    sim.SetDevice(9);
    EXPECT_TRUE(sim.Receive(GlobalRequest(5)).empty());
    EXPECT_EQ(sim.Receive(ProgramRequest(9, Type::Multi, 0, 1)).at(0)[3], 9);
}

TEST(SimInstrument, RejectsRequestsThatNameNoProgram) {
    // Each of these is addressed to the right device yet names no slot or is malformed, so it
    // counts as rejected rather than foreign.
    const Bytes bad[] = {
        ProgramRequest(0, Type::Sound, 3, 0),
        ProgramRequest(0, Type::Sound, 0, 100),
        ProgramRequest(0, Type::Multi, 1, 0),
        ProgramRequest(0, Type::Multi, 0, 100),
        ProgramRequest(0, Type::Drums, 0, 20),
        ProgramRequest(0, Type::Drums, 0x20, 1),
        {0xF0, 0x3E, 0x10, 0x00, 0x00, 0x00, 0xF7},        // too short
        {0xF0, 0x3E, 0x10, 0x00, 0x04, 0x00, 0xF7},        // global request too long
        {0xF0, 0x3E, 0x10, 0x00, 0x03, 0x00, 0x00, 0xF7},  // unknown id
        {0xF0, 0x3E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00},  // no end byte
    };
    SimInstrument sim(0);
    for (const Bytes& msg : bad) EXPECT_TRUE(sim.Receive(msg).empty()) << msg.size();
    // All ten entries must count as rejected, so none may be taken for foreign.
    EXPECT_EQ(sim.Stats().rejected, static_cast<long>(std::size(bad)));
    EXPECT_EQ(sim.Stats().answers, 0);
}

TEST(SimInstrument, StoresValidDumpsWhereTheyAreAddressed) {
    SimInstrument sim(2);
    // Distinct fill values per target make any misplaced store visible.
    const Bytes sound(383, 0x11), multi(384, 0x22), drums(384, 0x33), edit(383, 0x44),
        global(200, 0x55);
    EXPECT_TRUE(sim.Receive(ProgramDump(2, Type::Sound, 2, 42, sound)).empty());
    sim.Receive(ProgramDump(2, Type::Multi, 0, 99, multi));
    sim.Receive(ProgramDump(2, Type::Drums, 0, 19, drums));
    sim.Receive(ProgramDump(2, Type::Sound, 0x20, 0, edit));
    sim.Receive(GlobalDump(2, global));
    // stored counts all five; storedEdit and storedGlobal count the edit-buffer and global ones
    // among them.
    EXPECT_EQ(sim.Stats().stored, 5);
    EXPECT_EQ(sim.Stats().storedEdit, 1);
    EXPECT_EQ(sim.Stats().storedGlobal, 1);
    EXPECT_EQ(sim.Stats().rejected, 0);

    // What was stored is what the instrument answers with afterwards.
    ExpectProgramDump(sim.Receive(ProgramRequest(2, Type::Sound, 2, 42)).at(0), 2, Type::Sound, 2,
                      42, sound);
    ExpectProgramDump(sim.Receive(ProgramRequest(2, Type::Multi, 0, 99)).at(0), 2, Type::Multi, 0,
                      99, multi);
    ExpectProgramDump(sim.Receive(ProgramRequest(2, Type::Drums, 0, 19)).at(0), 2, Type::Drums, 0,
                      19, drums);
    ExpectProgramDump(sim.Receive(ProgramRequest(2, Type::Sound, 0x20, 0)).at(0), 2, Type::Sound,
                      0x20, 0, edit);
    EXPECT_EQ(sim.Global(), global);
    // Neighbours are untouched.
    EXPECT_EQ(*sim.Program(Type::Sound, 2, 41), InitialProgram(Type::Sound, 241));
    EXPECT_EQ(*sim.Program(Type::Multi, 0x20, 0), InitialProgram(Type::Multi, -1));
}

TEST(SimInstrument, RejectsDamagedOrMisaddressedDumpsAndKeepsItsMemory) {
    // The base is one valid sound dump for bank 1 number 1; each entry below breaks exactly one
    // thing.
    const Bytes data(383, 0x01);
    const Bytes good = ProgramDump(0, Type::Sound, 1, 1, data);
    std::vector<Bytes> bad;
    for (Damage d : {Damage::Checksum, Damage::Length, Damage::NoEnd, Damage::HighBit}) {
        Bytes m = good;
        ApplyDamage(d, m);
        bad.push_back(m);
    }
    // An extra data byte at index 8 with a checksum recomputed over the longer message leaves only
    // the length wrong.
    Bytes longer = good;
    longer.insert(longer.begin() + 8, 0x00);
    longer[longer.size() - 2] = Checksum(longer, 4, longer.size() - 2);
    bad.push_back(longer);
    bad.push_back(ProgramDump(0, Type::Sound, 3, 0, data));          // no bank 3
    bad.push_back(ProgramDump(0, Type::Sound, kBankAll, 0, data));   // not a slot
    bad.push_back(ProgramDump(0, Type::Sound, kBankEdit, 1, data));  // edit buffer is number 0
    bad.push_back(ProgramDump(0, Type::Drums, 0, 20, Bytes(384, 1)));
    // A sound dump carrying 384 data bytes, the size multis use.
    bad.push_back(ProgramDump(0, Type::Sound, 0, 0, Bytes(384, 1)));  // multi-sized sound
    bad.push_back(GlobalDump(0, Bytes(199, 1)));

    SimInstrument sim(0);
    for (const Bytes& msg : bad) EXPECT_TRUE(sim.Receive(msg).empty());
    // Every entry, the four damage kinds included, must be rejected rather than stored.
    EXPECT_EQ(sim.Stats().rejected, static_cast<long>(bad.size()));
    EXPECT_EQ(sim.Stats().stored, 0);
    // Slot 101 is bank 1 number 1, the target of the damaged dumps; slot 0 and the edit buffer are
    // checked too because misaddressed entries name them.
    EXPECT_EQ(*sim.Program(Type::Sound, 1, 1), InitialProgram(Type::Sound, 101));
    EXPECT_EQ(*sim.Program(Type::Sound, 0, 0), InitialProgram(Type::Sound, 0));
    EXPECT_EQ(*sim.Program(Type::Sound, 0x20, 0), InitialProgram(Type::Sound, -1));
    EXPECT_EQ(sim.Global(), InitialGlobal());

    // Another device's dump is not ours to store.
    sim.Receive(ProgramDump(1, Type::Sound, 1, 1, data));
    // A device 1 dump sent to a device 0 instrument counts as foreign, not rejected.
    EXPECT_EQ(sim.Stats().foreign, 1);
    EXPECT_EQ(*sim.Program(Type::Sound, 1, 1), InitialProgram(Type::Sound, 101));
}

TEST(SimInstrument, InitialContentsAreSevenBitDistinctAndNamedBySlot) {
    for (Type type : {Type::Sound, Type::Multi, Type::Drums}) {
        std::set<Bytes> seen;
        // Slots run from -1, the edit buffer, to the last program.
        for (int slot = -1; slot < ProgramCount(type); ++slot) {
            const Bytes data = InitialProgram(type, slot);
            ASSERT_EQ(data.size(), static_cast<std::size_t>(DataSize(type)));
            EXPECT_TRUE(AllSevenBit(data, 0, data.size()));
            // A set of every slot's data proves no two slots share contents; the repeated call
            // below shows InitialProgram gives the same bytes each time.
            EXPECT_TRUE(seen.insert(data).second) << slot;
            EXPECT_EQ(data, InitialProgram(type, slot));
        }
    }
    // Names number from 1: sound slot 105 shows as B006, multi slot 99 as M100, drums slot 0 as
    // D001, and the edit buffer as EDIT, padded to 16 characters.
    EXPECT_EQ(ProgramName(Type::Sound, InitialProgram(Type::Sound, 105)), "Sim Snd B006    ");
    EXPECT_EQ(ProgramName(Type::Multi, InitialProgram(Type::Multi, 99)), "Sim Mul M100    ");
    EXPECT_EQ(ProgramName(Type::Drums, InitialProgram(Type::Drums, 0)), "Sim Drm D001    ");
    EXPECT_EQ(ProgramName(Type::Drums, InitialProgram(Type::Drums, -1)), "Sim Drm EDIT    ");
    const Bytes sound = InitialProgram(Type::Sound, 0);
    // The last four of the 383 sound data bytes, 379 to 382, hold "Sim ".
    EXPECT_EQ(std::string(sound.begin() + 379, sound.end()), "Sim ");
    const Bytes global = InitialGlobal();
    EXPECT_TRUE(AllSevenBit(global, 0, global.size()));
}

TEST(SimInstrument, ChecksumKeepsOnlyTheLowSevenBits) {
    // Edit-buffer sound with zero data: 0x10 + 0x20 + 0 = 0x30 at index 390.
    EXPECT_EQ(ProgramDump(0, Type::Sound, 0x20, 0, Bytes(383, 0))[390], 0x30);
    Bytes data(383, 0);
    data[0] = 0x70;
    // 0x10 + 0 + 0 + 0x70 = 0x80, and 0x80 mod 128 is 0.
    EXPECT_EQ(ProgramDump(0, Type::Sound, 0, 0, data)[390], 0x00);
}

TEST(SimInstrument, WithholdLeavesOutTheChosenAnswerDumps) {
    SimInstrument sim(0);
    // FaultPlan{0, -1} starts at the first answer and never runs out.
    sim.Withhold() = FaultPlan{0, -1};
    EXPECT_TRUE(sim.Receive(GlobalRequest(0)).empty());
    EXPECT_TRUE(sim.Receive(ProgramRequest(0, Type::Drums, kBankAll, 0)).empty());
    // 21 = 1 global + 20 drums; the requests still count though nothing is answered.
    EXPECT_EQ(sim.Stats().withheld, 21);
    EXPECT_EQ(sim.Stats().requests, 2);

    // Skips 5 answer dumps, then withholds 2, numbers 5 and 6, after which the plan is spent.
    sim.Withhold() = FaultPlan{5, 2};
    const auto out = sim.Receive(ProgramRequest(0, Type::Drums, kBankAll, 0));
    ASSERT_EQ(out.size(), 18u);
    EXPECT_EQ(out[4][6], 4);
    EXPECT_EQ(out[5][6], 7);  // numbers 5 and 6 left out
    EXPECT_FALSE(sim.Withhold().Active());
    EXPECT_EQ(sim.Receive(GlobalRequest(0)).size(), 1u);

    // Dumps sent on the instrument's own account are never withheld.
    sim.Withhold() = FaultPlan{0, -1};
    // All 100 multis go out despite a plan that withholds everything.
    EXPECT_EQ(sim.Unsolicited(Type::Multi, kBankAll, 0).size(), 100u);
}

TEST(SimInstrument, DamagesTheChosenDumpsOnly) {
    SimInstrument sim(0);
    // {1, 1} spares one dump and damages one, so only index 1 gets a bad checksum.
    sim.SetDamage(Damage::Checksum, FaultPlan{1, 1});
    const auto out = sim.Receive(ProgramRequest(0, Type::Drums, kBankAll, 0));
    ASSERT_EQ(out.size(), 20u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // For drums the checksum sits at 391, just before the 0xF7 at 392.
        const bool valid = out[i][391] == Checksum(out[i], 4, 391);
        EXPECT_EQ(valid, i != 1) << i;
    }
    EXPECT_EQ(sim.Stats().damaged, 1);

    sim.SetDamage(Damage::Device, FaultPlan{0, -1});
    // Device damage applies to unsolicited dumps too, moving the device byte from 0 to 1.
    for (const auto& m : sim.UnsolicitedGlobal()) EXPECT_EQ(m[3], 1);
    for (const auto& m : sim.Unsolicited(Type::Sound, 0x20, 0)) EXPECT_EQ(m[3], 1);
    sim.SetDamage(Damage::None, FaultPlan{0, -1});
    // Damage::None brings back the real device id.
    EXPECT_EQ(sim.UnsolicitedGlobal().at(0)[3], 0);
}

TEST(SimInstrument, EachKindOfDamageBreaksWhatItNames) {
    const Bytes sound = ProgramDump(4, Type::Sound, 1, 2, InitialProgram(Type::Sound, 102));
    const Bytes global = GlobalDump(4, InitialGlobal());
    for (const Bytes& good : {sound, global}) {
        const std::size_t n = good.size();
        // Global dumps carry id 0x14 and have data from index 5; program dumps start data at 7.
        const std::size_t first = good[4] == 0x14 ? 5 : 7;

        Bytes m = good;
        ApplyDamage(Damage::Checksum, m);
        EXPECT_EQ(m.size(), n);
        EXPECT_NE(m[n - 2], Checksum(m, 4, n - 2));
        // The spoiled checksum stays a 7-bit value, so only its value is wrong.
        EXPECT_LT(m[n - 2], 0x80);

        m = good;
        ApplyDamage(Damage::Length, m);
        ASSERT_EQ(m.size(), n - 1);
        // Length damage drops one byte and recomputes the checksum so the shorter message is
        // otherwise well formed; the bytes before it match the original.
        EXPECT_EQ(m[n - 3], Checksum(m, 4, n - 3));
        EXPECT_EQ(m.back(), 0xF7);
        EXPECT_TRUE(std::equal(m.begin(), m.end() - 2, good.begin()));

        m = good;
        ApplyDamage(Damage::NoEnd, m);
        // NoEnd removes only the closing 0xF7.
        EXPECT_EQ(m, Bytes(good.begin(), good.end() - 1));

        m = good;
        ApplyDamage(Damage::HighBit, m);
        // The first data byte keeps its low six bits and gains bit 7; the checksum is recomputed
        // so only the high bit is wrong.
        EXPECT_EQ(m[first], 0x80 | (good[first] & 0x3F));
        EXPECT_EQ(m[n - 2], Checksum(m, 4, n - 2));
        EXPECT_EQ(m.back(), 0xF7);

        m = good;
        ApplyDamage(Damage::Device, m);
        // The device byte goes from 4 to 5 while everything from index 4 on stays the same.
        EXPECT_EQ(m[3], 5);
        EXPECT_EQ(Bytes(m.begin() + 4, m.end()), Bytes(good.begin() + 4, good.end()));
    }
}
