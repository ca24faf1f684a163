// The range transfer dialog: lists, range keeping, the space warning, and the requests and
// dumps of a transfer in both directions.
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "tests/midi/ExchangeFixture.h"

namespace {

using exchange_test::ExchangeTest;

// Each test opens output port 0 on top of the shared exchange setup, so the dumps and requests
// reach the recorded port.
class RangeTransfer : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ports.out().openPort(0, "RtMidi Output");
    }

    // kind picks sounds (0), multis (1) or drum maps (2), and receive 1 means from the instrument
    // to the PC. The dialog is shown at once because its lists are filled on first show.
    std::unique_ptr<TFormRangeTransfer> Open(int kind, int receive) {
        auto dialog = std::make_unique<TFormRangeTransfer>(nullptr, kind, receive);
        dialog->show();
        return dialog;
    }

    // A user's choice: the index, then the toolkit's activated signal.
    static void Choose(QComboBox* box, int index) {
        // setCurrentIndex alone does not emit activated, the signal the dialog answers, so a
        // user's pick is mimicked by doing both.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    static MidiMsg Request(unsigned char id, unsigned char bank, unsigned char number) {
        // Eight bytes in all; id, bank and number sit at 4 to 6, where Prefix reads them.
        return {0xF0, 0x3E, 0x10, 0x00, id, bank, number, 0xF7};
    }

    static MidiMsg Prefix(const MidiMsg& m) { return MidiMsg(m.begin() + 4, m.begin() + 7); }
    // Payload drops the seven header bytes and the last two, leaving the program data that is
    // compared against Data().
    static MidiMsg Payload(const MidiMsg& m) { return MidiMsg(m.begin() + 7, m.end() - 2); }
};

TEST_F(RangeTransfer, ListsByTypeAndDirection) {
    struct Case {
        int kind, receive;
        int srcCount, destCount, lastPreset;
        const char *source, *destination;
        const char *firstSrc, *firstDest;
    };
    // The instrument holds 300 sounds, 100 multis and 20 drum maps, and the PC twice as many. In
    // every case the preset last index is the instrument's count minus one, so by default a send
    // covers only as many programs as the instrument can hold.
    const Case cases[] = {
        {0, 1, 300, 400, 299, "Source: ravadE", "Destination: PC", "A001", "A001 - "},
        {1, 1, 100, 200, 99, "Source: ravadE", "Destination: PC", "M001", "M001: "},
        {2, 1, 20, 40, 19, "Source: ravadE", "Destination: PC", "D001", "D001: "},
        {0, 0, 400, 300, 299, "Source: PC", "Destination: ravadE", "A001 - ", "A001"},
        {1, 0, 200, 100, 99, "Source: PC", "Destination: ravadE", "M001: ", "M001"},
        {2, 0, 40, 20, 19, "Source: PC", "Destination: ravadE", "D001: ", "D001"},
    };
    for (const Case& c : cases) {
        auto d = Open(c.kind, c.receive);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " receive " << c.receive);
        EXPECT_EQ(d->windowTitle(), "Transfer Programs by Range");
        EXPECT_EQ(Named<QGroupBox>(*d, "gbSource")->title(), c.source);
        EXPECT_EQ(Named<QGroupBox>(*d, "gbDestination")->title(), c.destination);
        EXPECT_EQ(Named<QComboBox>(*d, "cbSrcFirst")->count(), c.srcCount);
        EXPECT_EQ(Named<QComboBox>(*d, "cbSrcLast")->count(), c.srcCount);
        EXPECT_EQ(Named<QComboBox>(*d, "cbDestFirst")->count(), c.destCount);
        EXPECT_EQ(Named<QComboBox>(*d, "cbSrcFirst")->currentIndex(), 0);
        EXPECT_EQ(Named<QComboBox>(*d, "cbSrcLast")->currentIndex(), c.lastPreset);
        EXPECT_EQ(Named<QComboBox>(*d, "cbDestFirst")->currentIndex(), 0);
        EXPECT_TRUE(Named<QComboBox>(*d, "cbSrcFirst")->itemText(0).startsWith(c.firstSrc));
        EXPECT_TRUE(Named<QComboBox>(*d, "cbDestFirst")->itemText(0).startsWith(c.firstDest));
    }
}

// PC entries past the instrument's count carry a t bank: sound 301 is t002 and multi 150 is t051,
// each with its name after the label.
TEST_F(RangeTransfer, PcEntriesShowLabelCategoryAndName) {
    MidiMsg data = Sounds[301].Data();
    auto d = Open(0, 0);
    const QString entry = Named<QComboBox>(*d, "cbSrcFirst")->itemText(301);
    EXPECT_EQ(entry, QString("t002 - ") + QString::fromLatin1(Sounds[301].GetCategory()) + ": " +
                         QString::fromLatin1(Sounds[301].GetName()));
    auto m = Open(1, 1);
    EXPECT_EQ(Named<QComboBox>(*m, "cbDestFirst")->itemText(150),
              QString("t051: ") + QString::fromLatin1(Multis[150].GetName()));
}

TEST_F(RangeTransfer, ListsAreFilledOnlyAtFirstShow) {
    auto d = Open(0, 0);
    Choose(Named<QComboBox>(*d, "cbSrcFirst"), 10);
    Choose(Named<QComboBox>(*d, "cbDestFirst"), 5);
    d->hide();
    d->show();
    // Hiding and showing again keeps both picks and all 400 entries, so the lists are not rebuilt.
    EXPECT_EQ(Named<QComboBox>(*d, "cbSrcFirst")->currentIndex(), 10);
    EXPECT_EQ(Named<QComboBox>(*d, "cbDestFirst")->currentIndex(), 5);
    EXPECT_EQ(Named<QComboBox>(*d, "cbSrcFirst")->count(), 400);
}

TEST_F(RangeTransfer, FirstAndLastStayInOrder) {
    auto d = Open(0, 1);
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 20);
    // A first of 50 above the last of 20 drags the last up to 50, and a last of 30 below the first
    // drags the first down to 30, keeping first at or below last.
    Choose(Named<QComboBox>(*d, "cbSrcFirst"), 50);
    EXPECT_EQ(Named<QComboBox>(*d, "cbSrcLast")->currentIndex(), 50);
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 30);
    EXPECT_EQ(Named<QComboBox>(*d, "cbSrcFirst")->currentIndex(), 30);
    EXPECT_EQ(Named<QComboBox>(*d, "cbSrcLast")->currentIndex(), 30);
}

TEST_F(RangeTransfer, WarnsWhenTheRangeDoesNotFit) {
    auto d = Open(0, 0);
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 4);  // 5 programs, fit from A001
    ASSERT_TRUE(ui.boxes.shown.empty());
    // Slots A001 to C100 are indices 0 to 299, so a destination of 299 leaves room for one
    // program.
    Choose(Named<QComboBox>(*d, "cbDestFirst"), 299);  // C100: room for one
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].title, "Warning");
    EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Warning);
    EXPECT_EQ(ui.boxes.shown[0].buttons, tolvar_ui::MsgButtons::Ok);
    EXPECT_EQ(ui.boxes.shown[0].text,
              "There is not enough space in the destination memory to store all the programs. "
              "Only the first 1 out of 5 could be transferred.");

    // The transfer still runs: one dump, then four steps that only wait.
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 1u);
    // Source 0 lands in slot 299: bank 2, number 0x63 (99). The five pauses show that the four
    // programs without room still take their step.
    EXPECT_EQ(Prefix(sent[0]), (MidiMsg{0x10, 0x02, 0x63}));
    EXPECT_EQ(Payload(sent[0]), Sounds[0].Data());
    EXPECT_EQ(pauses.size(), 5u);
    EXPECT_EQ(Named<QProgressBar>(*d, "ProgressBar1")->value(), 0);
}

TEST_F(RangeTransfer, SendOfAllSoundsAtOnce) {
    auto d = Open(0, 0);
    // The spin box value becomes both the pause after every dump and the stored QueryInterval. The
    // range is the preset 0 to 299.
    Named<QSpinBox>(*d, "udQueryInterval")->setValue(250);
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        // Slot i is bank i/100 and number i%100, so 150 goes out as bank 1, number 50.
        ASSERT_EQ(Prefix(sent[i]), (MidiMsg{0x10, static_cast<unsigned char>(i / 100),
                                            static_cast<unsigned char>(i % 100)}))
            << i;
        ASSERT_EQ(Payload(sent[i]), Sounds[i].Data()) << i;
        // Each sound dump is 392 bytes; the multi dumps below are 393.
        ASSERT_EQ(sent[i].size(), 392u);
    }
    EXPECT_EQ(pauses, std::vector<int>(300, 250));
    EXPECT_EQ(QueryInterval, 250);
    // A send leaves no bulk receive pending.
    EXPECT_EQ(BulkReceiveState::Active, 0);
}

TEST_F(RangeTransfer, SendOfBankTToBankA) {
    auto d = Open(0, 0);
    // The last is picked before the first: picking a first of 300 while the last is still 299
    // would drag the last to 300 and leave one program.
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 399);
    Choose(Named<QComboBox>(*d, "cbSrcFirst"), 300);
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        // PC sounds 300 to 399 go to instrument slots 0 to 99, all in bank 0.
        ASSERT_EQ(Prefix(sent[i]), (MidiMsg{0x10, 0x00, static_cast<unsigned char>(i)})) << i;
        ASSERT_EQ(Payload(sent[i]), Sounds[300 + i].Data()) << i;
    }
}

TEST_F(RangeTransfer, SendOfMultisAndDrumMaps) {
    auto m = Open(1, 0);
    Choose(Named<QComboBox>(*m, "cbSrcLast"), 2);
    Choose(Named<QComboBox>(*m, "cbDestFirst"), 97);
    Named<QPushButton>(*m, "BitBtnTransfer")->click();
    auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Multis 0 to 2 go to slots 97 to 99 with type 0x11.
        EXPECT_EQ(Prefix(sent[i]), (MidiMsg{0x11, 0x00, static_cast<unsigned char>(97 + i)}));
        EXPECT_EQ(Payload(sent[i]), Multis[i].Data());
        EXPECT_EQ(sent[i].size(), 393u);
    }
    ports.out().clearSent();
    auto dm = Open(2, 0);
    Choose(Named<QComboBox>(*dm, "cbSrcFirst"), 39);  // t020, moves the last with it
    Choose(Named<QComboBox>(*dm, "cbDestFirst"), 19);
    Named<QPushButton>(*dm, "BitBtnTransfer")->click();
    sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 1u);
    // PC drum map 39 goes to slot 19 (0x13), the last the instrument holds.
    EXPECT_EQ(Prefix(sent[0]), (MidiMsg{0x12, 0x00, 0x13}));
    EXPECT_EQ(Payload(sent[0]), DrumMaps[39].Data());
}

TEST_F(RangeTransfer, ReceiveOfMultisRequestsEachAndPreparesTheCount) {
    auto d = Open(1, 1);
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 18);
    // The last is again picked before the first, so the range is 9 to 18: ten requests of type
    // 0x01. The receive state records the count, both starting points and nothing received yet.
    Choose(Named<QComboBox>(*d, "cbSrcFirst"), 9);
    Choose(Named<QComboBox>(*d, "cbDestFirst"), 120);
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    const auto sent = ports.out().sent();
    ASSERT_EQ(sent.size(), 10u);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(sent[j], Request(0x01, 0x00, static_cast<unsigned char>(9 + j)));
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_EQ(BulkReceiveState::Kind, MultiRange);
    EXPECT_EQ(BulkReceiveState::Total, 10);
    EXPECT_EQ(BulkReceiveState::Received, 0);
    EXPECT_EQ(BulkReceiveState::FirstDestination, 120);
    EXPECT_EQ(BulkReceiveState::FirstSource, 9);
    EXPECT_EQ(pauses.size(), 10u);
    EXPECT_EQ(Named<QProgressBar>(*d, "ProgressBar1")->value(), 0);
}

TEST_F(RangeTransfer, ReceiveRequestsOnlyWhatFitsTheDestination) {
    struct Case {
        int kind, first, last, dest;
        std::size_t requests;
        MidiMsg firstRequest, lastRequest;
    };
    // Each receive is cut to the room left on the PC. All 300 sounds to PC slot 350 of 400 leave
    // room for 50, and drum maps 0 to 19 to slot 35 of 40 leave room for 5. Sounds 150 to 160 fit
    // whole, starting at bank 1, number 50.
    const Case cases[] = {
        {0, 0, 299, 350, 50, Request(0x00, 0, 0), Request(0x00, 0, 49)},
        {0, 150, 160, 0, 11, Request(0x00, 1, 50), Request(0x00, 1, 60)},
        {2, 0, 19, 35, 5, Request(0x02, 0, 0), Request(0x02, 0, 4)},
    };
    for (const Case& c : cases) {
        ports.out().clearSent();
        // Resetting the MIDI-in state between cases stops Total from reading an earlier case's
        // count.
        ResetMidiInState();
        auto d = Open(c.kind, 1);
        Choose(Named<QComboBox>(*d, "cbSrcLast"), c.last);
        Choose(Named<QComboBox>(*d, "cbSrcFirst"), c.first);
        Choose(Named<QComboBox>(*d, "cbDestFirst"), c.dest);
        Named<QPushButton>(*d, "BitBtnTransfer")->click();
        const auto sent = ports.out().sent();
        ASSERT_EQ(sent.size(), c.requests) << c.dest;
        EXPECT_EQ(sent.front(), c.firstRequest);
        EXPECT_EQ(sent.back(), c.lastRequest);
        EXPECT_EQ(BulkReceiveState::Total, static_cast<int>(c.requests));
    }
}

TEST_F(RangeTransfer, QueryIntervalIsKeptByTransferAndCloseOnly) {
    // Three dialogs in turn: Transfer stores the spin box value, Cancel stores it and hides the
    // dialog, and the close box leaves the stored value as it was.
    QueryInterval = 300;
    {
        auto d = Open(2, 0);
        // A last of 0 leaves a single drum map, so the one pause reads 1000.
        Choose(Named<QComboBox>(*d, "cbSrcLast"), 0);
        Named<QSpinBox>(*d, "udQueryInterval")->setValue(1000);
        Named<QPushButton>(*d, "BitBtnTransfer")->click();
        EXPECT_EQ(QueryInterval, 1000);
        EXPECT_EQ(pauses, std::vector<int>{1000});
    }
    {
        auto d = Open(2, 0);
        EXPECT_EQ(Named<QSpinBox>(*d, "udQueryInterval")->value(), 1000);
        Named<QSpinBox>(*d, "udQueryInterval")->setValue(400);
        Named<QPushButton>(*d, "BitBtnCancel")->click();
        EXPECT_EQ(QueryInterval, 400);
        EXPECT_FALSE(d->isVisible());
    }
    {
        auto d = Open(2, 0);
        Named<QSpinBox>(*d, "udQueryInterval")->setValue(700);
        d->close();  // the title bar's close box
        EXPECT_EQ(QueryInterval, 400);
    }
}

TEST_F(RangeTransfer, SendWhoseMessagesAreNotDeliveredStops) {
    auto d = Open(0, 0);
    ports.out().setOnSend([this](const MidiMsg&) {
        // From the third send on, messages are not delivered. The dialog stops after those three,
        // shows one message and resets the progress bar.
        if (ports.out().sentCount() == 3) ports.out().setStalled(true);
    });
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    EXPECT_EQ(ports.out().sentCount(), 3u);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(ui.boxes.shown[0].text, "The MIDI system does not answer; the transfer was stopped.");
    EXPECT_EQ(Named<QProgressBar>(*d, "ProgressBar1")->value(), 0);
}

TEST_F(RangeTransfer, FailedRequestEndsTheReceiveWithTheRequestsThatLeft) {
    auto d = Open(0, 1);
    // Sounds 0 to 3 make four requests; the hook makes every send after the second fail.
    Choose(Named<QComboBox>(*d, "cbSrcLast"), 3);
    int sends = 0;
    ports.out().setOnSend([&](const MidiMsg&) {
        if (++sends == 2) ports.out().setSendFails(true);
    });
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    ASSERT_EQ(ports.out().sentCount(), 2u);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);  // the standard report
    EXPECT_EQ(BulkReceiveState::Total, 2);
    // The receive stays active, awaiting only the two requests that went out.
    EXPECT_EQ(BulkReceiveState::Active, 1);

    ports.out().setSendFails(false);
    ResetMidiInState();
    ui.boxes.shown.clear();
    ports.out().setOnSend(nullptr);
    // This time the very first request fails, so nothing is awaited and the receive is not left
    // active.
    ports.out().setSendFails(true);
    Named<QPushButton>(*d, "BitBtnTransfer")->click();
    EXPECT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_EQ(BulkReceiveState::Total, 0);
    EXPECT_EQ(BulkReceiveState::Active, 0);
}

}  // namespace
