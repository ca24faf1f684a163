// Lists over the same table texts share one read-only model; each keeps its own selection.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QWidget>

#include "ui/ByteBinder.h"
#include "ui/FillComboBox.h"
#include "ui/SharedListItems.h"

namespace {

// Reads each item's text in row order, so tests can compare what a list shows regardless of which
// model holds it.
QStringList Items(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
    return items;
}

// Two full fills from the same table must yield the very same model. ShowTableItems with a count
// of 2 gets a separate model holding only the first two texts. FillComboBox's third argument
// becomes the current index, while ShowTableItems leaves nothing selected.
TEST(SharedListItems, ListsOverTheSameTextsShareOneModelAndKeepTheirSelections) {
    const ValueNameTable table{"a", "b", "c", "d"};
    QComboBox first, second, shorter;
    FillComboBox(&first, table, 1);
    FillComboBox(&second, table, 3);
    tolvar_ui::ShowTableItems(&shorter, table, 2);
    EXPECT_EQ(first.model(), second.model());
    EXPECT_NE(first.model(), shorter.model());
    EXPECT_EQ(Items(first), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(Items(shorter), QStringList({"a", "b"}));
    EXPECT_EQ(first.currentIndex(), 1);
    EXPECT_EQ(second.currentIndex(), 3);
    EXPECT_EQ(shorter.currentIndex(), -1);

    // No list can change the shared texts for the others.
    first.clear();
    first.addItem("new");
    first.setItemText(0, "changed");
    // After the first list was cleared, given a new item and had it renamed, the second list still
    // shows the original four texts and keeps index 3.
    EXPECT_EQ(Items(second), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(second.currentIndex(), 3);
}

TEST(SharedListItems, ARefilledTableGivesNewListsItsNewTextsAndOldListsKeepTheirs) {
    ValueNameTable table{"one", "two"};
    QComboBox before, after;
    FillComboBox(&before, table, 0);
    // The table is changed after the first fill: the next fill must show "zwei" while the earlier
    // list keeps "two".
    table[1] = "zwei";
    FillComboBox(&after, table, 1);
    EXPECT_EQ(Items(before), QStringList({"one", "two"}));
    EXPECT_EQ(Items(after), QStringList({"one", "zwei"}));
    // Refilling the old list brings it up to date.
    FillComboBox(&before, table, -1);
    EXPECT_EQ(Items(before), QStringList({"one", "zwei"}));
    // Once refilled from the changed table, the old list shares the newer list's model.
    EXPECT_EQ(before.model(), after.model());
}

TEST(SharedListItems, AnEditableListGetsItsOwnCopy) {
    const ValueNameTable table{"x", "y"};
    QComboBox plain, editable;
    editable.setEditable(true);
    FillComboBox(&plain, table, 0);
    FillComboBox(&editable, table, -1);
    // An editable list, where the user can type items, gets a model separate from the plain
    // list's, so an item added to it never shows in the plain list.
    EXPECT_NE(editable.model(), plain.model());
    EXPECT_EQ(Items(editable), QStringList({"x", "y"}));
    editable.addItem("typed");
    EXPECT_EQ(Items(plain), QStringList({"x", "y"}));
}

TEST(SharedListItems, BinderListsShareAcrossFramesAndRefillWithoutTouchingOthers) {
    const ValueNameTable table{"p", "q", "r"};
    QWidget frame1, frame2;
    auto* list1 = new QComboBox(&frame1);
    list1->setObjectName("cbList");
    auto* list2 = new QComboBox(&frame2);
    list2->setObjectName("cbList");
    // Both frames hold a list named "cbList", and each binder finds the one inside its own frame.
    // The second IndexField argument matches how many table texts each list shows: 3 and 2.
    tolvar_ui::ByteBinder binder1(&frame1,
                                  {{"cbList", tolvar_model::IndexField(0, 3), &table, {}, {}}});
    tolvar_ui::ByteBinder binder2(&frame2,
                                  {{"cbList", tolvar_model::IndexField(0, 2), &table, {}, {}}});
    binder1.InitLists();
    binder2.InitLists();
    EXPECT_EQ(Items(*list1), QStringList({"p", "q", "r"}));
    EXPECT_EQ(Items(*list2), QStringList({"p", "q"}));
    const unsigned char block[] = {2};
    // The block's byte 0 holds 2, which Refresh turns into list1's current index.
    binder1.Refresh(block);
    EXPECT_EQ(list1->currentIndex(), 2);
    // A second set-up keeps the items and clears only this list's selection.
    binder1.InitLists();
    EXPECT_EQ(Items(*list1), QStringList({"p", "q", "r"}));
    EXPECT_EQ(list1->currentIndex(), -1);
    EXPECT_EQ(Items(*list2), QStringList({"p", "q"}));
}

}  // namespace
