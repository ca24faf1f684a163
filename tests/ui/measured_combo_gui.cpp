// Measured lists: the size hints of a plain QComboBox at every step of its life, with the
// item widths measured once per font.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/CompactComboBox.h"
#include "ui/MeasuredComboBox.h"

namespace {

struct Step {
    const char* what;
    std::function<void(QComboBox&)> apply;
};

void SetPointSize(QComboBox& list, double size) {
    QFont font = list.font();
    font.setPointSizeF(size);
    list.setFont(font);
}

// A plain and a measured list, each in a window's layout, go through the same steps; at every
// step both give the same size hints.
struct ListPair {
    QWidget plainWindow, measuredWindow;
    QComboBox* plain = new QComboBox(&plainWindow);
    tolvar_ui::MeasuredComboBox* measured = new tolvar_ui::MeasuredComboBox(&measuredWindow);

    ListPair() {
        (new QHBoxLayout(&plainWindow))->addWidget(plain);
        (new QHBoxLayout(&measuredWindow))->addWidget(measured);
    }
    void ExpectSameHintsThrough(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            step.apply(*plain);
            step.apply(*measured);
            EXPECT_EQ(measured->sizeHint(), plain->sizeHint()) << step.what;
            EXPECT_EQ(measured->minimumSizeHint(), plain->minimumSizeHint()) << step.what;
        }
    }
};

TEST(MeasuredComboBox, HintsMatchAPlainListsAtEveryStep) {
    // Set on both lists; it outlives them.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList shortItems{QStringLiteral("Off"), QStringLiteral("On")};
    const QStringList longItems{QStringLiteral("Off"), QStringLiteral("Unisono Voice Stack"),
                                QStringLiteral("WWWWWWWW")};
    const std::vector<Step> steps{
        {"empty", [](QComboBox&) {}},
        {"items before the first show", [&](QComboBox& l) { l.addItems(shortItems); }},
        {"more items before the first show, after a query",
         [&](QComboBox& l) {
             (void)l.sizeHint();
             (void)l.minimumSizeHint();
             l.addItems(longItems);
         }},
        {"a larger type before the first show", [](QComboBox& l) { SetPointSize(l, 11); }},
        {"shown", [](QComboBox& l) { l.window()->show(); }},
        {"items after the show", [&](QComboBox& l) { l.addItem(QStringLiteral("A longer item")); }},
        {"items cleared after the show", [](QComboBox& l) { l.clear(); }},
        {"small type", [](QComboBox& l) { SetPointSize(l, 7.5); }},
        {"items in the small type", [&](QComboBox& l) { l.addItems(longItems); }},
        {"large type", [](QComboBox& l) { SetPointSize(l, 14); }},
        {"larger icons", [](QComboBox& l) { l.setIconSize(QSize(40, 40)); }},
        {"a minimum contents length", [](QComboBox& l) { l.setMinimumContentsLength(30); }},
        {"a new style", [&](QComboBox& l) { l.setStyle(fusion.get()); }},
        {"sized to its contents always",
         [](QComboBox& l) { l.setSizeAdjustPolicy(QComboBox::AdjustToContents); }},
        {"items while sized to its contents", [](QComboBox& l) { l.addItem(QStringLiteral("X")); }},
        {"hidden and shown again",
         [](QComboBox& l) {
             l.window()->hide();
             l.window()->show();
         }},
    };
    ListPair lists;
    lists.ExpectSameHintsThrough(steps);
    // Still a list to the tests and the style sheets.
    EXPECT_STREQ(lists.measured->metaObject()->className(), "QComboBox");
}

// The same for a list sized to its minimum contents length with an icon from the start, as the
// dense groups size theirs, through changes of type before and after the first show.
TEST(MeasuredComboBox, HintsByMinimumContentsLengthMatchAPlainListsAtEveryStep) {
    const std::vector<Step> steps{
        {"so sized",
         [](QComboBox& l) {
             l.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
         }},
        {"items",
         [](QComboBox& l) {
             l.addItems({QStringLiteral("Off"), QStringLiteral("On")});
         }},
        {"small type", [](QComboBox& l) { SetPointSize(l, 7.5); }},
        {"smaller type", [](QComboBox& l) { SetPointSize(l, 7); }},
        {"shown", [](QComboBox& l) { l.window()->show(); }},
        {"a minimum contents length", [](QComboBox& l) { l.setMinimumContentsLength(12); }},
        {"large type", [](QComboBox& l) { SetPointSize(l, 12); }},
        {"larger icons", [](QComboBox& l) { l.setIconSize(QSize(30, 30)); }},
        {"a placeholder", [](QComboBox& l) { l.setPlaceholderText(QStringLiteral("Nothing")); }},
        {"small type again", [](QComboBox& l) { SetPointSize(l, 7.5); }},
    };
    ListPair().ExpectSameHintsThrough(steps);
}

bool HasPopupWindow(const QComboBox& list) {
    for (const QWidget* child : list.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow()) return true;
    return false;
}

// A new type before the popup was ever opened leaves the popup unmade; opened, it shows its
// items in the list's type, and later changes of type reach it. For the lists sized to their
// contents and the compact lists alike.
TEST(MeasuredComboBox, PopupMadeWhenOpenedShowsTheListsType) {
    const std::vector<std::pair<const char*, std::function<QComboBox*(QWidget*)>>> kinds{
        {"measured", [](QWidget* w) { return new tolvar_ui::MeasuredComboBox(w); }},
        {"compact", [](QWidget* w) { return new tolvar_ui::CompactComboBox(w); }}};
    for (const auto& [kind, make] : kinds) {
        QWidget window;
        QComboBox* list = make(&window);
        list->addItems({QStringLiteral("Sine"), QStringLiteral("Triangle"), QStringLiteral("Saw")});
        (new QHBoxLayout(&window))->addWidget(list);
        window.show();
        const QSize before = list->sizeHint();
        SetPointSize(*list, 11);
        EXPECT_NE(list->sizeHint(), before) << kind;  // the hints follow the type
        SetPointSize(*list, 7.5);
        EXPECT_FALSE(HasPopupWindow(*list)) << kind;

        list->showPopup();
        ASSERT_TRUE(HasPopupWindow(*list)) << kind;
        EXPECT_EQ(list->view()->font(), list->font()) << kind;
        list->hidePopup();

        SetPointSize(*list, 11);
        EXPECT_EQ(list->view()->font(), list->font()) << kind;
    }
}

}  // namespace
