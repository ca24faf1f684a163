// The incoming message handler: what is stored where, what counts, which row shows it, and
// that the work is done on the UI thread in arrival order.
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

#include "app/ProgramList.h"
#include "model/DataLayouts.h"
#include "tests/midi/ExchangeFixture.h"
#include "tests/support/LateAnswerClock.h"

namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject {
public:
    // The counter keeps a reference to `count`, so it must not outlive that int; the filter is
    // installed on the widget at construction.
    EventCounter(QWidget* widget, QEvent::Type type, int& count) : type(type), count(count) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type) ++count;
        // Returning false lets the event still reach the widget, so counting never changes what
        // the widget does.
        return false;
    }

private:
    QEvent::Type type;
    int& count;
};

using exchange_test::FormTest;
using exchange_test::GlobalDumpMsg;
using exchange_test::ProgramData;
using exchange_test::ProgramDump;

// Every stored byte of the memory image, the edit buffers and the globals.
struct Snapshot {
    std::vector<MidiMsg> programs;
    std::vector<unsigned char> globals;
    bool operator==(const Snapshot& o) const {
        return programs == o.programs && globals == o.globals;
    }
};

// Programs are taken in this order: sounds, multis, drum maps, then the three edit buffers;
// globals are copied byte for byte from GlobalParams.
Snapshot Take(const TForm1& form) {
    Snapshot s;
    for (int i = 0; i < SoundCount; ++i) s.programs.push_back(Sounds[i].Data());
    for (int i = 0; i < MultiCount; ++i) s.programs.push_back(Multis[i].Data());
    for (int i = 0; i < DrumMapCount; ++i) s.programs.push_back(DrumMaps[i].Data());
    s.programs.push_back(form.EditSound.Data());
    s.programs.push_back(form.EditMulti.Data());
    s.programs.push_back(form.EditDrums.Data());
    s.globals.assign(GlobalParams, GlobalParams + GlobalParamsSize);
    return s;
}

class Incoming : public FormTest {
protected:
    // The memory image is filled before the program list is built, so the rows show known data;
    // connecting comes last.
    void SetUp() override {
        FormTest::SetUp();
        FillMemoryImage(0);
        form->FillProgramList();
        Connect();
    }

    // A dump whose data carries a readable name and category at their places.
    static MidiMsg NamedSoundDump(unsigned char bank, unsigned char number, const char* name,
                                  const char* category) {
        // Every byte starts as 0x20, so the name and category are padded with spaces and the rest
        // of the data stays uniform.
        MidiMsg data(383, 0x20);
        for (std::size_t i = 0; i < std::strlen(name); ++i)
            data[SoundData::Name + i] = static_cast<unsigned char>(name[i]);
        for (std::size_t i = 0; i < std::strlen(category); ++i)
            data[SoundData::Category + i] = static_cast<unsigned char>(category[i]);
        return exchange_test::ProgramDump(0x10, bank, number, data);
    }

    // Rows are matched by the program they show, not by position, so the lookup still works after
    // the list is sorted; null when no row shows the element.
    QTreeWidgetItem* RowShowing(const RavadEElement* element) {
        for (int r = 0; r < List()->topLevelItemCount(); ++r)
            if (TForm1::RowProgram(List()->topLevelItem(r)) == element)
                return List()->topLevelItem(r);
        return nullptr;
    }
};

TEST_F(Incoming, IsHandledOnTheUiThreadAfterTheHandOver) {
    const MidiMsg dump = ProgramDump(0x10, 0, 5, 4242);
    ports.in().deliver(dump);
    ASSERT_TRUE(ports.in().waitDelivered());
    // The input thread only queued it.
    EXPECT_EQ(PendingMidiMessages(), 1u);
    // Not yet stored: the handler has not run, because nothing on the UI thread has processed
    // events.
    EXPECT_NE(Sounds[5].Data(), ProgramData(0x10, 4242));
    Settle();
    EXPECT_EQ(Sounds[5].Data(), ProgramData(0x10, 4242));
    EXPECT_EQ(BulkReceiveState::Received, 1);
}

TEST_F(Incoming, MessagesThatStoreNothingStillRunTheCommonSteps) {
    MidiMsg badChecksum = ProgramDump(0x10, 0, 1, 1);
    // Flipping one bit of byte 390 makes the dump fail its checksum.
    badChecksum[390] ^= 1;
    MidiMsg highData = ProgramData(0x10, 2);
    highData[93] = 0x85;  // checksum still fits: only the low seven bits are summed
    const MidiMsg highByte = ProgramDump(0x10, 0, 1, highData);
    MidiMsg shortData = ProgramData(0x10, 3);
    shortData.pop_back();
    const MidiMsg shortSound = ProgramDump(0x10, 0, 1, shortData);
    // A global dump one byte shorter than GlobalParamsSize.
    const MidiMsg globalShort = GlobalDump(MidiMsg(GlobalParamsSize - 1, 0x21));
    const std::vector<std::pair<const char*, MidiMsg>> cases = {
        {"empty", {}},
        {"note on", {0x90, 0x3C, 0x40}},
        {"other device", ProgramDump(0x10, 0, 1, 4, 5)},
        {"wrong checksum", badChecksum},
        {"byte above 7 bits", highByte},
        {"sound dump one byte short", shortSound},
        {"sound dump as long as a multi", exchange_test::ProgramDump(0x10, 0, 1, MidiMsg(384, 1))},
        {"id 13", exchange_test::ProgramDump(0x13, 0, 1, MidiMsg(384, 1))},
        {"id 17", exchange_test::ProgramDump(0x17, 0, 1, MidiMsg(384, 1))},
        {"multi bank all", ProgramDump(0x11, 0x10, 0, 6)},
        {"sound bank 3", ProgramDump(0x10, 3, 0, 7)},
        {"sound number 100", ProgramDump(0x10, 0, 100, 8)},
        {"multi number 100", ProgramDump(0x11, 0, 100, 9)},
        {"drum map number 20", ProgramDump(0x12, 0, 20, 10)},
        {"drum map number 40", ProgramDump(0x12, 0, 40, 11)},
        {"edit buffer number 1", ProgramDump(0x10, 0x20, 1, 12)},
        {"global of 206 bytes", globalShort},
    };
    for (const auto& [what, message] : cases) {
        SCOPED_TRACE(what);
        // Each case starts from the same state: a Get All with two dumps counted, the bar forced
        // to 0 and Get All forced on, so the checks below show that the handler shows the count
        // again and recomputes the button states.
        ResetMidiInState();
        BulkReceiveState::StartGetAll();
        BulkReceiveState::CountDump(BulkReceiveState::GlobalsItem);
        BulkReceiveState::CountDump(BulkReceiveState::FirstSoundItem);
        Progress()->setMaximum(421);
        Progress()->setValue(0);
        Button("BtnGetAll")->setEnabled(true);
        const Snapshot before = Take(*form);
        if (message.empty())
            HandleMidiMessage(message);  // the library never delivers one; the handler copes
        else
            Deliver({message});
        EXPECT_TRUE(Take(*form) == before);
        // Received stays at the 2 counted before, so none of these messages counts.
        EXPECT_EQ(BulkReceiveState::Received, 2);
        EXPECT_EQ(BulkReceiveState::Active, 1);
        EXPECT_EQ(Progress()->value(), 2);               // shown again
        EXPECT_FALSE(Button("BtnGetAll")->isEnabled());  // states recomputed
    }
}

TEST_F(Incoming, SoundDumpRefreshesTheRowOfItsSlot) {
    // With bank B shown, the dump for bank 1, number 7 lands in Sounds[107], which is 1 * 100 + 7,
    // and its row 7 is labelled B008.
    Named<QTabBar>(*form, "PatchBankTab")->setCurrentIndex(1);  // bank B
    const MidiMsg dump = NamedSoundDump(1, 7, "Deep Pad", "PAD");
    Deliver({dump});
    // Stored data is the dump without its first 7 bytes and its last 2 bytes.
    EXPECT_EQ(Sounds[107].Data(), MidiMsg(dump.begin() + 7, dump.end() - 2));
    EXPECT_EQ(BulkReceiveState::Received, 1);
    QTreeWidgetItem* row = List()->topLevelItem(7);
    EXPECT_EQ(row->text(0), "B008");
    EXPECT_EQ(row->text(1), QString::fromLatin1(Sounds[107].GetName()));
    EXPECT_TRUE(row->text(1).startsWith("Deep Pad"));
    EXPECT_TRUE(row->text(2).startsWith("PAD"));
}

TEST_F(Incoming, RowIsFoundByItsProgramAfterTheListWasSorted) {
    Named<QTabBar>(*form, "PatchBankTab")->setCurrentIndex(0);
    // The label column is clicked at most twice, enough to reach the descending order whichever
    // order it started in.
    for (int i = 0; i < 2 && List()->topLevelItem(0)->text(0) != "A100"; ++i)
        form->lvProgramsColumnClick(List(), 0);  // descending labels: A100 first
    ASSERT_EQ(List()->topLevelItem(0)->text(0), "A100");
    const QString rowZeroBefore = List()->topLevelItem(0)->text(1);
    Deliver({NamedSoundDump(0, 0, "Sorted Away", "BAS")});
    QTreeWidgetItem* row = RowShowing(&Sounds[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), "A001");
    EXPECT_TRUE(row->text(1).startsWith("Sorted Away"));
    // Row 0 keeps its old name: the update went to the row showing Sounds[0], not to the first
    // row.
    EXPECT_EQ(List()->topLevelItem(0)->text(1), rowZeroBefore);
}

TEST_F(Incoming, DumpOfAnotherTypeOrBankChangesNoRow) {
    Named<QTabBar>(*form, "PatchBankTab")->setCurrentIndex(0);
    QStringList before;
    for (int r = 0; r < List()->topLevelItemCount(); ++r)
        before << List()->topLevelItem(r)->text(1);
    // A bank 2 sound and a multi: neither shows in the bank A list, yet both are counted.
    Deliver({NamedSoundDump(2, 3, "Elsewhere", "LD"), ProgramDump(0x11, 0, 3, 55)});
    EXPECT_EQ(Multis[3].Data(), ProgramData(0x11, 55));
    EXPECT_EQ(BulkReceiveState::Received, 2);
    QStringList after;
    for (int r = 0; r < List()->topLevelItemCount(); ++r) after << List()->topLevelItem(r)->text(1);
    EXPECT_EQ(after, before);
}

TEST_F(Incoming, ProgramDumpsGoToTheirSlots) {
    struct Case {
        MidiMsg dump;
        RavadEElement* element;
    };
    const Case cases[] = {
        {ProgramDump(0x10, 0, 0, 101), &Sounds[0]},
        {ProgramDump(0x10, 2, 99, 102), &Sounds[299]},
        {ProgramDump(0x11, 0, 99, 103), &Multis[99]},
        {ProgramDump(0x12, 0, 19, 104), &DrumMaps[19]},
        {ProgramDump(0x12, 0, 0, 105), &DrumMaps[0]},
    };
    int expected = 0;
    for (const Case& c : cases) {
        Deliver({c.dump});
        EXPECT_EQ(c.element->Data(), MidiMsg(c.dump.begin() + 7, c.dump.end() - 2));
        EXPECT_EQ(BulkReceiveState::Received, ++expected);
    }
    // Programs that only the PC holds are never written by a dump.
    EXPECT_EQ(Sounds[300].Data(), ProgramData(0x10, 300));
    EXPECT_EQ(Multis[100].Data(), ProgramData(0x11, 600));
    EXPECT_EQ(DrumMaps[20].Data(), ProgramData(0x12, 820));
}

TEST_F(Incoming, EditBufferDumpsReplaceTheEditBuffersAndDoNotCount) {
    // Bank 0x20 marks an edit buffer dump for each of the three types.
    Deliver({ProgramDump(0x10, 0x20, 0, 201), ProgramDump(0x11, 0x20, 0, 202),
             ProgramDump(0x12, 0x20, 0, 203)});
    EXPECT_EQ(form->EditSound.Data(), ProgramData(0x10, 201));
    EXPECT_EQ(form->EditMulti.Data(), ProgramData(0x11, 202));
    EXPECT_EQ(form->EditDrums.Data(), ProgramData(0x12, 203));
    EXPECT_EQ(BulkReceiveState::Received, 0);
}

TEST_F(Incoming, GlobalDumpReplacesTheGlobalsAndCounts) {
    const MidiMsg dump = GlobalDumpMsg(31);
    Deliver({dump});
    // The globals match the dump from byte 5 on.
    EXPECT_TRUE(std::equal(GlobalParams, GlobalParams + GlobalParamsSize, dump.begin() + 5));
    EXPECT_EQ(BulkReceiveState::Received, 1);
}

TEST_F(Incoming, DeviceIdOfTheConnectionIsExpected) {
    Button("BtnDisconnect")->click();
    Named<QSpinBox>(*form, "udDeviceId")->setValue(5);
    Connect();
    // The last argument is the dump's device ID: the one with 0 is ignored and the one with 5 is
    // stored.
    Deliver({ProgramDump(0x10, 0, 9, 301, 0), ProgramDump(0x10, 0, 10, 302, 5)});
    EXPECT_NE(Sounds[9].Data(), ProgramData(0x10, 301));
    EXPECT_EQ(Sounds[10].Data(), ProgramData(0x10, 302));
}

TEST_F(Incoming, RangeReceivePlacesTheRequestedProgramsFromTheDestinationOn) {
    ScopedLateAnswerClock clock;
    // Requests three sounds starting at 10 and places them from Sounds[350] on, so number 10 goes
    // to 350 and number 11 to 351.
    BulkReceiveState::StartRange(SoundRange, 10, 350, 3);
    Deliver({ProgramDump(0x10, 0, 10, 401), ProgramDump(0x10, 0, 13, 402),
             ProgramDump(0x11, 0, 10, 403), GlobalDumpMsg(9), ProgramDump(0x10, 0, 11, 404)});
    EXPECT_EQ(Sounds[350].Data(), ProgramData(0x10, 401));
    EXPECT_EQ(Sounds[351].Data(), ProgramData(0x10, 404));
    EXPECT_EQ(Sounds[10].Data(), ProgramData(0x10, 10));  // not overwritten by its own request
    // Unrequested dumps are stored where they name and not counted.
    EXPECT_EQ(Sounds[13].Data(), ProgramData(0x10, 402));
    EXPECT_EQ(Multis[10].Data(), ProgramData(0x11, 403));
    // Only the two requested sounds count; the global, number 13 and the multi do not.
    EXPECT_EQ(BulkReceiveState::Received, 2);
    EXPECT_EQ(BulkReceiveState::Active, 1);
    EXPECT_FALSE(Button("BtnGetAll")->isEnabled());

    Deliver({ProgramDump(0x10, 0, 12, 405)});
    EXPECT_EQ(Sounds[352].Data(), ProgramData(0x10, 405));
    EXPECT_EQ(BulkReceiveState::Received, 3);
    // The third requested dump ends the range receive and enables Get All again.
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_TRUE(Button("BtnGetAll")->isEnabled());
    // A late answer is stored nowhere and does not count; once 5 s have passed, dumps go where
    // they name again.
    Deliver({ProgramDump(0x10, 0, 11, 406)});
    EXPECT_EQ(Sounds[351].Data(), ProgramData(0x10, 404));
    EXPECT_EQ(Sounds[11].Data(), ProgramData(0x10, 11));
    EXPECT_EQ(BulkReceiveState::Received, 3);
    // Moves the clock past the 5 s window, after which the dump for number 11 is stored at
    // Sounds[11] and counts again.
    clock.Advance(std::chrono::milliseconds(5000));
    Deliver({ProgramDump(0x10, 0, 11, 407)});
    EXPECT_EQ(Sounds[11].Data(), ProgramData(0x10, 407));
    EXPECT_EQ(Sounds[351].Data(), ProgramData(0x10, 404));
    EXPECT_EQ(BulkReceiveState::Received, 4);
}

TEST_F(Incoming, ManyDumpsAreHandledInArrivalOrder) {
    std::vector<MidiMsg> dumps;
    for (int i = 0; i < 50; ++i) dumps.push_back(ProgramDump(0x10, 0, 42, 1000 + i));
    Deliver(dumps);
    // The value 1049, from the last of the 50, shows the dumps were handled in the order they
    // arrived.
    EXPECT_EQ(Sounds[42].Data(), ProgramData(0x10, 1049));
    EXPECT_EQ(BulkReceiveState::Received, 50);
}

// A Get All's dumps arriving in a burst move the progress bar at once but paint it at most once
// per display frame; the bar shows the count at the end and goes back to 0 when the receive
// is over.
TEST_F(Incoming, ProgressOfABurstIsPaintedPerFrame) {
    QProgressBar* bar = Progress();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Button("BtnGetAll")->click();
    ASSERT_EQ(BulkReceiveState::Active, 1);
    int paints = 0;
    EventCounter counter(bar, QEvent::Paint, paints);
    std::vector<MidiMsg> dumps;
    // i / 100 gives the bank and i % 100 the number: i = 150 gives bank 1, number 50.
    for (int i = 0; i < 200; ++i)
        dumps.push_back(ProgramDump(0x10, static_cast<unsigned char>(i / 100),
                                    static_cast<unsigned char>(i % 100), 2000 + i));
    QElapsedTimer timer;
    timer.start();
    Deliver(dumps);
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(bar->value(), 200);
    // Allows one paint per 16 ms frame of the burst, plus two.
    EXPECT_LE(paints, elapsed / 16 + 2);
    // At least one paint must still follow, so coalescing delays painting but never drops it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return paints > 0; }));

    // The rest of the answer ends the receive; the bar returns to 0.
    dumps.clear();
    dumps.push_back(GlobalDumpMsg(7));
    // Sounds 200 to 299 are bank 2, then 100 multis and 20 drum maps; with the global that makes
    // 221, which brings the total to 421.
    for (int i = 200; i < 420; ++i) {
        const int type = i < 300 ? 0x10 : i < 400 ? 0x11 : 0x12;
        const int number = i < 300 ? i % 100 : i < 400 ? i - 300 : i - 400;
        dumps.push_back(ProgramDump(static_cast<unsigned char>(type),
                                    static_cast<unsigned char>(i < 300 ? 2 : 0),
                                    static_cast<unsigned char>(number), 3000 + i));
    }
    Deliver(dumps);
    EXPECT_EQ(BulkReceiveState::Active, 0);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
