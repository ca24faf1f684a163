// Measured lists: the size hints of a plain QComboBox at every step of its life, with the
// item widths measured once per font.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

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

// A plain and a measured list, each in a shown window's layout, go through the same steps; at
// every step both give the same size hints.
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
    QWidget plainWindow, measuredWindow;
    auto* plain = new QComboBox(&plainWindow);
    auto* measured = new tolvar_ui::MeasuredComboBox(&measuredWindow);
    (new QHBoxLayout(&plainWindow))->addWidget(plain);
    (new QHBoxLayout(&measuredWindow))->addWidget(measured);
    for (const Step& step : steps) {
        step.apply(*plain);
        step.apply(*measured);
        EXPECT_EQ(measured->sizeHint(), plain->sizeHint()) << step.what;
        EXPECT_EQ(measured->minimumSizeHint(), plain->minimumSizeHint()) << step.what;
    }
    // Still a list to the tests and the style sheets.
    EXPECT_STREQ(measured->metaObject()->className(), "QComboBox");
}

}  // namespace
