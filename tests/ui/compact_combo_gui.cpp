// Compact lists: the size hints of Qt's AdjustToMinimumContentsLengthWithIcon policy, without
// the popup that policy builds at once.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include "ui/CompactComboBox.h"

namespace {

// One list setup, applied alike to the reference QComboBox and to the compact one.
struct Case {
    const char* what;
    double pointSize;  // 0: the application's font
    int minimumContents;
    QStringList items;
    QString placeholder;
    bool editable;
};

// A list as Qt sizes it under the policy.
void ConfigureBoth(QComboBox& list, const Case& c) {
    if (c.pointSize > 0) {
        QFont font = list.font();
        font.setPointSizeF(c.pointSize);
        list.setFont(font);
    }
    // Both lists go through the same steps in the same order (editable, items, placeholder,
    // minimum length), so they reach identical states.
    list.setEditable(c.editable);
    list.addItems(c.items);
    list.setPlaceholderText(c.placeholder);
    // The policy sizes the list for this many characters, so longer items do not widen it, as the
    // long-items case checks.
    list.setMinimumContentsLength(c.minimumContents);
}

TEST(CompactComboBox, HintsMatchQtsMinimumContentsLengthPolicy) {
    const QStringList longItems{QStringLiteral("a very long item text, longer than six"),
                                QStringLiteral("x")};
    const Case cases[] = {
        {"small type, six characters", 7.5, 6, {"1", "2"}, {}, false},
        {"long items do not widen it", 7.5, 6, longItems, {}, false},
        {"application font", 0, 6, longItems, {}, false},
        {"large type", 14, 3, {"x"}, {}, false},
        {"no items", 7.5, 6, {}, {}, false},
        {"no minimum length", 7.5, 0, longItems, {}, false},
        {"placeholder", 7.5, 2, {"a"}, QStringLiteral("a long placeholder text"), false},
        {"editable", 7.5, 6, longItems, {}, true},
    };
    for (const Case& c : cases) {
        QWidget page;
        QComboBox reference(&page);
        // Only the reference gets the policy; the compact list is configured without setting it.
        reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        ConfigureBoth(reference, c);
        tolvar_ui::CompactComboBox compact(&page);
        ConfigureBoth(compact, c);
        EXPECT_EQ(compact.sizeHint(), reference.sizeHint()) << c.what;
        EXPECT_EQ(compact.minimumSizeHint(), reference.minimumSizeHint()) << c.what;
    }
}

TEST(CompactComboBox, LaysOutLikeQtsPolicyAndBuildsNoPopupUntilOpened) {
    // Builds four caption-and-list rows in a grid in the page's 7.5-point font, with column 2
    // taking the extra width; showing the page makes the layout place the lists.
    auto build = [](QWidget& page, bool compact) {
        auto* grid = new QGridLayout(&page);
        QFont small = page.font();
        small.setPointSizeF(7.5);
        page.setFont(small);
        std::vector<QComboBox*> lists;
        for (int i = 0; i < 4; ++i) {
            QComboBox* list =
                compact ? new tolvar_ui::CompactComboBox(&page) : new QComboBox(&page);
            if (!compact)
                list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            list->setMinimumContentsLength(6);
            list->addItems({QStringLiteral("item %1 with a long text").arg(i), "b"});
            grid->addWidget(new QLabel(QStringLiteral("Caption %1").arg(i), &page), i, 0);
            grid->addWidget(list, i, 1);
            lists.push_back(list);
        }
        grid->setColumnStretch(2, 1);
        page.resize(400, 200);
        page.show();
        return lists;
    };
    QWidget withPolicy;
    QWidget withCompact;
    const std::vector<QComboBox*> reference = build(withPolicy, false);
    const std::vector<QComboBox*> compact = build(withCompact, true);
    // Equal geometry for each pair of lists means the layout saw the same hints from both kinds.
    for (size_t i = 0; i < compact.size(); ++i) {
        EXPECT_EQ(compact[i]->geometry(), reference[i]->geometry()) << i;
        // The popup's frame is a child of the list once built.
        EXPECT_EQ(compact[i]->findChild<QFrame*>(), nullptr) << i;
    }
    // Opening the popup builds it: a frame child then exists and the view shows both items of the
    // list.
    compact[0]->showPopup();
    EXPECT_NE(compact[0]->findChild<QFrame*>(), nullptr);
    EXPECT_EQ(compact[0]->view()->model()->rowCount(), 2);
    compact[0]->hidePopup();
}

}  // namespace
