// The binder against real widgets: every control kind both ways, lists showing nothing, no
// signal during a refresh, and bytes outside the table untouched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/ByteBinder.h"

using namespace tolvar_model;
using tolvar_ui::BoundControl;
using tolvar_ui::ByteBinder;

namespace {

// Four names shared by the plain list row and the bit-field row, so both lists hold four items and
// a byte of 4 or more is beyond them.
const ValueNameTable FourItems{"a", "b", "c", "d"};

// Every control is a child of root, which owns and deletes them; the rows name each control by the
// object name set in the constructor.
struct Fixture {
    QWidget root;
    QComboBox* list = new QComboBox(&root);
    QSpinBox* number = new QSpinBox(&root);
    QSpinBox* signedNumber = new QSpinBox(&root);
    QCheckBox* flag = new QCheckBox(&root);
    QTabWidget* pages = new QTabWidget(&root);
    // The radio group is a plain widget whose three radio buttons are its children in layout
    // order, so checking button 2 gives position 2.
    QWidget* radio = new QWidget(&root);
    QComboBox* bits = new QComboBox(&root);

    Fixture() {
        list->setObjectName("cbList");
        number->setObjectName("udNumber");
        signedNumber->setObjectName("udSigned");
        flag->setObjectName("cbFlag");
        pages->setObjectName("pcPages");
        for (int i = 0; i < 3; ++i) pages->addTab(new QWidget, QString::number(i));
        radio->setObjectName("rgRadio");
        auto* layout = new QVBoxLayout(radio);
        for (int i = 0; i < 3; ++i) layout->addWidget(new QRadioButton(QString::number(i), radio));
        bits->setObjectName("cbBits");
    }

    // Bytes 0 to 6 each get one control and byte 7 is unbound, so the tests can check that a byte
    // outside the table survives. Byte 6 uses only the bits of mask 0x0C: index 3 is stored as 3
    // << 2 = 0x0C and the other bits are kept.
    std::vector<BoundControl> Rows() const {
        return {{"cbList", IndexField(0, 4), &FourItems, {}, {}},
                {"udNumber", ValueField(1, 0, 99), nullptr, {}, {}},
                {"udSigned", Plus64Field(2, -12, 12), nullptr, {}, {}},
                {"cbFlag", FlagField(3), nullptr, {}, {}},
                {"pcPages", PageField(4, 3), nullptr, {}, {}},
                {"rgRadio", RadioField(5, 3), nullptr, {}, {}},
                {"cbBits", OnBits(IndexField(6, 4), BitField{0x0C, 2}), &FourItems, {}, {}}};
    }
};

TEST(ByteBinder, RefreshThenCollectKeepsEveryByte) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    // Byte 2 is 70, shown as 70 - 64 = 6 by the signed field; byte 6 is 0x73, whose bits under
    // 0x0C are both clear, so the bit list shows index 0.
    std::array<unsigned char, 8> block{2, 42, 70, 1, 2, 1, 0x73, 99};
    binder.Refresh(block.data());
    EXPECT_EQ(f.list->currentIndex(), 2);
    EXPECT_EQ(f.number->value(), 42);
    EXPECT_EQ(f.signedNumber->value(), 6);
    EXPECT_TRUE(f.flag->isChecked());
    EXPECT_EQ(f.pages->currentIndex(), 2);
    EXPECT_EQ(tolvar_ui::ControlPosition(f.radio), 1);
    EXPECT_EQ(f.bits->currentIndex(), 0);
    auto out = block;
    // Collecting right after a refresh with no edits must give back the same eight bytes, byte 7
    // included.
    binder.Collect(out.data());
    EXPECT_EQ(out, block);
}

TEST(ByteBinder, UserChangesWriteTheirBytesOnly) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    std::array<unsigned char, 8> block{0, 0, 64, 0, 0, 0, 0x41, 55};
    binder.Refresh(block.data());
    f.list->setCurrentIndex(3);
    f.number->setValue(99);
    // Stored as 64 - 12 = 52.
    f.signedNumber->setValue(-12);
    f.flag->setChecked(true);
    f.pages->setCurrentIndex(1);
    f.radio->findChildren<QRadioButton*>()[2]->setChecked(true);
    // Index 3 sets both masked bits, 0x41 | 0x0C = 0x4D, and leaves the bits of 0x41 as they were.
    f.bits->setCurrentIndex(3);
    binder.Collect(block.data());
    EXPECT_EQ(block, (std::array<unsigned char, 8>{3, 99, 52, 1, 1, 2, 0x4D, 55}));
}

TEST(ByteBinder, ValuesAControlCannotShow) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    // Each byte is beyond its control: 9 past four items and three pages, 120 over 99, 127 - 64 =
    // 63 over 12, 5 for a flag, 3 past three buttons. 0x7F under mask 0x0C gives index 3, which
    // the bit list can show.
    std::array<unsigned char, 8> block{9, 120, 127, 5, 9, 3, 0x7F, 0};
    binder.Refresh(block.data());
    EXPECT_EQ(f.list->currentIndex(), -1);
    EXPECT_EQ(f.number->value(), 99);
    EXPECT_EQ(f.signedNumber->value(), 12);
    EXPECT_EQ(tolvar_ui::ControlPosition(f.radio), -1);
    auto out = block;
    binder.Collect(out.data());
    // lists and radio groups showing nothing keep their bytes; numbers write their range's end;
    // a flag writes 1
    EXPECT_EQ(out, (std::array<unsigned char, 8>{9, 99, 76, 1, 9, 3, 0x7F, 0}));
}

TEST(ByteBinder, RefreshFiresNoSignal) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    int fired = 0;
    // The bit list is left unconnected; every signal the other controls emit while the refresh
    // sets them adds to the count.
    QObject::connect(f.list, &QComboBox::currentIndexChanged, [&] { ++fired; });
    QObject::connect(f.number, &QSpinBox::valueChanged, [&] { ++fired; });
    QObject::connect(f.flag, &QCheckBox::toggled, [&] { ++fired; });
    QObject::connect(f.pages, &QTabWidget::currentChanged, [&] { ++fired; });
    for (auto* r : f.radio->findChildren<QRadioButton*>())
        QObject::connect(r, &QRadioButton::toggled, [&] { ++fired; });
    std::array<unsigned char, 8> block{1, 5, 64, 1, 1, 2, 0, 0};
    binder.Refresh(block.data());
    EXPECT_EQ(fired, 0);
}

TEST(ByteBinder, CustomRowsAndMissingControls) {
    Fixture f;
    int refreshed = 0;
    // A custom row takes its own refresh and collect callbacks in place of a field; here collect
    // writes 7 into byte 0.
    std::vector<BoundControl> rows{tolvar_ui::Custom(
        "udNumber", [&](QWidget*, const unsigned char*) { ++refreshed; },
        [](QWidget*, unsigned char* block) { block[0] = 7; })};
    ByteBinder binder(&f.root, rows);
    unsigned char block[1] = {0};
    binder.Refresh(block);
    binder.Collect(block);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(block[0], 7);
    // A row naming a control that is not under root makes the constructor throw.
    EXPECT_THROW(ByteBinder(&f.root, {{"nothing", ValueField(0, 0, 1), nullptr, {}, {}}}),
                 std::logic_error);
}

TEST(ByteBinder, ListsOfferOnlyTheFieldsItems) {
    Fixture f;
    // The table has 129 names but the field allows 128, so the list holds 128 items; with no
    // refresh yet it shows nothing.
    const ValueNameTable many(129, "x");
    ByteBinder binder(&f.root, {{"cbList", IndexField(0, 128), &many, {}, {}}});
    binder.InitLists();
    EXPECT_EQ(f.list->count(), 128);
    EXPECT_EQ(f.list->currentIndex(), -1);
}

}  // namespace

namespace {

TEST(ByteBinder, PageControlShowingNothingUntilClicked) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    std::array<unsigned char, 8> block{0, 0, 64, 0, 9, 0, 0, 0};
    binder.Refresh(block.data());
    // Byte 4 is 9 with only three pages, so the page control has no position.
    EXPECT_EQ(tolvar_ui::ControlPosition(f.pages), NoPosition);
    // The click is signalled before the index changes, as a click on the tab bar would be; collect
    // then writes page 1 into byte 4.
    emit f.pages->tabBarClicked(1);
    f.pages->setCurrentIndex(1);
    binder.Collect(block.data());
    EXPECT_EQ(block[4], 1);
}

}  // namespace

namespace {

// Bytes every control shows clamped or not at all, as a refresh leaves them.
constexpr std::array<unsigned char, 8> OutOfReach{9, 120, 127, 5, 9, 3, 0x7F, 0};

TEST(ByteBinder, ChangedCollectWritesOnlyTheControlsTheUserChanged) {
    const struct {
        const char* what;
        std::function<void(Fixture&)> change;
        std::array<unsigned char, 8> expected;
    } cases[] = {
        {"nothing", [](Fixture&) {}, OutOfReach},
        {"the number", [](Fixture& f) { f.number->setValue(98); }, {9, 98, 127, 5, 9, 3, 0x7F, 0}},
        {"the list",
         [](Fixture& f) { f.list->setCurrentIndex(1); },
         {1, 120, 127, 5, 9, 3, 0x7F, 0}},
        {"the radio group",
         [](Fixture& f) { f.radio->findChildren<QRadioButton*>()[0]->click(); },
         {9, 120, 127, 5, 9, 0, 0x7F, 0}},
        {"the bit field",
         [](Fixture& f) { f.bits->setCurrentIndex(1); },
         {9, 120, 127, 5, 9, 3, 0x77, 0}},
        {"the page",
         [](Fixture& f) {
             emit f.pages->tabBarClicked(2);
             f.pages->setCurrentIndex(2);
         },
         {9, 120, 127, 5, 2, 3, 0x7F, 0}},
        // Changed and changed back: as the refresh showed it.
        {"the number and back",
         [](Fixture& f) {
             // Going to 3 and back to 99 returns to the clamped value the refresh showed, so the
             // number counts as unchanged and byte 1 keeps 120.
             f.number->setValue(3);
             f.number->setValue(99);
         },
         OutOfReach},
    };
    // Each case gets a fresh fixture refreshed from the same bytes, so one case's edits cannot
    // reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ByteBinder binder(&f.root, f.Rows());
        binder.InitLists();
        binder.Refresh(OutOfReach.data());
        c.change(f);
        auto block = OutOfReach;
        // Only rows whose control differs from what the refresh showed are written; index 1 in the
        // bit list replaces the masked bits of 0x7F with 1 << 2, giving 0x73 | 0x04 = 0x77.
        binder.CollectChanged(block.data());
        EXPECT_EQ(block, c.expected);
        // Written back once: a second collect leaves a byte changed since alone.
        block[1] = 7;
        binder.CollectChanged(block.data());
        EXPECT_EQ(block[1], 7);
    }
}

TEST(ByteBinder, ChangedCollectLeavesRowsNeverRefreshedAndCountsAPasteAsAChange) {
    Fixture f;
    ByteBinder binder(&f.root, f.Rows());
    binder.InitLists();
    // The number is edited before any refresh, so the changed collect has nothing to compare it
    // with and leaves byte 1 at 0.
    f.number->setValue(5);
    std::array<unsigned char, 8> block{0, 0, 64, 0, 0, 0, 0, 0};
    binder.CollectChanged(block.data());
    EXPECT_EQ(block[1], 0);

    binder.Refresh(block.data());
    const std::array<unsigned char, 8> pasted{2, 42, 70, 1, 2, 1, 0x08, 0};
    // Pasted bytes shown as an edit count as changes against the refresh of block, so the changed
    // collect writes them all; byte 6 at 0x08 shows index 2 and is written back as 2 << 2, and
    // byte 7 is 0 in both arrays.
    binder.ShowAsEdit(pasted.data());
    binder.CollectChanged(block.data());
    EXPECT_EQ(block, pasted);
}

}  // namespace
