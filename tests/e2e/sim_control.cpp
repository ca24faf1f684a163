// The simulated instrument's command language.
#include <gtest/gtest.h>

#include "tools/sim/SimControl.h"

using namespace ravadesim;

namespace {

// Each test gets a fresh instrument answering device 0 and a command interpreter bound to it, so
// commands and direct calls on sim act on one shared state.
class SimControlTest : public ::testing::Test {
protected:
    SimInstrument sim{0};
    // Declared after sim, so it is constructed after the instrument it takes a reference to;
    // swapping the two members would hand it an unconstructed object.
    SimControl control{sim};

    CommandResult Run(const std::string& line) { return control.Execute(line); }
    // Drops the messages to send and the quit flag, for tests that only check the text answer.
    std::string Reply(const std::string& line) { return Run(line).reply; }
};

}  // namespace

TEST_F(SimControlTest, RejectsMalformedCommandsWithAnError) {
    for (const char* line : {"",
                             "bogus",
                             "device 128",
                             "device x",
                             "device 1 2",
                             "withhold",
                             "withhold maybe",
                             "withhold 2 after",
                             "withhold after 3",
                             "damage",
                             "damage fire",
                             "damage checksum twice",
                             "damage off once",
                             "send",
                             "send sound",
                             "send sound 3 0",
                             "send sound 0 100",
                             "send multi 100",
                             "send drums 20",
                             "send drums 0 1",
                             "send raw",
                             "send raw 0g",
                             "send raw f0f",
                             "get sound 0",
                             "get multi edit extra",
                             "get drums all",
                             "set global",
                             "set global 00",
                             "stats now"}) {
        // rfind with position 0 is a prefix test: the reply must begin with "error ", whatever
        // detail follows.
        EXPECT_EQ(Reply(line).rfind("error ", 0), 0u) << '"' << line << '"';
    }
    // None of the malformed device, withhold or damage lines may change the instrument as built:
    // device 0, no withhold plan, no damage.
    EXPECT_EQ(sim.Device(), 0);
    EXPECT_FALSE(sim.Withhold().Active());
    EXPECT_EQ(sim.DamageKind(), Damage::None);
}

TEST_F(SimControlTest, DeviceCommandSetsTheIdTheInstrumentAnswersTo) {
    EXPECT_EQ(Reply("device 17"), "ok");
    EXPECT_EQ(Reply("device"), "ok 17");
    // After "device 17" a request for device 0 goes unanswered while one for 17 gets exactly one
    // dump.
    EXPECT_TRUE(sim.Receive(GlobalRequest(0)).empty());
    EXPECT_EQ(sim.Receive(GlobalRequest(17)).size(), 1u);
}

TEST_F(SimControlTest, SendQueuesDumpsOfTheAddressedPrograms) {
    struct Case {
        const char* line;
        std::size_t count;
        unsigned char id, bank, number;  // of the first message
    } cases[] = {
        {"send sound 1 5", 1, 0x10, 1, 5},   {"send sound edit", 1, 0x10, 0x20, 0},
        {"send sound all", 300, 0x10, 0, 0}, {"send multi 42", 1, 0x11, 0, 42},
        {"send multi all", 100, 0x11, 0, 0}, {"send drums edit", 1, 0x12, 0x20, 0},
        {"send drums all", 20, 0x12, 0, 0},
    };
    // Bytes 4, 5 and 6 of each dump hold id, bank and number; the "all" forms start at bank 0
    // number 0 and the edit forms use bank 0x20 number 0, as the table shows.
    for (const Case& c : cases) {
        const CommandResult r = Run(c.line);
        EXPECT_EQ(r.reply, "ok " + std::to_string(c.count)) << c.line;
        ASSERT_EQ(r.send.size(), c.count) << c.line;
        EXPECT_EQ(r.send[0][4], c.id) << c.line;
        EXPECT_EQ(r.send[0][5], c.bank) << c.line;
        EXPECT_EQ(r.send[0][6], c.number) << c.line;
    }
    const CommandResult global = Run("send global");
    ASSERT_EQ(global.send.size(), 1u);
    EXPECT_EQ(global.send[0], GlobalDump(0, InitialGlobal()));
    // Hex digits are read in either case with spaces between bytes, and "send raw" puts the bytes
    // out as given; here they equal a global request to device 0.
    EXPECT_EQ(Run("send raw F0 3e 10 00 04 f7").send, std::vector<Bytes>{GlobalRequest(0)});
    // 425 = 1 + 1 + 300 + 1 + 100 + 1 + 20 from the seven table lines plus 1 for "send global";
    // the raw message is not counted.
    EXPECT_EQ(sim.Stats().unsolicited, 1 + 1 + 300 + 1 + 100 + 1 + 20 + 1);
}

TEST_F(SimControlTest, GetAndSetReachEverySlotKind) {
    // "sound 2 99" reads slot 299, bank times 100 plus number, and "edit" reads slot -1.
    EXPECT_EQ(Reply("get sound 2 99"), "ok " + ToHex(InitialProgram(Type::Sound, 299)));
    EXPECT_EQ(Reply("get multi edit"), "ok " + ToHex(InitialProgram(Type::Multi, -1)));
    EXPECT_EQ(Reply("get drums 19"), "ok " + ToHex(InitialProgram(Type::Drums, 19)));
    EXPECT_EQ(Reply("get global"), "ok " + ToHex(InitialGlobal()));

    // 383 bytes is the sound data size and 200 the global size; set replaces a slot's data as a
    // whole.
    const Bytes sound(383, 0x7F), global(200, 0x01);
    EXPECT_EQ(Reply("set sound 0 7 " + ToHex(sound)), "ok");
    EXPECT_EQ(Reply("set global " + ToHex(global)), "ok");
    EXPECT_EQ(*sim.Program(Type::Sound, 0, 7), sound);
    EXPECT_EQ(sim.Global(), global);
    // The stored data comes back framed by ProgramDump for device 0, bank 0, number 7.
    EXPECT_EQ(Run("send sound 0 7").send.at(0), ProgramDump(0, Type::Sound, 0, 7, sound));

    // Wrong size or a byte with bit 7 set is refused and changes nothing.
    EXPECT_EQ(Reply("set sound 0 8 " + ToHex(Bytes(384, 0))).rfind("error ", 0), 0u);
    // 384 bytes fits drums but every byte has bit 7 set, so it is refused on content rather than
    // size.
    EXPECT_EQ(Reply("set drums 3 " + ToHex(Bytes(384, 0x80))).rfind("error ", 0), 0u);
    EXPECT_EQ(*sim.Program(Type::Sound, 0, 8), InitialProgram(Type::Sound, 8));
    EXPECT_EQ(*sim.Program(Type::Drums, 0, 3), InitialProgram(Type::Drums, 3));
}

TEST_F(SimControlTest, WithholdAndDamageCommandsSetTheirPlans) {
    EXPECT_EQ(Reply("withhold on"), "ok");
    EXPECT_TRUE(sim.Receive(GlobalRequest(0)).empty());
    EXPECT_EQ(Reply("withhold off"), "ok");
    EXPECT_EQ(sim.Receive(GlobalRequest(0)).size(), 1u);
    EXPECT_EQ(Reply("withhold 3 after 10"), "ok");
    // Skips the first 10 answer dumps and withholds the next 3, so a 20-program drums bank yields
    // 17.
    EXPECT_EQ(sim.Receive(ProgramRequest(0, Type::Drums, kBankAll, 0)).size(), 17u);

    EXPECT_EQ(Reply("damage noend"), "ok");  // once by default
    EXPECT_EQ(sim.DamagePlan().count, 1);
    auto out = Run("send drums all").send;
    // The first dump lacks its closing 0xF7; with the count used up the second ends normally
    // again.
    EXPECT_NE(out[0].back(), 0xF7);
    EXPECT_EQ(out[1].back(), 0xF7);

    EXPECT_EQ(Reply("damage highbit always"), "ok");
    out = Run("send multi all").send;
    // With "always" every dump's byte 7, the first data byte, carries bit 7.
    for (const auto& m : out) EXPECT_TRUE(m[7] & 0x80);

    EXPECT_EQ(Reply("damage length 2 after 1"), "ok");
    out = Run("send drums all").send;
    // "after 1" spares dump 0, the next 2 lose one byte (393 to 392), and dump 3 is whole again.
    EXPECT_EQ(out[0].size(), 393u);
    EXPECT_EQ(out[1].size(), 392u);
    EXPECT_EQ(out[2].size(), 392u);
    EXPECT_EQ(out[3].size(), 393u);

    EXPECT_EQ(Reply("damage off"), "ok");
    EXPECT_EQ(sim.DamageKind(), Damage::None);
}

TEST_F(SimControlTest, StatsResetAndQuit) {
    sim.Receive(GlobalRequest(0));
    sim.Receive(GlobalDump(0, Bytes(200, 3)));
    sim.Receive(GlobalRequest(1));
    // Three messages in: the device 0 request is answered, the global dump is stored, and the
    // request for device 1 counts as foreign.
    EXPECT_EQ(Reply("stats"),
              "ok in=3 requests=1 answers=1 withheld=0 unsolicited=0 damaged=0 stored=1 "
              "stored_edit=0 stored_global=1 rejected=0 foreign=1");
    EXPECT_EQ(Reply("reset-stats"), "ok");
    // reset-stats clears the counters only; the stored global block survives.
    EXPECT_EQ(sim.Stats().in, 0);
    EXPECT_EQ(sim.Global(), Bytes(200, 3));

    Run("withhold on");
    Run("damage checksum always");
    // reset also restores the initial global block and clears the withhold and damage plans.
    EXPECT_EQ(Reply("reset"), "ok");
    EXPECT_EQ(sim.Global(), InitialGlobal());
    EXPECT_FALSE(sim.Withhold().Active());
    EXPECT_EQ(sim.DamageKind(), Damage::None);

    // Only "quit" sets the quit flag; "ping" answers without it.
    EXPECT_FALSE(Run("ping").quit);
    const CommandResult quit = Run("quit");
    EXPECT_EQ(quit.reply, "ok");
    EXPECT_TRUE(quit.quit);
}

TEST(SimHex, RoundTripsAndRejectsJunk) {
    Bytes b;
    EXPECT_TRUE(FromHex("00 7f80 FF", b));
    EXPECT_EQ(b, (Bytes{0x00, 0x7F, 0x80, 0xFF}));
    EXPECT_EQ(ToHex(b), "007f80ff");
    // Each byte needs two adjacent digits, so "0 0" fails, as do an odd digit count and non-hex
    // characters.
    EXPECT_FALSE(FromHex("0 0", b));
    EXPECT_FALSE(FromHex("abc", b));
    EXPECT_FALSE(FromHex("zz", b));
}
