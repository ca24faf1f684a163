/*
 * Fills a real QComboBox from a ValueNameTable with FillComboBox and checks the item texts, the
 * selected index and text, the signals and the block state. The cases cover refills, empty tables
 * and indexes outside the table.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "tables/Globals.h"
#include "tables/TableFills.h"
#include "ui/FillComboBox.h"

namespace {

// Three entries, so 0 to 2 are the only indexes that can be selected.
const ValueNameTable kThree = {"one", "two", "three"};

// Reads back every item text, so a whole list can be compared in one check.
QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

TEST(FillComboBox, SelectsOnlyAnIndexInsideTheTable) {
    // Pairs of requested index and expected selection; 3, 100 and the negative indexes fall
    // outside kThree and give -1.
    const std::vector<std::pair<int, int>> cases = {
        {-1, -1}, {0, 0}, {2, 2}, {3, -1}, {100, -1}, {-5, -1},
    };
    for (const auto& [index, selected] : cases) {
        QComboBox combo;
        FillComboBox(&combo, kThree, index);
        EXPECT_EQ(combo.count(), 3) << index;
        EXPECT_EQ(combo.currentIndex(), selected) << index;
        if (selected < 0) {
            EXPECT_TRUE(combo.currentText().isEmpty()) << index;
        }
    }
}

TEST(FillComboBox, RefillReplacesItemsAndDropsTheOldSelection) {
    QComboBox combo;
    combo.addItems({"old 1", "old 2", "old 3", "old 4"});
    combo.setCurrentIndex(3);
    FillComboBox(&combo, kThree, 1);
    EXPECT_EQ(Items(combo), QStringList({"one", "two", "three"}));
    EXPECT_EQ(combo.currentIndex(), 1);

    FillComboBox(&combo, {"x", "y"}, -1);
    EXPECT_EQ(Items(combo), QStringList({"x", "y"}));
    EXPECT_EQ(combo.currentIndex(), -1);

    // An empty table leaves nothing to select, so the requested 0 still gives -1.
    FillComboBox(&combo, {}, 0);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(FillComboBox, FiresNoSignalAndKeepsTheBlockState) {
    QComboBox combo;
    combo.addItems({"old 1", "old 2"});
    combo.setCurrentIndex(1);
    int handlerCalls = 0;
    QObject::connect(&combo, &QComboBox::activated, [&] { ++handlerCalls; });
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++handlerCalls; });
    QObject::connect(&combo, &QComboBox::currentTextChanged, [&] { ++handlerCalls; });
    // Index 3 also covers the out-of-range path; none of the four fills may reach a connected
    // handler.
    for (int index : {-1, 0, 2, 3}) FillComboBox(&combo, kThree, index);
    EXPECT_EQ(handlerCalls, 0);
    // Signals were live before the fills, so they must be live again afterwards.
    EXPECT_FALSE(combo.signalsBlocked());

    combo.blockSignals(true);
    FillComboBox(&combo, kThree, 0);
    // A block set by the caller stays in place, so the fill restores the earlier state instead of
    // simply unblocking.
    EXPECT_TRUE(combo.signalsBlocked());
}

TEST(FillComboBox, TextsAreUtf8) {
    QComboBox combo;
    FillComboBox(&combo, {"90\u00B0", "plain"}, 0);
    EXPECT_EQ(combo.itemText(0), QString(QStringLiteral("90") + QChar(0x00B0)));
    // Decoded as UTF-8, the degree sign is one character; taken byte by byte, the text would have
    // four.
    EXPECT_EQ(combo.itemText(0).size(), 3);
}

TEST(FillComboBox, ControllerListEnds) {
    FillControllerNames();
    QComboBox combo;
    // ControllerNames has 121 entries, so 120 is the last index that can be selected and 121 is
    // the first that can't.
    FillComboBox(&combo, ControllerNames, 120);
    EXPECT_EQ(combo.count(), 121);
    EXPECT_EQ(combo.currentIndex(), 120);
    EXPECT_EQ(combo.currentText(), "CC#120");
    FillComboBox(&combo, ControllerNames, 121);
    EXPECT_EQ(combo.count(), 121);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(FillComboBox, ListsHoldTheirOwnCopies) {
    ValueNameTable table = kThree;
    QComboBox combo;
    FillComboBox(&combo, table, 0);
    // Changing and clearing the table after the fill must not reach the combo's items.
    table[0] = "changed";
    table.clear();
    EXPECT_EQ(combo.itemText(0), "one");
}

TEST(FillComboBox, EditableListWithoutSelectionShowsNoText) {
    QComboBox combo;
    // An editable combo shows its own edit text, which must not keep "old" once nothing is
    // selected.
    combo.setEditable(true);
    combo.addItem("old");
    combo.setCurrentIndex(0);
    FillComboBox(&combo, kThree, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());
}

}  // namespace
