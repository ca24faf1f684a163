// The program list's librarian commands, "Update sorting" and the reference search.
#include <gtest/gtest.h>

#include <QApplication>

#include "model/ravadEGlobal.h"
#include "tests/app/librarian_fixture.h"

using tolvar_ui::MsgButtons;
using tolvar_ui::MsgIcon;
using tolvar_ui::MsgResult;

namespace {

// Stored program names come back padded with spaces to 16 characters, so expected names are padded
// the same way: "later" gains 11 spaces. A text longer than 16 is returned whole, as leftJustified
// does not cut without its third argument.
QString Name16(const QString& text) {
    return text.leftJustified(16, QLatin1Char(' '));
}

// Writes a reference as two bytes at offset, the bank code first and then the zero-based program
// number, so bank 1 with number 16 is B017. The data is taken out, changed and set back whole
// through SetData.
void SetRef(RavadEElement& p, int offset, int bank, int number) {
    MidiMsg d = p.Data();
    d[offset] = static_cast<unsigned char>(bank);
    d[offset + 1] = static_cast<unsigned char>(number);
    p.SetData(d);
}

// Offset of the bank byte of a multi's part: the part's start in the multi data plus the bank
// field's place inside a part; the number byte follows it.
int PartRef(int part) {
    return MultiData::Parts[part] + MultiPart::Bank;
}

// The same for an instrument of a drum map: its start plus the bank field's place, with the number
// byte right after.
int InstRef(int inst) {
    return DrumMapData::Instruments[inst] + DrumInstrument::Bank;
}

using Librarian = LibrarianFixture;

TEST_F(Librarian, PasteFillsToTheBankEndAndKeepsWhatDidNotFit) {
    Select({0, 1, 2});
    Choose("Copy");
    // The copied sounds are kept as they are now, before Sounds[2] is renamed; the paste must
    // write these values, not the renamed sound.
    const RavadESound a1 = Sounds[0], a2 = Sounds[1], a3 = Sounds[2];
    Sounds[2].SetName("changed after copy");
    // Bank B holds Sounds[100] to Sounds[199], so its row 98 is slot 198. Only two of the three
    // copied sounds fit before the bank ends, and the third stays in the buffer.
    ShowBank(1);
    Select({98});
    Choose("Paste");
    EXPECT_EQ(Sounds[198], a1);
    EXPECT_EQ(Sounds[199], a2);
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Warning");
    EXPECT_EQ(scripted.boxes.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scripted.boxes.shown[0].text,
              "There is 1 program that was not copy-pasted because it did not fit into the "
              "memory bank.\nIt is still in memory, so you can paste it into a different "
              "location/bank");
    EXPECT_TRUE(List()->selectedItems().isEmpty());  // refilled
    // The sound that did not fit is the one pasted next, as it was at copy time, and pasting it
    // empties the buffer.
    ShowBank(0);
    Select({0});
    Choose("Paste");
    EXPECT_EQ(Sounds[0], a3);
    // The entries' enabled states are set only when the menu is about to show, so the signal is
    // raised before each check.
    emit Find<QMenu>("menuBank")->aboutToShow();
    EXPECT_FALSE(Find<QAction>("Paste")->isEnabled());  // the buffer is used up
    Select({4});
    Choose("Copy");
    emit Find<QMenu>("menuBank")->aboutToShow();
    EXPECT_TRUE(Find<QAction>("Paste")->isEnabled());
    Select({});
    Choose("Copy");  // nothing selected: the buffer empties
    emit Find<QMenu>("menuBank")->aboutToShow();
    EXPECT_FALSE(Find<QAction>("Paste")->isEnabled());
}

TEST_F(Librarian, PasteWritesFromTheSlotOfTheTopmostSelectedRowAfterASort) {
    Select({5});
    Choose("Copy");
    const RavadESound copied = Sounds[5];
    SortByColumn(1);
    SortByColumn(1);  // names descending: row 0 is no longer A001
    // The paste goes to whatever program row 0 shows after the sort. The assertion makes sure that
    // is not A001, so a paste by row number would land in a different slot.
    const int row = 0;
    RavadEElement* target = TForm1::RowProgram(RowAt(row));
    ASSERT_NE(target, static_cast<RavadEElement*>(&Sounds[0]));
    Select({row});
    Choose("Paste");
    EXPECT_EQ(*static_cast<RavadESound*>(target), copied);
    // Slot 0 keeps its sound, showing the paste did not go by row index.
    EXPECT_NE(Sounds[0], copied);
}

TEST_F(Librarian, EachTypeHasItsOwnBuffer) {
    Select({0});
    Choose("Copy");
    ShowPage(1);
    const RavadEMulti m1 = Multis[1];
    Select({1});
    // Sounds were copied, not multis, so on the multi page the Paste entry is off. The click
    // handler is then called directly to get past the disabled entry.
    emit Find<QMenu>("menuBank")->aboutToShow();
    EXPECT_FALSE(Find<QAction>("Paste")->isEnabled());
    form->PasteClick(nullptr);  // an empty buffer pastes nothing
    EXPECT_EQ(Multis[1], m1);
}

TEST_F(Librarian, BankCopyPastesTheBankAsItIsWhenPasted) {
    ShowPage(2);
    // Drum map banks hold 20 each: D in slots 0 to 19 and t in 20 to 39. The rename below comes
    // after Copy current Bank yet still arrives in slot 23, so the paste reads the source bank as
    // it is at paste time.
    Choose("CopyBank");
    DrumMaps[3].SetName("later");
    ShowBank(1);
    Choose("PasteBank");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(DrumMaps[20 + i], DrumMaps[i]) << i;
    EXPECT_EQ(QString::fromLatin1(DrumMaps[23].GetName()), Name16("later"));
}

TEST_F(Librarian, PasteBankWithoutACopiedBankDoesNothing) {
    ShowBank(1);
    emit Find<QMenu>("menuBank")->aboutToShow();
    EXPECT_FALSE(Find<QAction>("PasteBank")->isEnabled());
    // The list is sorted first so that a refill would show: the labels must keep their sorted
    // order.
    SortByColumn(1);
    SortByColumn(1);
    const QStringList shown = Labels();
    const RavadESound b1 = Sounds[100];
    // The handler is called directly, past the disabled entry.
    form->PasteBankClick(nullptr);
    EXPECT_EQ(Sounds[100], b1);
    EXPECT_EQ(Labels(), shown);  // not even refilled
}

TEST_F(Librarian, CopyToEmptyBankTLocationsFillsThemInRowOrderAndCountsTheRest) {
    // Bank t of the drum maps: all but t005 and t009 hold something.
    for (int i = 20; i < 40; ++i)
        if (i != 24 && i != 28) DrumMaps[i].SetName("taken");
    ShowPage(2);
    // The drum page opens on bank D. A slot counts as empty when it equals the template, so only
    // t005 (slot 24) and t009 (slot 28) are free. Rows 1 and 2 fill them in row order, and the
    // other three rows are counted in the warning.
    Select({1, 2, 3, 4, 6});
    Choose("Copytoemptylocation1");
    EXPECT_EQ(DrumMaps[24], DrumMaps[1]);
    EXPECT_EQ(DrumMaps[28], DrumMaps[2]);
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].text,
              "There are 3 programs that were not copy-pasted because they did not fit into the "
              "memory bank.");
    // With nothing selected nothing is copied, and no second warning appears.
    Select({});
    Choose("Copytoemptylocation1");
    EXPECT_EQ(scripted.boxes.shown.size(), 1u);
}

TEST_F(Librarian, InitializeSetsTheSelectedProgramsToTheTemplate) {
    ShowPage(2);
    ShowBank(1);
    // Slots 22, 26 and 23 are changed so that each differs from the template. Only the selected
    // rows 2 and 6 of bank t, slots 22 and 26, are reset; slot 23 keeps its name.
    DrumMaps[22].SetName("x");
    DrumMaps[26].SetName("y");
    DrumMaps[23].SetName("z");
    Select({2, 6});
    Choose("Initializeprogram1");
    EXPECT_EQ(DrumMaps[22], *InitDrums);
    EXPECT_EQ(DrumMaps[26], *InitDrums);
    EXPECT_NE(DrumMaps[23], *InitDrums);
}

TEST_F(Librarian, ProgramNamesGoToTheClipboardAsShown) {
    ShowPage(2);
    // Each row gives one line in shown order, with the label and the padded name joined by a tab;
    // drum maps have no category. Lines are joined with a bare newline and none follows the last,
    // so splitting gives exactly the 20 rows of bank D.
    Choose("CopyProgramNamestoClipboard1");
    const QStringList lines = scripted.clipboard.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "D001\t" + Name16("Drums 0"));
    EXPECT_EQ(lines[19], "D020\t" + Name16("Drums 19"));
    EXPECT_FALSE(scripted.clipboard.text.contains(QLatin1Char('\r')));
    ShowPage(0);
    SortByColumn(0);  // a first click on the sorted column flips it: descending
    Choose("CopyProgramNamestoClipboard1");
    // Sound lines add a tab and the category. After the flip the text starts at A100 and ends at
    // A001, with no newline after it.
    EXPECT_TRUE(scripted.clipboard.text.startsWith("A100\t" + Name16("Snd 99") + "\tLead\n"));
    EXPECT_TRUE(scripted.clipboard.text.endsWith("\nA001\t" + Name16("Snd 0") + "\tLead"));
}

TEST_F(Librarian, EntriesNeedingOneRowAreEnabledForExactlyOne) {
    // Each case gives the selected rows and whether the one-program entries must be on: no row
    // selected, one row, and two rows.
    for (const auto& [rows, enabled] : std::vector<std::pair<std::vector<int>, bool>>{
             {{}, false}, {{3}, true}, {{3, 4}, false}}) {
        List()->clearSelection();
        for (int r : rows) RowAt(r)->setSelected(true);
        emit Find<QMenu>("menuBank")->aboutToShow();
        for (const char* entry : {"LoadaProgram1", "SaveaProgram1", "GetReferringPatches"})
            EXPECT_EQ(Find<QAction>(entry)->isEnabled(), enabled) << entry << rows.size();
    }
}

// Shortcuts act exactly when their entry would be enabled if the menu opened now, however it
// was when the menu last opened: the keys go to the window while the list has the focus.
TEST_F(Librarian, ShortcutsActAsTheEntriesWouldBeNow) {
    // Key clicks are sent to the window handle as a keyboard would deliver them, so the window
    // must be active first.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* viewport = List()->viewport();
    const auto click = [&](int row) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          List()->visualItemRect(RowAt(row)).center());
    };
    // Sends Ctrl with a key to the window rather than to a widget, so Qt's shortcut handling
    // decides which action fires.
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(form->windowHandle(), k, Qt::ControlModifier);
    };
    auto* menu = Find<QMenu>("menuBank");
    const auto openAndClose = [&] {
        // Through the window, which turns the press into a context menu request.
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          viewport->mapTo(form.get(), QPoint(10, 10)));
        // The right click opens the bank menu, which sets the entries' states; Escape closes it
        // without choosing anything.
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_FALSE(menu->isVisible());
    };

    // The menu last opened with nothing copied; then Ctrl+C, Ctrl+V.
    openAndClose();
    // Paste was off when the menu last showed. Ctrl+V below must still paste, because the entry
    // would be on now.
    ASSERT_FALSE(Find<QAction>("Paste")->isEnabled());
    const RavadESound a1 = Sounds[0];
    click(0);
    // The shortcuts belong to the list, so the list has to hold the focus for them to fire.
    ASSERT_EQ(QApplication::focusWidget(), List());
    key(Qt::Key_C);
    click(5);
    key(Qt::Key_V);
    EXPECT_EQ(Sounds[5], a1);
    // One sound pasted into row 5 fits in the bank, so no warning appears.
    EXPECT_TRUE(scripted.boxes.shown.empty());

    // The menu last opened with a sound copied. On the multi page nothing was copied: Ctrl+V
    // does nothing there, not even a refill of the sorted list.
    click(1);
    key(Qt::Key_C);
    openAndClose();
    ASSERT_TRUE(Find<QAction>("Paste")->isEnabled());
    ShowPage(1);
    SortByColumn(1);
    SortByColumn(1);
    // The sorted labels and the multi on row 0 are kept so the checks below can show that Ctrl+V
    // neither refills the list, nor moves the selection, nor writes the multi.
    const QStringList sorted = Labels();
    const RavadEMulti m = *static_cast<RavadEMulti*>(TForm1::RowProgram(RowAt(0)));
    click(0);
    key(Qt::Key_V);
    EXPECT_EQ(Labels(), sorted);
    EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowAt(0)});
    EXPECT_EQ(*static_cast<RavadEMulti*>(TForm1::RowProgram(RowAt(0))), m);

    // Back on the sound page the copied sound pastes, the menu still unopened; then the buffer
    // is used up and a second Ctrl+V does nothing.
    ShowPage(0);
    click(7);
    key(Qt::Key_V);
    // Sound 1 was the last one copied, so slot 7 now equals it.
    EXPECT_EQ(Sounds[7], Sounds[1]);
    SortByColumn(1);
    const QStringList sortedSounds = Labels();
    // Names compare as text, so the first rows are no longer A001 to A003. This proves the sort
    // took effect, so a refill would be seen.
    ASSERT_NE(sortedSounds.mid(0, 3), QStringList({"A001", "A002", "A003"}));
    click(0);
    key(Qt::Key_V);
    EXPECT_EQ(Labels(), sortedSounds);  // no refill
    EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{RowAt(0)});
    EXPECT_TRUE(scripted.boxes.shown.empty());
}

// ---- Update sorting

TEST_F(Librarian, UpdateSortingMakesTheShownOrderRealAndRemapsReferences) {
    // Bank B: after sorting by name descending, row r shows the program of B(100 - r).
    SetRef(Multis[4], PartRef(0), 1, 16);  // B017
    SetRef(Multis[4], PartRef(1), 0, 16);  // A017: not moved
    // The edit buffers are given references too: they must be remapped along with the stored
    // programs.
    SetRef(form->EditMulti, PartRef(2), 1, 16);
    SetRef(DrumMaps[7], InstRef(3), 1, 16);
    // After the descending sort B001 is shown on the last row, row 99, so this reference must end
    // up as number 99.
    SetRef(form->EditDrums, InstRef(3), 1, 0);
    ShowBank(1);
    // The first click on the already sorted Prog column flips it, so bank B shows B100 down to
    // B001.
    SortByColumn(0);
    const RavadESound b017 = Sounds[116];
    // The scripted box answers the confirmation with Yes.
    scripted.boxes.answers = {MsgResult::Yes};
    Click("BtnUpdateSorting");
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(scripted.boxes.shown[0].text.startsWith(
        "You are going to move SOUNDS into different PC memory locations.\n"));
    EXPECT_TRUE(
        scripted.boxes.shown[0].text.endsWith("PC side.\n\nAre you sure you want to proceed?"));
    EXPECT_TRUE(scripted.boxes.shown[0].text.contains("after the sorting procedure, if you"));
    EXPECT_TRUE(scripted.boxes.shown[0].text.contains("will continue to use the old references"));
    EXPECT_EQ(Sounds[183], b017);  // row 83 shows B017
    const auto ref = [](const RavadEElement& p, int offset) {
        return std::make_pair(int(p.Data()[offset]), int(p.Data()[offset + 1]));
    };
    // The moved sound's references follow it. B017 sat on row 83, so (1, 16) becomes (1, 83) in
    // the multi, the drum map and the edit multi alike, while the bank A reference stays (0, 16).
    EXPECT_EQ(ref(Multis[4], PartRef(0)), std::make_pair(1, 83));
    EXPECT_EQ(ref(Multis[4], PartRef(1)), std::make_pair(0, 16));
    EXPECT_EQ(ref(form->EditMulti, PartRef(2)), std::make_pair(1, 83));
    EXPECT_EQ(ref(DrumMaps[7], InstRef(3)), std::make_pair(1, 83));
    EXPECT_EQ(ref(form->EditDrums, InstRef(3)), std::make_pair(1, 99));
    EXPECT_TRUE(form->ProgramsMoved);
    EXPECT_FALSE(Find<QPushButton>("BtnSetAll")->isEnabled());  // no output open
    ASSERT_TRUE(ClickConnectAndWait(*form));
    EXPECT_TRUE(Find<QPushButton>("BtnSetAll")->isEnabled());  // the way to send the new order
    EXPECT_FALSE(Find<QPushButton>("BtnSetEditBuffer")->isEnabled());
    // Once the shown order is made real the rows are labelled anew from B001, and row 83 now holds
    // slot 183.
    EXPECT_EQ(RowAt(0)->text(0), "B001");
    EXPECT_EQ(TForm1::RowProgram(RowAt(83)), static_cast<RavadEElement*>(&Sounds[183]));
}

// With No as the answer, neither the sounds nor the sorted labels change, and no move is recorded.
TEST_F(Librarian, UpdateSortingAnsweredNoChangesNothing) {
    SortByColumn(0);
    const QStringList shown = Labels();
    const RavadESound a1 = Sounds[0];
    scripted.boxes.answers = {MsgResult::No};
    Click("BtnUpdateSorting");
    EXPECT_EQ(Sounds[0], a1);
    EXPECT_EQ(Labels(), shown);
    EXPECT_FALSE(form->ProgramsMoved);
}

TEST_F(Librarian, UpdateSortingRefusesRowsThatAreNotTheBank) {
    // One row is taken out of the list, so the rows no longer cover the whole bank. The update
    // then asks nothing and moves nothing.
    delete List()->takeTopLevelItem(5);
    SortByColumn(0);
    const RavadESound a1 = Sounds[0];
    scripted.boxes.answers = {MsgResult::Yes};
    Click("BtnUpdateSorting");
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(Sounds[0], a1);
    EXPECT_FALSE(form->ProgramsMoved);
}

TEST_F(Librarian, UpdateSortingOfMultisAsksNothingAndMovesNothingElse) {
    ShowPage(1);
    SortByColumn(0);
    const RavadEMulti m100 = Multis[99];
    // Sorted descending, row 0 shows M100. The update makes it slot 0 without a confirmation box
    // and leaves ProgramsMoved false.
    Click("BtnUpdateSorting");
    EXPECT_TRUE(scripted.boxes.shown.empty());
    EXPECT_EQ(Multis[0], m100);
    EXPECT_FALSE(form->ProgramsMoved);
}

TEST_F(Librarian, UpdateSortingOfDrumMapsRemapsTheMultis) {
    SetRef(Multis[0], PartRef(0), BankCode::BankDrums, 4);
    SetRef(form->EditMulti, PartRef(0), BankCode::BankDrums, 4);
    ShowPage(2);
    List()->clearSelection();
    RowAt(4)->setSelected(true);
    // Drops the selected row 4 (D005) on the first row's spot, which reorders only the shown list.
    // The assertion confirms D005 is on top before the update.
    form->lvProgramsDragDrop(List(), List(), 5, List()->visualItemRect(RowAt(0)).center().y());
    ASSERT_EQ(TForm1::RowProgram(RowAt(0)), static_cast<RavadEElement*>(&DrumMaps[4]));
    const RavadEDrums d005 = DrumMaps[4];
    Click("BtnUpdateSorting");
    EXPECT_EQ(DrumMaps[0], d005);
    // References to drum map number 4 follow it to number 0, in the stored multi and in the edit
    // multi.
    EXPECT_EQ(Multis[0].Data()[PartRef(0) + 1], 0);
    EXPECT_EQ(form->EditMulti.Data()[PartRef(0) + 1], 0);
    EXPECT_TRUE(form->ProgramsMoved);
}

// ---- Reference search

TEST_F(Librarian, ReferenceSearchConcernsTheSelectedCaptionsProgram) {
    SetRef(Multis[10], PartRef(3), 1, 2);  // B003
    ShowBank(1);
    SortByColumn(0);  // B100 ... B001
    Select({97});     // B003
    Choose("GetReferringPatches");
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].title, "Sound references");
    EXPECT_EQ(scripted.boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(scripted.boxes.shown[0].buttons, MsgButtons::Ok);
    // The message names the selected row's program by its label, and each referring multi by its
    // one-based label with its padded name.
    EXPECT_TRUE(scripted.boxes.shown[0].text.startsWith(
        "The following Multis or Drumsets that are using the sound B003:\nMulti M011: " +
        Name16("Multi 10") + "\n"));
    // With no row selected the search shows nothing more.
    Select({});
    Choose("GetReferringPatches");
    EXPECT_EQ(scripted.boxes.shown.size(), 1u);
}

TEST_F(Librarian, DrumMapReferenceSearchOnBankT) {
    // Multis[0] refers to drum map number 0, yet row 0 of bank t, t001, gets no match: the search
    // compares the bank as well as the number.
    SetRef(Multis[0], PartRef(0), BankCode::BankDrums, 0);
    ShowPage(2);
    ShowBank(1);
    Select({0});
    Choose("GetReferringPatches");
    ASSERT_EQ(scripted.boxes.shown.size(), 1u);
    EXPECT_EQ(scripted.boxes.shown[0].text, "There are no programs that are using the sound t001");
}

// The entries carry their icons whenever the popup menu shows them.
TEST_F(Librarian, PopupMenuEntriesShowTheirIcons) {
    auto* menu = Find<QMenu>("menuBank");
    // The menu is shown twice, so the icons must still be there after a first showing; only the
    // separators and Initialize program have none.
    for (int shown = 0; shown < 2; ++shown) {
        emit menu->aboutToShow();
        for (QAction* entry : menu->actions())
            EXPECT_EQ(entry->icon().isNull(),
                      entry->isSeparator() || entry->objectName() == "Initializeprogram1")
                << entry->objectName().toStdString();
    }
}

}  // namespace
