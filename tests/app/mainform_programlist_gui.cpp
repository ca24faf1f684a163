// The program list: filling per page and bank, bank tabs, column sorting and row dragging.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/app/mainform_fixture.h"
#include "tests/support/TestHooks.h"
#include "tests/support/UserInput.h"
#include "ui/DragPayload.h"

namespace {

// Builds a slot label from a bank prefix and a three-digit, zero-padded number, the form column 0
// shows; Label("A", 7) gives "A007".
QString Label(const char* bank, int number) {
    return QString::asprintf("%s%03d", bank, number);
}

// Gives count consecutive labels starting at first; Labels("D", 3, 18) runs from "D003" to "D020",
// which is the expected column after D001 and D002 move to the end.
QStringList Labels(const char* bank, int first, int count) {
    QStringList labels;
    for (int i = 0; i < count; ++i) labels << Label(bank, first + i);
    return labels;
}

// Pads to 16 characters with blanks, the width the names column shows; "Snd 5" gets 11 trailing
// blanks. leftJustified does not cut longer text by default.
QString Name16(const QString& text) {
    return text.leftJustified(16, QLatin1Char(' '));
}

}  // namespace

// Every test starts from a shown, activated window whose list already holds bank A of the sounds
// page. Several tests select rows or drop without filling the list first and depend on that.
class MainFormList : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeForm();
        form->show();
        // Waiting for exposure gives the rows real geometry, which the row positions, mouse clicks
        // and drag events below need. A fatal failure in SetUp stops the test before its body
        // runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->FormActivate();
    }
    // Signals stay live here, so the form's page handlers run as on a user's choice; the test of
    // programmatic changes blocks them instead.
    void ShowPage(int page) {
        Named<QTabWidget>(*form, "ProgramPage")->setCurrentIndex(page);
    }  // as the user does
    // Tab indices depend on the page: the sounds page has four bank tabs (A, B, C, t), the multi
    // and drum pages two each (M or D, then t).
    void ShowBank(int tab) { BankTabs()->setCurrentIndex(tab); }
    QTabBar* BankTabs() const { return Named<QTabBar>(*form, "PatchBankTab"); }
    void ClickColumn(int column) { ClickHeader(List()->header(), column); }
    // Clicks the column's header until the list is sorted by it in the given direction.
    void SortBy(int column, bool ascending) {
        // A click on a new column sorts it ascending and a click on the sorted column flips the
        // direction, so at most two clicks reach any column and direction; the assertions after
        // the loop catch a header that behaves otherwise.
        for (int i = 0; i < 2; ++i) {
            if (form->SortedColumn() == column && form->SortedAscending() == ascending) return;
            ClickColumn(column);
        }
        ASSERT_EQ(form->SortedColumn(), column);
        ASSERT_EQ(form->SortedAscending(), ascending);
    }
    // Row indices are current display positions, not slots; the old selection is cleared first so
    // only the given rows count.
    void Select(std::initializer_list<int> rows) {
        List()->clearSelection();
        for (int r : rows) Row(r)->setSelected(true);
    }
    // The centre of a row in viewport coordinates, used both as a drop point and as a mouse
    // position.
    int RowY(int i) const { return List()->visualItemRect(Row(i)).center().y(); }
    // Calls the drop handler directly, with the list as target and source and x = 5, skipping Qt's
    // drag events; the rows moved are the current selection.
    void Drop(int y) { form->lvProgramsDragDrop(List(), List(), 5, y); }
    // The rows are a reordering of the shown bank: each program once, each row's label its own.
    template <class Program>
    void ExpectSameRowsAs(const QStringList& slotLabels, Program* first) {
        // Sorting a copy and comparing with the sorted slot labels proves each label appears
        // exactly once. The loop then maps each row back to its slot: a row labelled "A005" has
        // slot 4 and must point at first[4].
        QStringList labels = Column(0);
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, slotLabels);
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            const int slot = int(slotLabels.indexOf(Row(i)->text(0)));
            ASSERT_GE(slot, 0);
            EXPECT_EQ(TForm1::RowProgram(Row(i)), static_cast<RavadEElement*>(first + slot))
                << Row(i)->text(0).toStdString();
        }
    }
};

// ---- Filling

TEST_F(MainFormList, SoundBanksShowSlotLabelsNamesCategoriesAndTheProgramsThemselves) {
    // Names and categories vary with the slot, so every row of every bank can be checked against
    // its own program.
    for (int i = 0; i < SoundCount; ++i) {
        Sounds[i].SetName(("Snd " + std::to_string(i)).c_str());
        Sounds[i].SetCategory(i % 2 ? "Bass" : "Lead");
    }
    form->FillProgramList();
    // Bank prefixes of the four tabs on the sounds page; the slot is tab * 100 + row, so tab 2,
    // row 4 is Sounds[204], labelled "C005".
    const char* banks[] = {"A", "B", "C", "t"};
    for (int tab = 0; tab < 4; ++tab) {
        ShowBank(tab);
        // The form records the chosen tab for page 0 as soon as the user changes it.
        EXPECT_EQ(form->PageBankTab(0), tab);
        ASSERT_EQ(List()->topLevelItemCount(), 100);
        EXPECT_EQ(Column(0), Labels(banks[tab], 1, 100));
        for (int r = 0; r < 100; ++r) {
            const int slot = tab * 100 + r;
            EXPECT_EQ(TForm1::RowProgram(Row(r)), static_cast<RavadEElement*>(&Sounds[slot]));
            EXPECT_EQ(Row(r)->text(1), Name16(QString("Snd %1").arg(slot)));
            EXPECT_EQ(Row(r)->text(2), slot % 2 ? "Bass" : "Lead");
        }
    }
    // The category column is shown, with a real width, only on the sounds page.
    EXPECT_FALSE(List()->isColumnHidden(2));
    EXPECT_GT(List()->columnWidth(2), 0);
}

TEST_F(MainFormList, MultiAndDrumBanksShowTheirSlotsWithoutCategory) {
    for (int i = 0; i < MultiCount; ++i) Multis[i].SetName(("Multi " + std::to_string(i)).c_str());
    for (int i = 0; i < DrumMapCount; ++i)
        DrumMaps[i].SetName(("Drums " + std::to_string(i)).c_str());

    // The multi page has two banks of 100 slots and the drum page two banks of 20; both hide the
    // category column, and their rows carry only two columns of text.
    ShowPage(1);
    EXPECT_TRUE(List()->isColumnHidden(2));
    EXPECT_EQ(Column(0), Labels("M", 1, 100));
    EXPECT_EQ(TForm1::RowProgram(Row(0)), static_cast<RavadEElement*>(&Multis[0]));
    EXPECT_EQ(Row(99)->text(1), Name16("Multi 99"));
    EXPECT_EQ(Row(0)->columnCount(), 2);
    ShowBank(1);
    EXPECT_EQ(Column(0), Labels("t", 1, 100));
    // Bank t of the multi page continues the same array at slot 100, so its last row is
    // Multis[199].
    EXPECT_EQ(TForm1::RowProgram(Row(0)), static_cast<RavadEElement*>(&Multis[100]));
    EXPECT_EQ(TForm1::RowProgram(Row(99)), static_cast<RavadEElement*>(&Multis[199]));

    ShowPage(2);
    EXPECT_TRUE(List()->isColumnHidden(2));
    EXPECT_EQ(Column(0), Labels("D", 1, 20));
    EXPECT_EQ(TForm1::RowProgram(Row(19)), static_cast<RavadEElement*>(&DrumMaps[19]));
    ShowBank(1);
    EXPECT_EQ(Column(0), Labels("t", 1, 20));
    for (int r = 0; r < 20; ++r) {
        // Bank t of the drum page starts at slot 20, so row r is DrumMaps[20 + r].
        EXPECT_EQ(TForm1::RowProgram(Row(r)), static_cast<RavadEElement*>(&DrumMaps[20 + r]));
        EXPECT_EQ(Row(r)->text(1), Name16(QString("Drums %1").arg(20 + r)));
    }
}

TEST_F(MainFormList, NamesAreShownLatin1WithTrailingBlanks) {
    // Bytes above 127 can only come in through SetData (a file); they show as Latin-1.
    MidiMsg data;
    // The test starts from the program's current bytes and changes only the 20 at offset 363. As
    // the expectations show, the first 16 of them are the name and the last 4 the category.
    Sounds[0].GetData(data);
    // The literal has 21 bytes with its terminator; only the first 20 are copied.
    const char name[] = "Caf\xe9 \xfc          Pad ";
    std::copy(name, name + 20, data.begin() + 363);
    Sounds[0].SetData(data);
    form->FillProgramList();
    // The bytes \xe9 and \xfc show as é and ü, and the name keeps its 10 trailing blanks.
    EXPECT_EQ(Row(0)->text(1), QString::fromUtf8("Café ü") + QString(10, QLatin1Char(' ')));
    EXPECT_EQ(Row(0)->text(2), "Pad ");
}

TEST_F(MainFormList, RefillShowsSlotOrderWithNothingSelected) {
    // A refill drops the selection and any sort order, returning to slot order.
    Select({3, 4});
    form->FillProgramList();
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
}

// ---- Page and bank tabs

TEST_F(MainFormList, EachPageRemembersItsBankTab) {
    // Choosing bank C and then the multi page rebuilds the bank tabs to two. The new page opens on
    // its first tab, while page 0 keeps tab 2.
    ShowBank(2);
    ShowPage(1);
    QStringList tabs;
    for (int i = 0; i < BankTabs()->count(); ++i) tabs << BankTabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Bank M", "Bank t"}));
    EXPECT_EQ(BankTabs()->currentIndex(), 0);
    EXPECT_EQ(form->PageBankTab(0), 2);
    // The referring-patches action is hidden on the multi page and visible on the drum and sounds
    // pages.
    EXPECT_FALSE(Named<QAction>(*form, "GetReferringPatches")->isVisible());
    EXPECT_TRUE(List()->isColumnHidden(2));
    ShowBank(1);
    EXPECT_EQ(form->PageBankTab(1), 1);

    ShowPage(2);
    tabs.clear();
    for (int i = 0; i < BankTabs()->count(); ++i) tabs << BankTabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Bank D", "Bank t"}));
    EXPECT_EQ(BankTabs()->currentIndex(), 0);
    EXPECT_TRUE(Named<QAction>(*form, "GetReferringPatches")->isVisible());
    EXPECT_EQ(Column(0), Labels("D", 1, 20));

    // Returning to a page restores its remembered tab and the matching rows: bank C for page 0,
    // and later bank t for page 1.
    ShowPage(0);
    EXPECT_EQ(BankTabs()->count(), 4);
    EXPECT_EQ(BankTabs()->currentIndex(), 2);
    EXPECT_EQ(Column(0), Labels("C", 1, 100));
    EXPECT_FALSE(List()->isColumnHidden(2));
    EXPECT_TRUE(Named<QAction>(*form, "GetReferringPatches")->isVisible());

    ShowPage(1);
    EXPECT_EQ(BankTabs()->currentIndex(), 1);
    EXPECT_EQ(Column(0), Labels("t", 1, 100));
    EXPECT_EQ(form->PageBankTab(0), 2);
    EXPECT_EQ(form->PageBankTab(1), 1);
    EXPECT_EQ(form->PageBankTab(2), 0);
    EXPECT_TRUE(BankTabs()->isEnabled());
}

TEST_F(MainFormList, ProgrammaticTabChangesRaiseNoHandler) {
    // The spies are attached after bank t is chosen, so only the changes that follow are counted.
    ShowBank(3);
    QSignalSpy bankSpy(BankTabs(), &QTabBar::currentChanged);
    QSignalSpy pageSpy(Named<QTabWidget>(*form, "ProgramPage"), &QTabWidget::currentChanged);
    QSignalSpy fxSpy(Named<QTabWidget>(*form, "pcFX2"), &QTabWidget::currentChanged);

    // The page change rebuilds the tabs: none of that may count as the user's choice.
    Named<QTabWidget>(*form, "ProgramPage")->blockSignals(true);
    Named<QTabWidget>(*form, "ProgramPage")->setCurrentIndex(1);
    Named<QTabWidget>(*form, "ProgramPage")->blockSignals(false);
    // With the page's signals blocked, its handler runs by hand. Rebuilding the bank tabs,
    // activating and refilling must then emit nothing and leave page 0's remembered tab at 3.
    form->ProgramPageChange(Named<QTabWidget>(*form, "ProgramPage"));
    form->FormActivate();
    form->FillProgramList();

    EXPECT_EQ(bankSpy.count(), 0);
    EXPECT_EQ(pageSpy.count(), 0);
    EXPECT_EQ(fxSpy.count(), 0);
    EXPECT_EQ(form->PageBankTab(0), 3);
    EXPECT_EQ(form->PageBankTab(1), 0);
    EXPECT_EQ(Column(0), Labels("M", 1, 100));
}

// ---- Sorting

TEST_F(MainFormList, ComparisonFoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
    // sign is the expected sign of comparing a with b in ascending order; a descending sort
    // reverses it.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},    // ASCII case is ignored
        {"aBc", "AbC", 0},    //
        {"Ab", "Abc", -1},    // a beginning sorts first
        {"", "a", -1},        //
        {"b", "_x", -1},      // letters fold to capitals: 'B' (66) before '_' (95)
        {"[", "a", 1},        // '[' (91) after 'A' (65)
        {"a b", "ab", -1},    // blank before letters
        {"\xe9", "z", 1},     // accented letters by their code, after ASCII
        {"\xe9", "\xc9", 1},  // and not folded
        {"\xc9t\xe9", "\xc9T\xc9", 1},
    };
    // Two free items outside the list. Only the sorted column's text is set, so each comparison is
    // checked on that column alone.
    QTreeWidgetItem a, b;
    for (int column : {0, 1, 2}) {
        for (bool ascending : {true, false}) {
            SortBy(column, ascending);
            for (const Case& c : cases) {
                // fromLatin1 maps each byte to the character with the same code, so \xe9 and \xc9
                // compare by those codes.
                a.setText(column, QString::fromLatin1(c.a));
                b.setText(column, QString::fromLatin1(c.b));
                // {"Ab", "Abc", -1} in a descending sort expects +1.
                const int expected = ascending ? c.sign : -c.sign;
                const int got = form->lvProgramsCompare(&a, &b);
                // Folds any int result to -1, 0 or 1 before comparing.
                EXPECT_EQ((got > 0) - (got < 0), expected)
                    << c.a << " vs " << c.b << " column " << column << " ascending " << ascending;
                // Swapping the arguments must give the opposite sign, and zero for equal keys.
                const int back = form->lvProgramsCompare(&b, &a);
                EXPECT_EQ((back > 0) - (back < 0), -expected);
            }
        }
    }
}

TEST_F(MainFormList, NameHeaderSortsAscendingThenDescendingThenCategoryAscending) {
    // Distinct names and categories in scrambled orders.
    for (int i = 0; i < 100; ++i) {
        char name[17], cat[5];
        // 37 and 59 share no factor with 100, so (i * 37) % 100 and (i * 59) % 100 each take all
        // 100 values once: names and categories are distinct even with case folded. i = 3 gives
        // "n11" and "c077".
        std::snprintf(name, sizeof name, "%c%02d", (i % 2) ? 'n' : 'N', (i * 37) % 100);
        std::snprintf(cat, sizeof cat, "c%03d", (i * 59) % 100);
        Sounds[i].SetName(name);
        Sounds[i].SetCategory(cat);
    }
    form->FillProgramList();
    // Upper-casing matches the comparison's ASCII case folding, so std::sort on the upper-cased
    // texts gives the order the list must show.
    auto upper = [](QStringList l) {
        for (QString& s : l) s = s.toUpper();
        return l;
    };

    ClickColumn(1);
    EXPECT_EQ(form->SortedColumn(), 1);
    EXPECT_TRUE(form->SortedAscending());
    QStringList names = upper(Column(1));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);

    ClickColumn(1);
    EXPECT_FALSE(form->SortedAscending());
    names = upper(Column(1));
    // The names are distinct, so the descending order is the ascending one reversed.
    std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    EXPECT_EQ(names, sorted);

    ClickColumn(2);
    EXPECT_EQ(form->SortedColumn(), 2);
    EXPECT_TRUE(form->SortedAscending());
    QStringList cats = Column(2);
    QStringList sortedCats = cats;
    std::sort(sortedCats.begin(), sortedCats.end());
    EXPECT_EQ(cats, sortedCats);
    // i = 0 gives category "c000", the smallest.
    EXPECT_EQ(cats.front(), "c000");
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
}

TEST_F(MainFormList, FirstClickOnTheSlotColumnSortsDescending) {
    ClickColumn(0);  // column 0 is the stored sort column at start, so the direction flips
    EXPECT_FALSE(form->SortedAscending());
    QStringList expected = Labels("A", 1, 100);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Column(0), expected);
    // A second click flips back to ascending, which is slot order again.
    ClickColumn(0);
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
}

TEST_F(MainFormList, EqualKeysKeepTheirOrder) {
    // Rows 0, 1, 3 and 4 are equal once case is folded, row 2 is "zz" and the other 95 are "mm". A
    // stable sort keeps A001, A002, A004, A005 in list order, first when ascending.
    const char* names[] = {"abc", "ABC", "zz", "Abc", "aBC"};
    for (int i = 0; i < 100; ++i) Sounds[i].SetName(i < 5 ? names[i] : "mm");
    form->FillProgramList();
    ClickColumn(1);
    EXPECT_EQ(Column(0).mid(0, 4), QStringList({"A001", "A002", "A004", "A005"}));
    EXPECT_EQ(Column(0).back(), "A003");
    ClickColumn(1);  // descending: "zz", the "mm" rows, then the four equal ones in list order
    EXPECT_EQ(Column(0).front(), "A003");
    EXPECT_EQ(Column(0).mid(96), QStringList({"A001", "A002", "A004", "A005"}));
    // The "mm" rows also keep their order; in the descending list they follow A003, starting with
    // A006.
    EXPECT_EQ(Column(0).mid(1, 3), QStringList({"A006", "A007", "A008"}));
}

TEST_F(MainFormList, BankChangeAfterSortShowsSlotOrderAndNextClickFlips) {
    // Odd slots are named "b" and even slots "a" across all banks.
    for (int i = 0; i < SoundCount; ++i) Sounds[i].SetName(i % 2 ? "b" : "a");
    ClickColumn(1);
    ShowBank(1);
    // A bank change refills in slot order yet keeps the stored sort column and direction, so the
    // next click on column 1 flips to descending.
    EXPECT_EQ(Column(0), Labels("B", 1, 100));
    EXPECT_EQ(form->SortedColumn(), 1);
    EXPECT_TRUE(form->SortedAscending());
    ClickColumn(1);
    EXPECT_FALSE(form->SortedAscending());
    // Slot 101, the first "b" of bank B, is labelled B002. The "a" rows keep slot order at the
    // end, the last being slot 198, label B099.
    EXPECT_EQ(Column(0).front(), "B002");
    EXPECT_EQ(Column(0).back(), "B099");
}

TEST_F(MainFormList, HeaderShowsTheSortUntilTheRowsLeaveIt) {
    QHeaderView* header = List()->header();
    EXPECT_FALSE(header->isSortIndicatorShown());  // slot order at start
    struct Step {
        int column;
        bool ascending;
    };
    // A new column sorts ascending and a repeated one flips, so clicking 1, 1, 2, 0 gives
    // ascending, descending, ascending, ascending.
    for (const Step& step : {Step{1, true}, Step{1, false}, Step{2, true}, Step{0, true}}) {
        ClickColumn(step.column);
        EXPECT_EQ(form->SortedColumn(), step.column);
        EXPECT_EQ(form->SortedAscending(), step.ascending);
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), step.column);
        EXPECT_EQ(header->sortIndicatorOrder(),
                  step.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    ShowBank(1);  // refilled in slot order
    EXPECT_FALSE(header->isSortIndicatorShown());

    ClickColumn(0);
    ASSERT_TRUE(header->isSortIndicatorShown());
    Select({0});
    // Moving a row breaks the shown order, so the sort indicator goes away.
    Drop(RowY(10));  // a moved row breaks the order
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(MainFormList, SortKeepsSelectionAndRowsWalkInDisplayOrder) {
    // Rows are selected in the order 5, 2, yet the result runs top down: A003 before A006.
    Select({5, 2});
    const QList<QTreeWidgetItem*> selected = List()->selectedItems();
    std::vector<QTreeWidgetItem*> rows = form->SelectedRowsInDisplayOrder();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text(0), "A003");
    EXPECT_EQ(rows[1]->text(0), "A006");

    // Sorting keeps the selection; after the descending sort A006 is on top, and it still points
    // at Sounds[5].
    ClickColumn(0);  // descending
    rows = form->SelectedRowsInDisplayOrder();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text(0), "A006");
    EXPECT_EQ(rows[1]->text(0), "A003");
    EXPECT_EQ(TForm1::RowProgram(rows[0]), static_cast<RavadEElement*>(&Sounds[5]));
    EXPECT_EQ(List()->selectedItems().size(), 2);
}

// ---- Dragging rows inside the list

TEST_F(MainFormList, RowsDroppedOnARowStandBeforeIt) {
    // Rows A003 and A005 land before A001, keeping their own order; the other rows keep theirs.
    // Only display rows move: each still points at its slot's program, and a refill restores slot
    // order.
    Select({2, 4});
    Drop(RowY(0));
    EXPECT_EQ(Column(0).mid(0, 6), QStringList({"A003", "A005", "A001", "A002", "A004", "A006"}));
    EXPECT_EQ(Column(0).mid(6), Labels("A", 7, 94));
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
    EXPECT_TRUE(List()->selectedItems().isEmpty());

    form->FillProgramList();
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
}

TEST_F(MainFormList, RowsDroppedBelowTheLastRowGoToTheEnd) {
    ShowPage(2);
    Select({0, 1});
    // The 20 drum rows fit in the view, so 5 pixels below the last row is inside the viewport but
    // on no row; a drop there moves the selection to the end.
    const int below = List()->visualItemRect(Row(19)).bottom() + 5;
    ASSERT_LT(below, List()->viewport()->height());
    ASSERT_EQ(List()->RowAtY(below), nullptr);
    Drop(below);
    EXPECT_EQ(Column(0), Labels("D", 3, 18) + QStringList({"D001", "D002"}));
    ExpectSameRowsAs(Labels("D", 1, 20), &DrumMaps[0]);

    ShowPage(0);
    Select({0, 50});
    // A y beyond every row also appends the selection, here A001 and A051.
    Drop(100000);
    EXPECT_EQ(Column(0).mid(98), QStringList({"A001", "A051"}));
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
}

TEST_F(MainFormList, DropOnAMovedRowKeepsEveryRowOnce) {
    Select({2});
    Drop(RowY(2));
    EXPECT_EQ(Column(0), Labels("A", 1, 100));  // a single row dropped on itself stays

    Select({1, 2, 3, 7});
    // The target A003 is itself moved. The block A002, A003, A004, A008 stays after A001 and
    // before A005, the first unmoved row after the target.
    Drop(RowY(2));
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
    EXPECT_EQ(Column(0).mid(0, 6), QStringList({"A001", "A002", "A003", "A004", "A008", "A005"}));
}

TEST_F(MainFormList, DropsFromElsewhereChangeNothing) {
    Select({2, 4});
    // A drop whose source is another widget, or no widget, leaves the rows as they were.
    form->lvProgramsDragDrop(List(), Named<QTabWidget>(*form, "ProgramPage"), 5, RowY(0));
    form->lvProgramsDragDrop(List(), nullptr, 5, RowY(0));
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
    bool accept = true;
    // The drag-over handler overwrites accept: false for a foreign source, true for the list
    // itself.
    form->lvProgramsDragOver(List(), Named<QTabWidget>(*form, "ProgramPage"), QPoint(5, 5), accept);
    EXPECT_FALSE(accept);
    form->lvProgramsDragOver(List(), List(), QPoint(5, 5), accept);
    EXPECT_TRUE(accept);
}

TEST_F(MainFormList, TheListTakesOnlyItsOwnRowPayloadAsACopy) {
    QWidget* viewport = List()->viewport();
    const QPoint at(5, RowY(0));
    Select({2, 4});
    // A drag is taken only when its entry is accepted; then moves and the drop follow.
    auto enter = [&](const QMimeData* data) {
        QDragEnterEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
        return e.isAccepted();
    };

    QMimeData text;
    // Text that looks like a row but lacks the private format is refused.
    text.setText("A003\tSome name");
    EXPECT_FALSE(enter(&text));
    // A payload in the private format made by another widget is refused as well.
    std::unique_ptr<QMimeData> foreign(
        tolvar_ui::MakeProgramRowsPayload(Named<QTabWidget>(*form, "ProgramPage")));
    EXPECT_FALSE(enter(foreign.get()));
    EXPECT_EQ(Column(0), Labels("A", 1, 100));

    std::unique_ptr<QMimeData> own(tolvar_ui::MakeProgramRowsPayload(List(), {2, 4}));
    EXPECT_TRUE(enter(own.get()));
    QDragMoveEvent over(at, Qt::CopyAction | Qt::MoveAction, own.get(), Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &over);
    EXPECT_TRUE(over.isAccepted());
    // Move is offered along with copy, yet the list settles on a copy for both the move and the
    // drop.
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, own.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(Column(0).mid(0, 3), QStringList({"A003", "A005", "A001"}));
    ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
}

// A drop leaves a scrolled list where it was and shows the moved rows: once with the rows
// taken from view, once with a block of rows taken from above the view, where the list goes up
// just far enough to show the block's first row.
TEST_F(MainFormList, ADropKeepsTheScrollPositionAndShowsTheMovedRows) {
    QWidget* viewport = List()->viewport();
    QScrollBar* bar = List()->verticalScrollBar();
    // The index of the row at the top of the viewport, found at y = 2.
    const auto topRow = [&] { return List()->indexOfTopLevelItem(List()->itemAt(5, 2)); };
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(viewport, Qt::LeftButton, keys, QPoint(10, RowY(row)));
    };
    // A row counts as shown only when its whole rectangle lies inside the viewport.
    const auto shown = [&](int row) {
        return viewport->rect().contains(List()->visualItemRect(Row(row)));
    };
    struct Case {
        int firstRow, lastRow;  // selected before scrolling
        int target;             // rows below the top row, after scrolling
        int scrollsUp;          // rows the list goes up to show the first moved row
    };
    // Case one selects nothing beforehand and later clicks a row two below the top; case two
    // selects rows 0 to 9 with a click and a shift-click before scrolling.
    for (const Case& c : {Case{-1, -1, 6, 0}, Case{0, 9, 3, 7}}) {
        SCOPED_TRACE(c.firstRow);
        form->FillProgramList();
        QCoreApplication::processEvents();  // the rows laid out: the list can scroll
        // Each case starts from the top, since the previous case left the list scrolled.
        bar->setValue(0);
        if (c.firstRow >= 0) {
            click(c.firstRow, Qt::NoModifier);
            click(c.lastRow, Qt::ShiftModifier);
        }
        TurnWheel(viewport, -10);
        const int top = topRow();
        // The view has moved at least 20 rows down, so rows 0 to 9 lie above it.
        ASSERT_GE(top, 20);
        const int before = bar->value();
        if (c.firstRow < 0) click(top + 2, Qt::NoModifier);
        const std::vector<QTreeWidgetItem*> moved = form->SelectedRowsInDisplayOrder();
        ASSERT_FALSE(moved.empty());
        QTreeWidgetItem* target = Row(top + c.target);
        const QStringList movedLabels = [&] {
            QStringList labels;
            for (auto* row : moved) labels << row->text(0);
            return labels;
        }();

        const QPoint at(10, RowY(top + c.target));
        // The payload names only the row two below the top, yet the checks below expect the
        // selected rows to move.
        std::unique_ptr<QMimeData> own(tolvar_ui::MakeProgramRowsPayload(List(), {top + 2}));
        QDragEnterEvent enter(at, Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent over(at, Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &over);
        QDropEvent drop(QPointF(at), Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        ASSERT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();

        // The moved rows stay together in display order and sit directly before the target.
        const int first = List()->indexOfTopLevelItem(moved.front());
        EXPECT_EQ(Column(0).mid(first, int(moved.size())), movedLabels);
        EXPECT_EQ(List()->indexOfTopLevelItem(target), first + int(moved.size()));
        EXPECT_TRUE(List()->selectedItems().isEmpty());
        ExpectSameRowsAs(Labels("A", 1, 100), &Sounds[0]);
        // The scroll bar goes up by exactly scrollsUp: 0 when the rows came from inside the view,
        // 7 for the block from above.
        EXPECT_EQ(bar->value(), before - c.scrollsUp);
        for (auto* row : moved) EXPECT_TRUE(shown(List()->indexOfTopLevelItem(row)));
        EXPECT_TRUE(shown(List()->indexOfTopLevelItem(target)));
    }
}

// ---- Selection, About box and close

TEST_F(MainFormList, SelectionChangeRecomputesTheButtonStates) {
    // With one row selected the button is enabled and names that row's slot; with a second row it
    // is disabled and shows generic text.
    Select({2});
    EXPECT_TRUE(Named<QPushButton>(*form, "BtnApplyChanges")->isEnabled());
    EXPECT_EQ(Named<QPushButton>(*form, "BtnApplyChanges")->text(),
              "Copy Buffer to A003 PC memory");
    Row(4)->setSelected(true);
    EXPECT_FALSE(Named<QPushButton>(*form, "BtnApplyChanges")->isEnabled());
    EXPECT_EQ(Named<QPushButton>(*form, "BtnApplyChanges")->text(), "Copy Buffer to PC memory");
}

TEST_F(MainFormList, AboutBoxIsShownModallyThenTheWindowRefreshes) {
    // The scripted UI records each modal dialog shown and runs the handlers queued for it; this
    // handler records the dialog's parent.
    tolvar_ui::ScriptedUi ui;
    QWidget* parent = nullptr;
    ui.modals.handlers.push_back([&](QDialog& d) { parent = d.parentWidget(); });
    ClickColumn(0);  // rows out of slot order until the refresh
    Named<QPushButton>(*form, "BtnAbout")->click();
    ASSERT_EQ(ui.modals.shown.size(), 1u);
    EXPECT_EQ(ui.modals.shown[0], "TAboutBox");
    EXPECT_EQ(parent, form.get());
    // After the About box the list is refilled in slot order, undoing the sort above, and no
    // dialog stays a child of the window.
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
    EXPECT_TRUE(form->findChildren<QDialog*>().isEmpty());
}

TEST_F(MainFormList, CloseButtonClosesTheWindow) {
    // The close button hides the window.
    Named<QPushButton>(*form, "BitBtnClose")->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormList, DragCarriesOnlyThePrivatePayloadAndKeepsEveryRow) {
    Select({2, 4});
    // A mouse drag from a selected row. Offscreen the drag ends at once without a drop; its
    // object stays until it is deleted later.
    QWidget* viewport = List()->viewport();
    const QPoint from(10, RowY(2));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, from + QPoint(0, 3));
    QTest::mouseMove(viewport, from + QPoint(0, 40));
    // The drag object is a child of the list and outlives the ended drag, so it can still be
    // inspected here.
    auto* drag = List()->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->formats(), QStringList({tolvar_ui::ProgramRowsMimeType}));
    EXPECT_FALSE(drag->mimeData()->hasText());
    // Only copy is offered, and the payload records the list as its source.
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction);
    EXPECT_EQ(tolvar_ui::ProgramRowsSource(drag->mimeData()), List());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 40));
    EXPECT_EQ(Column(0), Labels("A", 1, 100));
}

namespace {

// The region of every paint the list's rows receive.
class RowPaints : public QObject {
public:
    // The filter sees every event sent to the viewport; it returns false, so painting still
    // happens.
    explicit RowPaints(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Paint regions are joined, so after a wait the result covers everything repainted.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

}  // namespace

// A renamed row is repainted where it is, the top row like any other, and the rows keep their
// one height whatever a received name holds (control characters included): the view would
// otherwise re-measure the top row, change every row's height by it and repaint them all.
TEST_F(MainFormList, ARenamedRowRepaintsOnlyItself) {
    QTreeWidget* list = List();
    ASSERT_GT(list->topLevelItemCount(), 5);
    // Row 1's height is the reference every row must keep.
    const int height = list->visualItemRect(list->topLevelItem(1)).height();
    for (int row : {0, 5}) {
        SCOPED_TRACE(row);
        // The wait lets paints from earlier changes finish before the filter starts counting.
        QTest::qWait(40);
        RowPaints paints(list->viewport());
        QTreeWidgetItem* item = list->topLevelItem(row);
        // The newline is the control character the rows must not grow for.
        item->setText(1, QStringLiteral("Two\nLines %1").arg(row));
        item->setText(2, QStringLiteral("NEW"));
        QTest::qWait(60);  // a few frames
        const QRect rowRect = list->visualItemRect(item);
        EXPECT_EQ(rowRect.height(), height);
        EXPECT_EQ(list->visualItemRect(list->topLevelItem(1)).height(), height);
        EXPECT_FALSE(paints.painted.isEmpty());
        // Every painted pixel must lie within a strip spanning the viewport's width at the renamed
        // row's height; a repaint of all rows would fail this.
        EXPECT_TRUE(QRegion(0, rowRect.top(), list->viewport()->width(), rowRect.height())
                        .contains(paints.painted.boundingRect()))
            << "painted " << paints.painted.boundingRect().height() << " px high";
    }
}
