// Requests, single sends, Get All, Set All, the range buttons and the sound test of the main
// window, against an instrument double that answers on its own thread.
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

#include "app/ProgramList.h"
#include "midi/ReceiveWatch.h"
#include "tests/midi/ExchangeFixture.h"
#include "tests/support/LateAnswerClock.h"
#include "tests/support/UserInput.h"

namespace {

using exchange_test::FakeInstrument;
using exchange_test::FormTest;
using exchange_test::GlobalDumpMsg;
using exchange_test::ProgramData;
using exchange_test::ProgramDump;

// Builds an 8-byte SysEx request with the kind id, bank and number in bytes 4 to 6. For example,
// Request(0x00, 0x01, 20) asks for sound index 120, which the range test calls B021. Bank 0x20
// asks for an edit buffer. A bank of 0x10 with number 0 is what Get All sends once for each kind.
MidiMsg Request(unsigned char id, unsigned char bank, unsigned char number) {
    return {0xF0, 0x3E, 0x10, 0x00, id, bank, number, 0xF7};
}
// The globals request has only the id 0x04 at byte 4, with no bank or number, so it is two bytes
// shorter than Request.
const MidiMsg GlobalRequest = {0xF0, 0x3E, 0x10, 0x00, 0x04, 0xF7};

// Bytes 4 to 6 of a dump: kind id, bank and number. Dumps carry ids 0x10 to 0x12 where requests
// carry 0x00 to 0x02, so the tests compare these three bytes with triples such as {0x10, 0x00,
// 0x00}.
MidiMsg Prefix(const MidiMsg& m) {
    return MidiMsg(m.begin() + 4, m.begin() + 7);
}
// Bytes from index 7 up to, but not including, the final two. This is the part the tests compare
// with a buffer's Data().
MidiMsg Payload(const MidiMsg& m) {
    return MidiMsg(m.begin() + 7, m.end() - 2);
}

class Transfers : public FormTest {
protected:
    // FillMemoryImage(0) gives every slot known contents: Sounds[i] holds ProgramData(0x10, i),
    // Multis[i] holds seed 500 + i and DrumMaps[i] holds seed 800 + i. For example, Multis[100]
    // holds seed 600. Sent messages are cleared after Connect so that each test sees only what it
    // causes itself.
    void SetUp() override {
        FormTest::SetUp();
        FillMemoryImage(0);
        Connect();
        ports.out().clearSent();
    }
    // SilenceMs is a static that ShortWaits lowers, so it is put back here before the next test
    // reads it.
    void TearDown() override {
        ReceiveWatch::SilenceMs = savedSilence;
        FormTest::TearDown();
    }
    void ShowPage(int page) {
        // FormActivate is called after the tab change so the form picks up which page is shown
        // before a transfer button is clicked.
        Named<QTabWidget>(*form, "ProgramPage")->setCurrentIndex(page);
        form->FormActivate();
    }
    QTimer* SetAllTimer() { return Named<QTimer>(*form, "Timer1"); }
    // One tick of the Set All timer, then the delivery of what it sent: the next step goes out
    // only once the one before was delivered.
    void Tick() {
        // Calls the timer's handler directly, with the timer as sender, instead of waiting for it
        // to fire.
        form->Timer1Timer(SetAllTimer());
        ASSERT_TRUE(WaitForDeliveries());
    }
    // Starts Set All with its timer stopped, so that the test drives it, and runs ticks ticks;
    // running restarts the timer after them, as if it went on by itself.
    void SetAllByHand(int ticks, bool running = false) {
        // The timer is stopped right after the click and before any event loop runs, so it never
        // fires on its own. Each Tick then sends exactly one step. 421 ticks covers the 420
        // program dumps and then the globals.
        Button("BtnSetAll")->click();
        SetAllTimer()->stop();
        for (int p = 0; p < ticks; ++p) Tick();
        if (running) SetAllTimer()->start();
    }
    // A shorter wait before a stalled receive acts, long enough that the instrument double's
    // answers always come first.
    void ShortWaits() {
        // QueryInterval also sets the Set All timer's interval, as the Set All test shows by
        // setting it to 1 and reading back an interval of 1.
        ReceiveWatch::SilenceMs = 500;
        QueryInterval = 20;
    }
    // Gets the sounds of instrument slots first..last into the PC slots from destination on,
    // from the sound page, as the user does.
    void GetSoundRange(int first, int last, int destination) {
        // The handler must be queued before the click because the dialog is modal. It runs inside
        // the dialog, picks the 0-based slot indexes, transfers, then cancels to close the dialog.
        ShowPage(0);
        ui.modals.handlers.push_back([=](QDialog& d) {
            Named<QComboBox>(d, "cbSrcFirst")->setCurrentIndex(first);
            Named<QComboBox>(d, "cbSrcLast")->setCurrentIndex(last);
            Named<QComboBox>(d, "cbDestFirst")->setCurrentIndex(destination);
            Named<QPushButton>(d, "BitBtnTransfer")->click();
            Named<QPushButton>(d, "BitBtnCancel")->click();
        });
        Button("BtnGetProgramRange")->click();
    }
    // Indexes 0 to 299 are banks A to C of 100 sounds each, and 300 onward is the PC-only bank. So
    // 5..8 is A006..A009, and 312 is t013, giving destinations t013..t016, which are
    // Sounds[312..315].
    void GetSoundsA006ToA009IntoT013() { GetSoundRange(5, 8, 312); }
    // What every sound slot of the PC memory holds.
    static std::vector<MidiMsg> SoundsHeld() {
        // A full snapshot, so that a test can show a late dump changed no slot at all by comparing
        // before and after.
        std::vector<MidiMsg> held;
        for (int i = 0; i < SoundCount; ++i) held.push_back(Sounds[i].Data());
        return held;
    }
    bool WaitForTheEnd() {
        // Gives a receive up to 20 s of event processing to end. This is long enough for the
        // shortened silence wait plus one round of repeated requests.
        return ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, 20000);
    }
    std::vector<QString> Boxes() const {
        std::vector<QString> texts;
        // Texts are taken in the order the boxes were shown, so one comparison checks both their
        // number and their wording.
        for (const auto& box : ui.boxes.shown) texts.push_back(box.text);
        return texts;
    }
    void ExpectAllTransferButtons(bool enabled) {
        // Covers the eight transfer buttons. BtnDisconnect, BtnConnect and the test buttons are
        // not included.
        for (const char* name :
             {"BtnGetEditBuffer", "BtnGetProgramRange", "BtnGetGlobals", "BtnGetAll",
              "BtnSetEditBuffer", "BtnSetGlobals", "BtnSetProgramRange", "BtnSetAll"})
            EXPECT_EQ(Button(name)->isEnabled(), enabled) << name;
    }

    // Initialised when the fixture is built, before SetUp and before any test can call ShortWaits,
    // so it holds the value the tests started with.
    int savedSilence = ReceiveWatch::SilenceMs;
};

// The number (byte 6) of a program dump, -1 for a global dump.
int DumpNumber(const MidiMsg& dump) {
    // Id 0x14 marks a global dump, as the Set Globals test checks at byte 4. Such a dump has no
    // number, so -1 keeps it below any program number in comparisons like >= 7.
    return dump[4] == 0x14 ? -1 : dump[6];
}
bool IsDump(const MidiMsg& dump, unsigned char id, int bank, int number) {
    // For a global dump, bank and number are ignored, so IsDump(m, 0x14, 0, 0) matches any global
    // dump.
    return dump[4] == id && (id == 0x14 || (dump[5] == bank && dump[6] == number));
}

TEST_F(Transfers, GetEditBufferAsksForTheShownPagesBufferAndStoresTheAnswer) {
    // Case i shows page i and expects request id i for bank 0x20, and an answer stored in that
    // page's edit buffer with dump id 0x10 + i.
    FakeInstrument instrument(ports);
    const struct {
        int page;
        unsigned char id;
        RavadEElement* buffer;
    } cases[] = {
        {0, 0x00, &form->EditSound}, {1, 0x01, &form->EditMulti}, {2, 0x02, &form->EditDrums}};
    for (const auto& c : cases) {
        ShowPage(c.page);
        ports.out().clearSent();
        Button("BtnGetEditBuffer")->click();
        // ASSERT rather than EXPECT, so that a wrong request stops the case before Settle waits
        // for an answer that would not match.
        ASSERT_EQ(ports.out().sent(), std::vector<MidiMsg>{Request(c.id, 0x20, 0x00)});
        Settle();
        EXPECT_EQ(c.buffer->Data(),
                  ProgramData(0x10 + c.id, FakeInstrument::EditSeed(0x10 + c.id)));
    }
    // Edit buffer gets are single transfers and do not count toward the bulk receive.
    EXPECT_EQ(BulkReceiveState::Received, 0);
}

TEST_F(Transfers, GetGlobalsAsksAndStores) {
    FakeInstrument instrument(ports);
    Button("BtnGetGlobals")->click();
    ASSERT_EQ(ports.out().sent(), std::vector<MidiMsg>{GlobalRequest});
    Settle();
    const MidiMsg expected = GlobalDumpMsg(FakeInstrument::GlobalSeed());
    // The global dump carries its parameters from byte 5 on, and exactly GlobalParamsSize bytes of
    // them are compared.
    EXPECT_TRUE(std::equal(GlobalParams, GlobalParams + GlobalParamsSize, expected.begin() + 5));
}

TEST_F(Transfers, GetAllFetchesTheWholeMemory) {
    FakeInstrument instrument(ports);
    // With answering off, the double stays silent, so the test can hand in the dumps itself and
    // look at the state between them.
    instrument.answering = false;
    form->ProgramsMoved = true;
    Button("BtnGetAll")->click();
    EXPECT_EQ(ports.out().sent(),
              (std::vector<MidiMsg>{GlobalRequest, Request(0x00, 0x10, 0x00),
                                    Request(0x01, 0x10, 0x00), Request(0x02, 0x10, 0x00)}));
    EXPECT_FALSE(form->ProgramsMoved);
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_EQ(BulkReceiveState::Kind, GetAll);
    // 421 is 1 global block plus 300 sounds, 100 multis and 20 drum maps. The PC-only slots are
    // not included.
    EXPECT_EQ(BulkReceiveState::Total, 421);
    EXPECT_EQ(Progress()->maximum(), 421);
    for (QPushButton* b :
         {Button("BtnGetEditBuffer"), Button("BtnGetProgramRange"), Button("BtnGetGlobals"),
          Button("BtnGetAll"), Button("BtnSetEditBuffer"), Button("BtnSetGlobals"),
          Button("BtnSetProgramRange"), Button("BtnSetAll")})
        EXPECT_FALSE(b->isEnabled());

    // A second Get All while the first runs does nothing.
    ports.out().clearSent();
    // Calls the handler directly because the button is disabled. This checks the guard inside the
    // handler, not just the button state.
    form->BtnGetAllClick(Button("BtnGetAll"));
    EXPECT_TRUE(ports.out().sent().empty());

    // The instrument's answer, all but the last dump.
    std::vector<MidiMsg> answer{GlobalDumpMsg(FakeInstrument::GlobalSeed())};
    // Sound s goes to bank s / 100 and number s % 100. For example, s = 250 gives bank 2, number
    // 50.
    for (int s = 0; s < 300; ++s)
        answer.push_back(ProgramDump(0x10, static_cast<unsigned char>(s / 100),
                                     static_cast<unsigned char>(s % 100),
                                     FakeInstrument::Seed(0x10, s)));
    for (int s = 0; s < 100; ++s)
        answer.push_back(
            ProgramDump(0x11, 0, static_cast<unsigned char>(s), FakeInstrument::Seed(0x11, s)));
    for (int s = 0; s < 20; ++s)
        answer.push_back(
            ProgramDump(0x12, 0, static_cast<unsigned char>(s), FakeInstrument::Seed(0x12, s)));
    ASSERT_EQ(answer.size(), 421u);
    // The last dump, drum map number 19, is held back to show that 420 of 421 leave the receive
    // active with its buttons still locked.
    const MidiMsg last = answer.back();
    answer.pop_back();
    Deliver(answer);
    EXPECT_EQ(BulkReceiveState::Received, 420);
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_EQ(Progress()->value(), 420);
    EXPECT_FALSE(Button("BtnGetAll")->isEnabled());

    Deliver({last});
    EXPECT_EQ(BulkReceiveState::Active, 0);
    // The progress bar goes back to 0 when the receive ends, not when it reaches its maximum.
    EXPECT_EQ(Progress()->value(), 0);
    for (QPushButton* b :
         {Button("BtnGetEditBuffer"), Button("BtnGetProgramRange"), Button("BtnGetGlobals"),
          Button("BtnGetAll"), Button("BtnSetEditBuffer"), Button("BtnSetGlobals"),
          Button("BtnSetProgramRange"), Button("BtnSetAll")})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    for (int s = 0; s < 300; ++s)
        ASSERT_EQ(Sounds[s].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, s))) << s;
    for (int s = 0; s < 100; ++s)
        ASSERT_EQ(Multis[s].Data(), ProgramData(0x11, FakeInstrument::Seed(0x11, s))) << s;
    for (int s = 0; s < 20; ++s)
        ASSERT_EQ(DrumMaps[s].Data(), ProgramData(0x12, FakeInstrument::Seed(0x12, s))) << s;
    // The PC-only bank stays as it was.
    EXPECT_EQ(Sounds[300].Data(), ProgramData(0x10, 300));
    EXPECT_EQ(Multis[100].Data(), ProgramData(0x11, 600));
    EXPECT_EQ(DrumMaps[20].Data(), ProgramData(0x12, 820));
    // The shown rows carry the new names.
    EXPECT_EQ(List()->topLevelItem(5)->text(1), QString::fromLatin1(Sounds[5].GetName()));
}

TEST_F(Transfers, GetAllAnsweredByTheInstrumentDouble) {
    FakeInstrument instrument(ports);
    Button("BtnGetAll")->click();
    // Here the double answers every request itself on its own thread, so the test only waits for
    // the receive to end.
    ASSERT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }));
    EXPECT_EQ(BulkReceiveState::Received, 421);
    EXPECT_EQ(Multis[42].Data(), ProgramData(0x11, FakeInstrument::Seed(0x11, 42)));
}

TEST_F(Transfers, LostDumpThenDisconnectEndsTheReceive) {
    FakeInstrument instrument(ports);
    instrument.answering = false;
    form->ProgramsMoved = true;
    Button("BtnGetAll")->click();
    // Only the globals and the 20 drum maps arrive, 21 of 421. The 400 sounds and multis stay
    // missing.
    std::vector<MidiMsg> answer{GlobalDumpMsg(1)};
    for (int s = 0; s < 20; ++s)
        answer.push_back(ProgramDump(0x12, 0, static_cast<unsigned char>(s), 2000 + s));
    Deliver(answer);
    ASSERT_EQ(BulkReceiveState::Active, 1);
    ASSERT_EQ(Progress()->value(), 21);

    Button("BtnDisconnect")->click();
    EXPECT_EQ(BulkReceiveState::Active, 0);
    // The missing list names the first ten and ends with "..." when there are more.
    EXPECT_EQ(Boxes(), std::vector<QString>{"Get All was stopped by Disconnect; 400 of 421 dumps "
                                            "are missing: A001, A002, A003, A004, A005, A006, "
                                            "A007, A008, A009, A010, ..."});
    EXPECT_EQ(ui.boxes.shown[0].title, "Warning");
    EXPECT_TRUE(form->ProgramsMoved);  // as before the Get All that was given up
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());

    Connect();
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());  // sends the PC's order, which still differs
    // Single transfers stay disabled while ProgramsMoved is set. Only the whole-memory transfers
    // stay enabled.
    EXPECT_FALSE(Button("BtnSetEditBuffer")->isEnabled());
    // What arrived is kept.
    EXPECT_EQ(DrumMaps[19].Data(), ProgramData(0x12, 2019));
}

TEST_F(Transfers, SetEditBufferSendsTheShownPagesBuffer) {
    // No instrument double is needed, because sending an edit buffer gets no answer.
    const struct {
        int page;
        RavadEElement* buffer;
        MidiMsg prefix;
    } cases[] = {{0, &form->EditSound, {0x10, 0x20, 0x00}},
                 {1, &form->EditMulti, {0x11, 0x20, 0x00}},
                 {2, &form->EditDrums, {0x12, 0x20, 0x00}}};
    int seed = 60;
    for (const auto& c : cases) {
        // Each case stores distinct data (seeds 61, 62, 63), so a payload sent from the wrong
        // buffer would show.
        c.buffer->SetData(ProgramData(c.prefix[0], ++seed));
        ShowPage(c.page);
        ports.out().clearSent();
        Button("BtnSetEditBuffer")->click();
        const auto sent = ports.out().sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Prefix(sent[0]), c.prefix);
        EXPECT_EQ(Payload(sent[0]), c.buffer->Data());
        EXPECT_EQ(sent[0], exchange_test::ProgramDump(c.prefix[0], 0x20, 0, c.buffer->Data()));
    }
}

TEST_F(Transfers, SetGlobalsSendsTheGlobalBlock) {
    // Keeping each value below 90 keeps every byte under 0x80, the 7-bit range that MIDI SysEx
    // data bytes must stay within.
    for (int i = 0; i < GlobalParamsSize; ++i) GlobalParams[i] = static_cast<unsigned char>(i % 90);
    Button("BtnSetGlobals")->click();
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 207u);
    EXPECT_EQ(sent[0][4], 0x14);
    EXPECT_TRUE(std::equal(GlobalParams, GlobalParams + GlobalParamsSize, sent[0].begin() + 5));
}

MidiMsg ExpectedSetAllStep(int p) {
    // Step p maps to a dump as follows: below 300 it is a sound in bank p / 100 with number p %
    // 100, then 100 multis, then 20 drum maps, all in bank 0. For example, p = 419 gives prefix
    // 0x12, 0x00, 0x13. The data is read from memory when called, so after a reorder it reflects
    // the new slot contents.
    if (p < 300)
        return exchange_test::ProgramDump(0x10, static_cast<unsigned char>(p / 100),
                                          static_cast<unsigned char>(p % 100), Sounds[p].Data());
    if (p < 400)
        return exchange_test::ProgramDump(0x11, 0, static_cast<unsigned char>(p - 300),
                                          Multis[p - 300].Data());
    return exchange_test::ProgramDump(0x12, 0, static_cast<unsigned char>(p - 400),
                                      DrumMaps[p - 400].Data());
}

TEST_F(Transfers, SetAllSendsTheInstrumentsMemoryThenTheGlobals) {
    // With a 1 ms interval, the whole Set All runs under the real timer within the 20 s wait
    // below.
    QueryInterval = 1;
    form->ProgramsMoved = false;
    Button("BtnSetAll")->click();
    EXPECT_TRUE(form->SendingAll);
    EXPECT_TRUE(SetAllTimer()->isActive());
    EXPECT_EQ(SetAllTimer()->interval(), 1);
    // The maximum is 420 program dumps. The globals, sent as step 421, are not counted on the bar.
    EXPECT_EQ(Progress()->maximum(), 420);
    EXPECT_TRUE(ports.out().sent().empty());  // the first dump leaves at the first tick
    for (QPushButton* b :
         {Button("BtnGetEditBuffer"), Button("BtnGetProgramRange"), Button("BtnGetGlobals"),
          Button("BtnGetAll"), Button("BtnSetEditBuffer"), Button("BtnSetGlobals"),
          Button("BtnSetProgramRange"), Button("BtnSetAll")})
        EXPECT_FALSE(b->isEnabled());

    ASSERT_TRUE(ProcessEventsUntil([&] { return !form->SendingAll; }, 20000));
    EXPECT_FALSE(SetAllTimer()->isActive());
    const auto sent = ports.out().sent();
    // 420 program dumps plus one global block of 207 bytes, sent last.
    ASSERT_EQ(sent.size(), 421u);
    for (int p = 0; p < 420; ++p) ASSERT_EQ(sent[p], ExpectedSetAllStep(p)) << p;
    EXPECT_EQ(sent[420].size(), 207u);
    EXPECT_EQ(sent[420][4], 0x14);
    EXPECT_FALSE(form->ProgramsMoved);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    // An empty box list shows the whole transfer ran without an error or warning.
    EXPECT_TRUE(ui.boxes.shown.empty());
}

TEST_F(Transfers, SetAllTakesTheNewSortingToTheInstrument) {
    // Sound bank A shown in reverse slot order, then made the real order.
    ClickHeader(List()->header(), 0);
    ASSERT_EQ(List()->topLevelItem(0)->text(0), "A100");
    const MidiMsg a100 = Sounds[99].Data();
    // The queued Yes answers the confirmation that BtnUpdateSorting shows. That confirmation is
    // the one box counted here.
    ui.boxes.answers = {tolvar_ui::MsgResult::Yes};
    Button("BtnUpdateSorting")->click();
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    ASSERT_TRUE(form->ProgramsMoved);
    ASSERT_EQ(Sounds[0].Data(), a100);

    // Single transfers would mix the two orders; Get All and Set All stay open.
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    for (const char* name : {"BtnGetEditBuffer", "BtnGetProgramRange", "BtnSetEditBuffer",
                             "BtnSetGlobals", "BtnSetProgramRange"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;

    // Set All goes out in slot order of the PC memory, so the instrument gets the new order.
    // Afterwards ProgramsMoved is cleared, and the single transfers are enabled again.
    SetAllByHand(421);
    EXPECT_FALSE(form->SendingAll);
    EXPECT_FALSE(form->ProgramsMoved);
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 421u);
    EXPECT_EQ(Prefix(sent[0]), (MidiMsg{0x10, 0x00, 0x00}));
    EXPECT_EQ(sent[0], ExpectedSetAllStep(0));  // A001 now holds what A100 held
    for (const char* name : {"BtnGetEditBuffer", "BtnSetEditBuffer", "BtnSetAll"})
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    EXPECT_EQ(ui.boxes.shown.size(), 1u);  // no error on the way
}

TEST_F(Transfers, SetAllStepsAndItsEnd) {
    // Only starts Set All. The loop then checks that before each tick the progress equals the
    // number of dumps already sent.
    SetAllByHand(0);
    const std::pair<int, MidiMsg> checks[] = {
        {0, {0x10, 0x00, 0x00}},   {100, {0x10, 0x01, 0x00}}, {299, {0x10, 0x02, 0x63}},
        {300, {0x11, 0x00, 0x00}}, {419, {0x12, 0x00, 0x13}},
    };
    for (int p = 0; p < 420; ++p) {
        ASSERT_EQ(Progress()->value(), p);
        Tick();
    }
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 420u);
    for (const auto& [p, prefix] : checks) EXPECT_EQ(Prefix(sent[p]), prefix) << p;
    EXPECT_TRUE(form->SendingAll);
    // The 421st tick sends the globals and ends Set All.
    Tick();
    EXPECT_EQ(ports.out().sentCount(), 421u);
    EXPECT_FALSE(form->SendingAll);
    EXPECT_EQ(Progress()->value(), 0);
}

TEST_F(Transfers, SetAllStopsWhenTheOutputCloses) {
    // The timer is restarted after 10 ticks, as if Set All were running on its own when the user
    // disconnects.
    SetAllByHand(10, true);
    form->ProgramsMoved = true;  // whatever it holds is kept
    Button("BtnDisconnect")->click();
    // Even when the handler is called by hand after Disconnect, nothing more is sent, as the count
    // of 10 shows.
    Tick();
    EXPECT_FALSE(SetAllTimer()->isActive());
    EXPECT_FALSE(form->SendingAll);
    EXPECT_TRUE(form->ProgramsMoved);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_EQ(ports.out().sentCount(), 10u);
    // Disconnect ends Set All without any box.
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
}

TEST_F(Transfers, DisconnectEndsSetAllAtOnce) {
    SetAllByHand(3, true);
    Button("BtnDisconnect")->click();
    EXPECT_FALSE(SetAllTimer()->isActive());
    EXPECT_FALSE(form->SendingAll);
    EXPECT_EQ(Progress()->value(), 0);
    // A quick reconnect does not pick the old Set All up again.
    Connect();
    // The old run's timer is stopped, so a tick after reconnecting sends nothing and the count
    // stays at 3.
    Tick();
    EXPECT_EQ(ports.out().sentCount(), 3u);
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
}

TEST_F(Transfers, SetAllStopsAtAFailedSendWithOneError) {
    SetAllByHand(5, true);
    // From now on every send fails, so the sixth step is the one that fails.
    ports.out().setSendFails(true);
    Tick();
    EXPECT_FALSE(SetAllTimer()->isActive());
    EXPECT_FALSE(form->SendingAll);
    EXPECT_EQ(Progress()->value(), 0);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Error");
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());
    // No tick is left to retry.
    ProcessEventsUntil([] { return false; }, 30);
    EXPECT_EQ(ui.boxes.shown.size(), 1u);
}

TEST_F(Transfers, RangeButtonsOpenTheDialogForTheShownPage) {
    // Page 1 is the multi page, so the dialog's Kind is 1. Receive is 0 because the Set button was
    // used.
    ShowPage(1);
    int kind = -1, receive = -1;
    ui.modals.handlers.push_back([&](QDialog& d) {
        auto& dialog = static_cast<TFormRangeTransfer&>(d);
        kind = dialog.Kind;
        receive = dialog.Receive;
        // The first source keeps its default. The two dumps sent, of which the second carries
        // Multis[1], show that the range starts at slot 0.
        Named<QComboBox>(dialog, "cbSrcLast")->setCurrentIndex(1);
        Named<QComboBox>(dialog, "cbDestFirst")->setCurrentIndex(50);
        Named<QPushButton>(dialog, "BitBtnTransfer")->click();
        Named<QPushButton>(dialog, "BitBtnCancel")->click();
    });
    Button("BtnSetProgramRange")->click();
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(receive, 0);
    ASSERT_EQ(ui.modals.shown.size(), 1u);
    EXPECT_EQ(ui.modals.shown[0], "TFormRangeTransfer");
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 2u);
    // The dumps are sent under the destination numbers 50 and 51, not the source numbers.
    EXPECT_EQ(Prefix(sent[0]), (MidiMsg{0x11, 0x00, 50}));
    EXPECT_EQ(Prefix(sent[1]), (MidiMsg{0x11, 0x00, 51}));
    EXPECT_EQ(Payload(sent[1]), Multis[1].Data());
}

TEST_F(Transfers, RangeReceiveStoresTheAnswersAfterTheDialog) {
    FakeInstrument instrument(ports);
    ShowPage(0);
    ui.modals.handlers.push_back([&](QDialog& d) {
        auto& dialog = static_cast<TFormRangeTransfer&>(d);
        // Index 120 is bank 1 number 20, so four requests go out, the first being Request(0x00,
        // 0x01, 20).
        Named<QComboBox>(dialog, "cbSrcFirst")->setCurrentIndex(120);  // B021..B024
        Named<QComboBox>(dialog, "cbSrcLast")->setCurrentIndex(123);
        Named<QComboBox>(dialog, "cbDestFirst")->setCurrentIndex(310);  // t011 on
        Named<QPushButton>(dialog, "BitBtnTransfer")->click();
        Named<QPushButton>(dialog, "BitBtnCancel")->click();
    });
    Button("BtnGetProgramRange")->click();
    EXPECT_EQ(ports.out().sentCount(), 4u);
    EXPECT_EQ(ports.out().sent()[0], Request(0x00, 0x01, 20));
    ASSERT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }));
    for (int j = 0; j < 4; ++j) {
        // Each answer is stored at 310 + j. The source slots 120..123 keep their seeds from
        // FillMemoryImage(0).
        EXPECT_EQ(Sounds[310 + j].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 120 + j)));
        EXPECT_EQ(Sounds[120 + j].Data(), ProgramData(0x10, 120 + j));  // source slot untouched
    }
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
}

// Sound page, "Get Programs...", A006 to A009 into t013 on: the instrument answers A007 twice,
// and dumps of A008 and A010 come in on their own before the answers.
TEST_F(Transfers, RangeReceivePlacesRepeatedAndUnsolicitedDumpsByTheRange) {
    FakeInstrument instrument(ports);
    bool first = true;
    // alter runs once per batch of answers. On the first call, dumps of A010 (number 9, seed 4001)
    // and A008 (number 7, seed 4002) are put ahead of the answer. Any batch of only A007 (number
    // 6) is doubled.
    instrument.alter = [&](std::vector<MidiMsg>& dumps) {
        if (first) {
            first = false;
            dumps.insert(dumps.begin(),
                         {ProgramDump(0x10, 0, 9, 4001), ProgramDump(0x10, 0, 7, 4002)});
        }
        if (dumps.size() == 1 && dumps[0][6] == 6) dumps.push_back(dumps[0]);
    };
    GetSoundsA006ToA009IntoT013();
    ASSERT_EQ(ports.out().sentCount(), 4u);
    ASSERT_TRUE(ProcessEventsUntil([] { return BulkReceiveState::Active == 0; }, 10000));
    // Waits until the input side has delivered and no MIDI message is pending, so that the
    // repeated A007 is handled before the checks.
    ASSERT_TRUE(ports.in().waitDelivered());
    ASSERT_TRUE(ProcessEventsUntil([] { return PendingMidiMessages() == 0; }));

    // Every chosen program is at its destination, the one sent early replaced by the answer.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Sounds[312 + j].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 5 + j)))
            << j;
    // The slots of the range keep what they held; the dump outside it went where it names.
    for (int slot = 5; slot <= 8; ++slot)
        EXPECT_EQ(Sounds[slot].Data(), ProgramData(0x10, slot)) << slot;
    // A010 lies outside the range, so it goes to Sounds[9], the slot it names.
    EXPECT_EQ(Sounds[9].Data(), ProgramData(0x10, 4001));
    // The duplicate and the two unsolicited dumps do not count. Only the four requested answers
    // do.
    EXPECT_EQ(BulkReceiveState::Received, 4);
    EXPECT_TRUE(Button("BtnGetProgramRange")->isEnabled());
}

TEST_F(Transfers, GetAllCountsRepeatedDumpsOnce) {
    FakeInstrument instrument(ports);
    // alter gets one batch per request: 1 global block, 300 sounds, 100 multis and 20 drum maps,
    // which the sizes tell apart.
    instrument.alter = [](std::vector<MidiMsg>& dumps) {
        if (dumps.size() == 1) dumps.push_back(dumps[0]);  // the global block twice
        // A005 (index 4) is delivered twice within the sound batch.
        if (dumps.size() == 300) dumps.push_back(dumps[4]);
        if (dumps.size() == 20) dumps.pop_back();  // D020 held back
    };
    Button("BtnGetAll")->click();
    Settle();
    // 420: the doubled global and A005 each count once, and D020 is missing.
    EXPECT_EQ(BulkReceiveState::Received, 420);
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_EQ(Progress()->value(), 420);
    EXPECT_FALSE(Button("BtnGetAll")->isEnabled());

    // The held-back D020 (drum map number 19) completes the receive, bringing the count to 421.
    Deliver({ProgramDump(0x12, 0, 19, FakeInstrument::Seed(0x12, 19))});
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_EQ(BulkReceiveState::Received, 421);
    EXPECT_EQ(Progress()->value(), 0);
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
}

// A017 and M005 never come: each is asked for once more, then Get All ends and says so.
TEST_F(Transfers, GetAllWithLostDumpsAsksAgainThenEndsWithTheMessage) {
    ShortWaits();
    FakeInstrument instrument(ports);
    instrument.alter = [](std::vector<MidiMsg>& dumps) {
        dumps.erase(std::remove_if(dumps.begin(), dumps.end(),
                                   [](const MidiMsg& m) {
                                       // A017 is sound number 16 and M005 is multi number 4. Every
                                       // answer naming them is removed, including answers to
                                       // repeated requests.
                                       return IsDump(m, 0x10, 0, 16) || IsDump(m, 0x11, 0, 4);
                                   }),
                    dumps.end());
    };
    form->ProgramsMoved = true;
    Button("BtnGetAll")->click();
    ASSERT_TRUE(WaitForTheEnd());
    const std::vector<MidiMsg> sent = ports.out().sent();
    // The first four messages are the Get All requests. The two that follow are the single
    // repeats, in the order of the missing list.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4], Request(0x00, 0, 16));
    EXPECT_EQ(sent[5], Request(0x01, 0, 4));
    EXPECT_EQ(Boxes(),
              std::vector<QString>{"Get All ended with 2 of 421 dumps missing: A017, M005."});
    EXPECT_EQ(BulkReceiveState::Received, 419);
    EXPECT_EQ(Progress()->value(), 0);
    // Get All restores ProgramsMoved when it does not complete, here from true.
    EXPECT_TRUE(form->ProgramsMoved);               // the PC order still differs where nothing came
    EXPECT_TRUE(Button("BtnSetAll")->isEnabled());  // so Set All can still take it across
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    form->ProgramsMoved = false;
    // With ProgramsMoved cleared by hand, every transfer button comes back.
    form->UpdateControlStates();
    ExpectAllTransferButtons(true);
    // Nothing more is asked for once it has ended.
    ProcessEventsUntil([] { return false; }, 700);
    EXPECT_EQ(ports.out().sentCount(), 6u);
    EXPECT_EQ(ui.boxes.shown.size(), 1u);
}

// The global block and A017 are lost once: the repeated requests complete the receive.
TEST_F(Transfers, GetAllCompletesWhenTheRepeatedRequestsAreAnswered) {
    ShortWaits();
    FakeInstrument instrument(ports);
    int lost = 0;
    // lost counts removed dumps. Once the global block and A017 have each been dropped from their
    // first batch, lost reaches 2, and the repeated requests are then answered in full.
    instrument.alter = [&](std::vector<MidiMsg>& dumps) {
        if (lost == 2) return;
        dumps.erase(std::remove_if(dumps.begin(), dumps.end(),
                                   [&](const MidiMsg& m) {
                                       const bool lose =
                                           IsDump(m, 0x14, 0, 0) || IsDump(m, 0x10, 0, 16);
                                       lost += lose;
                                       return lose;
                                   }),
                    dumps.end());
    };
    Button("BtnGetAll")->click();
    ASSERT_TRUE(WaitForTheEnd());
    const std::vector<MidiMsg> sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 6u);
    // The global block is asked for again before A017, as the fifth and sixth messages sent.
    EXPECT_EQ(sent[4], GlobalRequest);
    EXPECT_EQ(sent[5], Request(0x00, 0, 16));
    EXPECT_TRUE(ui.boxes.shown.empty());
    EXPECT_EQ(BulkReceiveState::Received, 421);
    EXPECT_EQ(Sounds[16].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 16)));
    const MidiMsg global = GlobalDumpMsg(FakeInstrument::GlobalSeed());
    EXPECT_TRUE(std::equal(GlobalParams, GlobalParams + GlobalParamsSize, global.begin() + 5));
    ExpectAllTransferButtons(true);
}

// With more than 20 missing (the instrument is off) nothing is asked for again.
TEST_F(Transfers, GetAllWithoutAnswerEndsWithoutAskingAgain) {
    ShortWaits();
    // No instrument double exists here, so all 421 dumps are missing. That is more than 20, so no
    // request is repeated and only the four first requests go out.
    Button("BtnGetAll")->click();
    ASSERT_TRUE(WaitForTheEnd());
    EXPECT_EQ(ports.out().sentCount(), 4u);
    // Ten names are listed, Globals first, then "...". The hint is added because nothing was heard
    // at all.
    EXPECT_EQ(Boxes(), std::vector<QString>{"Get All ended with 421 of 421 dumps missing: "
                                            "Globals, A001, A002, A003, A004, A005, A006, A007, "
                                            "A008, A009, ... The instrument did not answer: "
                                            "check the MIDI ports and the device ID."});
    ExpectAllTransferButtons(true);
}

// A008 never comes: it is asked for once more, then the receive ends and its slot t015 keeps
// what it held.
TEST_F(Transfers, RangeReceiveWithALostDumpEndsWithTheMessage) {
    ShortWaits();
    FakeInstrument instrument(ports);
    instrument.alter = [](std::vector<MidiMsg>& dumps) {
        // Both the first answer to A008 (number 7) and the answer to its repeat are cleared, so
        // A008 never arrives.
        if (!dumps.empty() && IsDump(dumps[0], 0x10, 0, 7)) dumps.clear();
    };
    GetSoundsA006ToA009IntoT013();
    ASSERT_TRUE(WaitForTheEnd());
    const std::vector<MidiMsg> sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[4], Request(0x00, 0, 7));
    EXPECT_EQ(Boxes(), std::vector<QString>{"Get Programs ended with 1 of 4 dumps missing: A008."});
    // t015 is Sounds[314], which keeps seed 314. A009's answer still reaches t016, Sounds[315].
    EXPECT_EQ(Sounds[314].Data(), ProgramData(0x10, 314));
    EXPECT_EQ(Sounds[315].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 8)));
    ExpectAllTransferButtons(true);
}

TEST_F(Transfers, DisconnectEndsARangeReceiveAtOnce) {
    // The clock can be moved by hand, so the 5 s late-answer window can be crossed without
    // waiting.
    ScopedLateAnswerClock clock;
    FakeInstrument instrument(ports);
    instrument.alter = [](std::vector<MidiMsg>& dumps) {
        // Answers to A008 and A009 are dropped, so the receive stays active at two of four.
        if (!dumps.empty() && DumpNumber(dumps[0]) >= 7) dumps.clear();
    };
    GetSoundsA006ToA009IntoT013();
    Settle();
    ASSERT_EQ(BulkReceiveState::Active, 1);
    Button("BtnDisconnect")->click();
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_EQ(Boxes(), std::vector<QString>{"Get Programs was stopped by Disconnect; 2 of 4 dumps "
                                            "are missing: A008, A009."});
    EXPECT_TRUE(Button("BtnConnect")->isEnabled());
    Connect();
    ExpectAllTransferButtons(true);
    // A late answer is dropped; 5 s later a dump is unsolicited again.
    Deliver({ProgramDump(0x10, 0, 7, 5005)});
    // Within the window, the late A008 changes neither its destination t015 nor its own slot A008.
    EXPECT_EQ(Sounds[314].Data(), ProgramData(0x10, 314));
    EXPECT_EQ(Sounds[7].Data(), ProgramData(0x10, 7));
    clock.Advance(std::chrono::milliseconds(5000));
    Deliver({ProgramDump(0x10, 0, 7, 5006)});
    // Once 5 s have passed, the same dump is unsolicited and is stored at Sounds[7], the slot it
    // names.
    EXPECT_EQ(Sounds[7].Data(), ProgramData(0x10, 5006));
    EXPECT_EQ(Sounds[314].Data(), ProgramData(0x10, 314));
}

// A006..A009 into t013..t016, ended each way a receive ends. Dumps of the range that come
// within 5 s of the end, or of the last such dump, are stored nowhere and do not count; after
// that they are stored where they name.
TEST_F(Transfers, LateAnswersOfARangeReceiveAreDropped) {
    using std::chrono::milliseconds;
    // Each case ends the same A006..A009 receive in a different way. The same late-answer timeline
    // then runs: a dump at 0 s, one at 4 s, one at 8 s, then one after a further 5 s.
    ShortWaits();
    struct Case {
        const char* how;
        std::function<bool(const MidiMsg& answer)> lose;  // answers that never come
        std::function<void()> end;
        int unrequested;  // a slot of the range never asked for, or -1
    } cases[] = {
        {"every answer came", [](const MidiMsg&) { return false; },
         [&] { ASSERT_TRUE(WaitForTheEnd()); }, -1},
        {"the wait ran out", [](const MidiMsg& m) { return IsDump(m, 0x10, 0, 7); },
         [&] { ASSERT_TRUE(WaitForTheEnd()); }, -1},
        {"Disconnect", [](const MidiMsg& m) { return DumpNumber(m) >= 7; },
         [&] {
             Settle();
             Button("BtnDisconnect")->click();
             Connect();
         },
         -1},
        // The fourth request cannot go out: the receive ends when the three answers are in.
        {"a request failed",
         [&](const MidiMsg& m) {
             // This returns false, so A008's answer still arrives, but every send from then on
             // fails. The request for A009 therefore never leaves.
             if (IsDump(m, 0x10, 0, 7)) ports.out().setSendFails(true);
             return false;
         },
         [&] {
             ASSERT_TRUE(WaitForTheEnd());
             ports.out().setSendFails(false);
         },
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh clock, memory image and double for each case, so that no window or stored dump
        // carries over between cases.
        ScopedLateAnswerClock clock;
        FillMemoryImage(0);
        FakeInstrument instrument(ports);
        instrument.alter = [&](std::vector<MidiMsg>& dumps) {
            dumps.erase(std::remove_if(dumps.begin(), dumps.end(), c.lose), dumps.end());
        };
        GetSoundsA006ToA009IntoT013();
        c.end();
        ASSERT_EQ(BulkReceiveState::Active, 0);
        ASSERT_TRUE(Button("BtnGetProgramRange")->isEnabled());
        const int received = BulkReceiveState::Received;
        const auto held = SoundsHeld();

        Deliver({ProgramDump(0x10, 0, 6, 7001)});
        clock.Advance(milliseconds(4000));
        Deliver({ProgramDump(0x10, 0, 5, 7002)});
        // The dump at 8 s is still dropped, because each late answer starts the window again.
        clock.Advance(milliseconds(4000));  // 8 s after the end, 4 s after the last late answer
        Deliver({ProgramDump(0x10, 0, 6, 7003)});
        EXPECT_EQ(SoundsHeld(), held);
        EXPECT_EQ(BulkReceiveState::Received, received);
        if (c.unrequested >= 0) {
            const auto number = static_cast<unsigned char>(c.unrequested);
            // A dump of a slot that was never requested is not treated as late. It is stored where
            // it names and counted, even inside the window.
            Deliver({ProgramDump(0x10, 0, number, 7004)});
            EXPECT_EQ(Sounds[c.unrequested].Data(), ProgramData(0x10, 7004));
            EXPECT_EQ(BulkReceiveState::Received, received + 1);
        }

        // 5 s after the last late answer, the window has closed. A006 then goes to Sounds[6], not
        // to t014, and counts once.
        clock.Advance(milliseconds(5000));
        const int before = BulkReceiveState::Received;
        Deliver({ProgramDump(0x10, 0, 6, 7005)});
        EXPECT_EQ(Sounds[6].Data(), ProgramData(0x10, 7005));
        EXPECT_EQ(Sounds[313].Data(), held[313]);
        EXPECT_EQ(BulkReceiveState::Received, before + 1);
        EXPECT_TRUE(Button("BtnGetProgramRange")->isEnabled());
        // Boxes are cleared so that the next case starts without the previous case's message.
        ui.boxes.shown.clear();
    }
}

// A006..A009 into t013..t016, then A007..A010 into t050..t053 ending 2 s later: the second's
// end does not hide the first's late answers, which change nothing, neither a PC program nor
// the count nor an edit buffer, and start the first's window again.
TEST_F(Transfers, TwoOverlappingRangeReceivesAndALateAnswerOfTheFirstChangeNothing) {
    using std::chrono::milliseconds;
    ScopedLateAnswerClock clock;
    FakeInstrument instrument(ports);
    GetSoundsA006ToA009IntoT013();
    ASSERT_TRUE(WaitForTheEnd());
    clock.Advance(milliseconds(2000));
    // Indexes 6..9 into 349 give A007..A010 into t050..t053, overlapping the first range at
    // A007..A009.
    GetSoundRange(6, 9, 349);
    ASSERT_TRUE(WaitForTheEnd());
    ASSERT_TRUE(ui.boxes.shown.empty());
    ASSERT_EQ(Sounds[349].Data(), ProgramData(0x10, FakeInstrument::Seed(0x10, 6)));
    // From here on every dump is handed in by the test. The double's answering is turned off so it
    // cannot add any.
    instrument.answering = false;
    ports.out().clearSent();
    const int received = BulkReceiveState::Received;
    const auto held = SoundsHeld();
    const MidiMsg editSound = form->EditSound.Data();

    // 4 s after the first end, 2 s after the second: A006 of the first alone, then A008 of
    // both, repeated.
    clock.Advance(milliseconds(2000));
    // At 4 s, A006 belongs only to the first range, and A008, sent twice, belongs to both ranges.
    // All three are late.
    Deliver({ProgramDump(0x10, 0, 5, 8001), ProgramDump(0x10, 0, 7, 8002),
             ProgramDump(0x10, 0, 7, 8003)});
    EXPECT_EQ(SoundsHeld(), held);
    EXPECT_EQ(BulkReceiveState::Received, received);
    EXPECT_EQ(form->EditSound.Data(), editSound);
    EXPECT_TRUE(ports.out().sent().empty());
    EXPECT_TRUE(ui.boxes.shown.empty());

    // 4.999 s after those, A006 (the first's alone) is still late; A010 (the second's alone)
    // then is not either: the first's late answer started only the first's window again.
    clock.Advance(milliseconds(4999));
    // At 8.999 s, this is 4.999 s after the first range's last late answer, so it is still dropped
    // and starts that window again.
    Deliver({ProgramDump(0x10, 0, 5, 8004)});
    EXPECT_EQ(SoundsHeld(), held);
    clock.Advance(milliseconds(1));
    // At 9 s, this is exactly 5000 ms after the last late answer and 7 s after the second range
    // ended, so the second's window has closed. A dump at exactly 5 s counts as on time.
    Deliver({ProgramDump(0x10, 0, 9, 8005)});
    EXPECT_EQ(Sounds[9].Data(), ProgramData(0x10, 8005));
    EXPECT_EQ(Sounds[352].Data(), held[352]);
    EXPECT_EQ(BulkReceiveState::Received, received + 1);

    // 5 s after its last late answer, the first's window has closed too.
    clock.Advance(milliseconds(4999));
    // At 13.999 s, this is exactly 5000 ms after the A006 at 8.999 s, so it is stored at
    // Sounds[5].
    Deliver({ProgramDump(0x10, 0, 5, 8006)});
    EXPECT_EQ(Sounds[5].Data(), ProgramData(0x10, 8006));
    EXPECT_EQ(Sounds[312].Data(), held[312]);
    EXPECT_EQ(BulkReceiveState::Received, received + 2);
    EXPECT_EQ(form->EditSound.Data(), editSound);
}

// After A006..A009 came into t013..t016, the user gets the instrument's edit buffer and copies
// it into t014; A007 coming again replaces neither that copy nor anything else.
TEST_F(Transfers, ALateAnswerDoesNotReplaceAnEditCopiedIntoTheDestination) {
    ScopedLateAnswerClock clock;
    FakeInstrument instrument(ports);
    GetSoundsA006ToA009IntoT013();
    ASSERT_TRUE(WaitForTheEnd());
    // The edit buffer from the instrument is fetched first, because it is what Apply copies into
    // the destination.
    Button("BtnGetEditBuffer")->click();
    Settle();
    ASSERT_EQ(form->EditSound.Data(), ProgramData(0x10, FakeInstrument::EditSeed(0x10)));
    QTabBar* banks = Named<QTabBar>(*form, "PatchBankTab");
    // Tab 3 is expected to be the bank that shows t014. The row is found by its program pointer,
    // so the test does not depend on sort order.
    QTest::mouseClick(banks, Qt::LeftButton, Qt::NoModifier, banks->tabRect(3).center());
    ASSERT_EQ(banks->currentIndex(), 3);
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < List()->topLevelItemCount() && !row; ++i)
        if (TForm1::RowProgram(List()->topLevelItem(i)) == &Sounds[313])
            row = List()->topLevelItem(i);
    ASSERT_TRUE(row);
    List()->scrollToItem(row);
    // Selecting the row makes BtnApplyChanges available. Its click copies the edit buffer into
    // Sounds[313].
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      List()->visualItemRect(row).center());
    ASSERT_TRUE(Button("BtnApplyChanges")->isEnabled());
    Button("BtnApplyChanges")->click();
    const MidiMsg copied = Sounds[313].Data();
    // The copy must differ from A007's answer, otherwise a replacement would go unnoticed.
    ASSERT_NE(copied, ProgramData(0x10, FakeInstrument::Seed(0x10, 6)));
    const int received = BulkReceiveState::Received;
    const auto held = SoundsHeld();
    const MidiMsg editSound = form->EditSound.Data();

    // A007 arrives again inside the window, and nothing changes: not the copy, not the count, not
    // the edit buffer.
    Deliver({ProgramDump(0x10, 0, 6, 9001)});
    EXPECT_EQ(Sounds[313].Data(), copied);
    EXPECT_EQ(SoundsHeld(), held);
    EXPECT_EQ(form->EditSound.Data(), editSound);
    EXPECT_EQ(BulkReceiveState::Received, received);
}

// A receive that gives up having heard nothing at all points at the connection; one that
// heard something, or that Disconnect ended, does not.
TEST_F(Transfers, AReceiveThatHeardNothingSaysTheInstrumentDidNotAnswer) {
    ShortWaits();
    // Only a receive that heard no dump at all and ended by timeout gets this hint. Disconnect and
    // partial answers do not.
    const QString hint = " The instrument did not answer: check the MIDI ports and the device ID.";
    const QString noneCame =
        "Get Programs ended with 4 of 4 dumps missing: A006, A007, A008, A009.";
    const QString stopped = "Get Programs was stopped by Disconnect; ";
    const struct {
        const char* how;
        bool a006Comes, disconnect;
        QString message;
    } cases[] = {
        {"nothing came, the wait ran out", false, false, noneCame + hint},
        {"nothing came, Disconnect", false, true,
         stopped + "4 of 4 dumps are missing: A006, A007, A008, A009."},
        {"A006 came, the wait ran out", true, false,
         "Get Programs ended with 3 of 4 dumps missing: A007, A008, A009."},
        {"A006 came, Disconnect", true, true,
         stopped + "3 of 4 dumps are missing: A007, A008, A009."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ui.boxes.shown.clear();
        FakeInstrument instrument(ports);
        instrument.alter = [&](std::vector<MidiMsg>& dumps) {
            // Every batch is emptied except one that begins with A006, and that one is kept only
            // when the case says A006 comes.
            if (!c.a006Comes || !IsDump(dumps.at(0), 0x10, 0, 5)) dumps.clear();
        };
        GetSoundsA006ToA009IntoT013();
        if (c.disconnect) {
            Settle();
            ASSERT_EQ(BulkReceiveState::Active, 1);
            Button("BtnDisconnect")->click();
            // Reconnecting at once keeps the next case from starting while disconnected.
            Connect();
        } else {
            ASSERT_TRUE(WaitForTheEnd());
        }
        EXPECT_EQ(Boxes(), std::vector<QString>{c.message});
        // Every one of the four endings is shown as a Warning, never as an Error.
        EXPECT_EQ(ui.boxes.shown.at(0).title, "Warning");
    }
}

// The sound test: three note-ons with their pauses, then the three releases.
struct Chord {
    // Note numbers and the pauses in milliseconds that follow each note-on.
    int notes[3];
    int pauses[3];
};

std::vector<MidiMsg> ChordMessages(const Chord& c) {
    // Three note-ons at velocity 0x40, then three note-ons at velocity 0 as releases, in the same
    // note order. Pauses are not messages and are checked separately through pauses.
    std::vector<MidiMsg> m;
    for (int n : c.notes) m.push_back({0x90, static_cast<unsigned char>(n), 0x40});
    for (int n : c.notes) m.push_back({0x90, static_cast<unsigned char>(n), 0x00});
    return m;
}

int Fold(int note) {
    while (note < 0) note += 12;
    while (note > 127) note -= 12;
    return note;
}

// What T2..T4 draw from the C library's generator, with raw (unfolded) third note.
Chord Draw(int button, int& rawThird) {
    // Takes values from std::rand in a fixed order: three notes, then three pauses. Draw and the
    // click must consume the same sequence from the same seed.
    Chord c{};
    // For T2: the first note is 36..83, the second is the first minus 24 plus 0..47 (12..106), and
    // the raw third can run from -12 to 129. For T3 and T4 the offset is 0, so the raw third is
    // 60..129 and can only go too high.
    const int base = button == 2 ? 36 : 60, span = button == 2 ? 48 : 24,
              offset = button == 2 ? -24 : 0;
    c.notes[0] = base + std::rand() % span;
    c.notes[1] = c.notes[0] + offset + std::rand() % span;
    rawThird = c.notes[1] + offset + std::rand() % span;
    // Only the third note is folded. The first two stay within 12..106 by the ranges above.
    c.notes[2] = Fold(rawThird);
    // T4 pauses are 500..999 ms and T2 and T3 pauses are 200..499 ms, with one value drawn for
    // each note.
    for (int& p : c.pauses) p = button == 4 ? 500 + std::rand() % 500 : 200 + std::rand() % 300;
    return c;
}

TEST_F(Transfers, TestNoteT1) {
    Button("BtnTest1")->click();
    const auto sent = ports.out().sent();
    // T1 always plays 0x3C, 0x40, 0x43, with three 200 ms pauses and no random values.
    EXPECT_EQ(sent, (std::vector<MidiMsg>{{0x90, 0x3C, 0x40},
                                          {0x90, 0x40, 0x40},
                                          {0x90, 0x43, 0x40},
                                          {0x90, 0x3C, 0x00},
                                          {0x90, 0x40, 0x00},
                                          {0x90, 0x43, 0x00}}));
    EXPECT_EQ(pauses, (std::vector<int>{200, 200, 200}));
}

TEST_F(Transfers, RandomTestNotesFollowTheirFormulasAndStayInRange) {
    QPushButton* buttons[] = {nullptr, nullptr, Button("BtnTest2"), Button("BtnTest3"),
                              Button("BtnTest4")};
    // For each button, seeds are tried until a raw third inside the range and one above 127 have
    // been seen, plus one below 0 for T2 only.
    for (int button = 2; button <= 4; ++button) {
        bool sawLow = false, sawHigh = false, sawInside = false;
        for (unsigned seed = 1;
             seed < 3000000 && !(sawHigh && sawInside && (sawLow || button != 2)); ++seed) {
            std::srand(seed);
            int raw = 0;
            const Chord expected = Draw(button, raw);
            const bool low = raw<0, high = raw> 127;
            // Seeds whose case is already covered are skipped, so each button is clicked at most
            // three times.
            if ((low && sawLow) || (high && sawHigh) || (!low && !high && sawInside)) continue;
            sawLow |= low;
            sawHigh |= high;
            sawInside |= !low && !high;
            SCOPED_TRACE(testing::Message() << "T" << button << " seed " << seed << " raw " << raw);
            ports.out().clearSent();
            pauses.clear();
            // The generator is seeded again because Draw used it up. The click then draws the same
            // values.
            std::srand(seed);
            buttons[button]->click();
            EXPECT_EQ(ports.out().sent(), ChordMessages(expected));
            EXPECT_EQ(pauses, std::vector<int>(expected.pauses, expected.pauses + 3));
            const int folded = expected.notes[2];
            EXPECT_GE(folded, 0);
            EXPECT_LE(folded, 127);
            // The difference is a multiple of 12 whether raw is negative or not, because a zero
            // remainder is zero in either sign.
            EXPECT_EQ((folded - raw) % 12, 0);
        }
        EXPECT_TRUE(sawInside) << button;
        EXPECT_TRUE(sawHigh) << button;
        if (button == 2) {
            EXPECT_TRUE(sawLow);
        }
    }
}

TEST_F(Transfers, TestNotesWithTheOutputClosedSendNothing) {
    // With the output closed, none of the test buttons sends anything or shows a box.
    Button("BtnDisconnect")->click();
    Button("BtnTest1")->click();
    EXPECT_TRUE(ports.out().sent().empty());
    EXPECT_TRUE(ui.boxes.shown.empty());
}

}  // namespace
