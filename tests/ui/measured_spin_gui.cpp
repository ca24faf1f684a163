// Measured up-downs: the size hints of a plain QSpinBox at every step of its life.
#include <gtest/gtest.h>

#include <QFont>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/MeasuredSpinBox.h"

namespace {

struct Step {
    const char* what;
    std::function<void(QSpinBox&)> apply;
};

void SetPointSize(QSpinBox& spin, double size) {
    QFont font = spin.font();
    font.setPointSizeF(size);
    spin.setFont(font);
}

// Each kind of up-down, set up before it is first measured (as the pages set theirs up), gives
// QSpinBox's hints, then again after changes of type, range and style, which make QSpinBox
// measure again too. (QSpinBox keeps hints it measured before a later change of prefix,
// suffix, special text, buttons or frame; a measured up-down measures again.)
TEST(MeasuredSpinBox, HintsMatchAPlainUpDownsOfEveryKind) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::vector<Step> kinds{
        {"as made", [](QSpinBox&) {}},
        {"a signed range", [](QSpinBox& s) { s.setRange(-64, 63); }},
        {"a wide range", [](QSpinBox& s) { s.setRange(-12000, 12000); }},
        {"a prefix and a suffix",
         [](QSpinBox& s) {
             s.setPrefix(QStringLiteral("x"));
             s.setSuffix(QStringLiteral(" ms"));
         }},
        {"a special value text",
         [](QSpinBox& s) { s.setSpecialValueText(QStringLiteral("internal off")); }},
        {"no buttons", [](QSpinBox& s) { s.setButtonSymbols(QAbstractSpinBox::NoButtons); }},
        {"plus and minus", [](QSpinBox& s) { s.setButtonSymbols(QAbstractSpinBox::PlusMinus); }},
        {"no frame", [](QSpinBox& s) { s.setFrame(false); }},
        {"group separators",
         [](QSpinBox& s) {
             s.setRange(0, 100000);
             s.setGroupSeparatorShown(true);
         }},
        {"base 16", [](QSpinBox& s) { s.setDisplayIntegerBase(16); }},
    };
    const std::vector<Step> changes{
        {"small type", [](QSpinBox& s) { SetPointSize(s, 7.5); }},
        {"shown", [](QSpinBox& s) { s.window()->show(); }},
        {"a value", [](QSpinBox& s) { s.setValue(s.minimum() + 1); }},
        {"a new range", [](QSpinBox& s) { s.setRange(-128, 127); }},
        {"large type", [](QSpinBox& s) { SetPointSize(s, 14); }},
        {"a new style", [&](QSpinBox& s) { s.setStyle(fusion.get()); }},
    };
    for (const Step& kind : kinds) {
        QWidget plainWindow, measuredWindow;
        auto* plain = new QSpinBox(&plainWindow);
        auto* measured = new tolvar_ui::MeasuredSpinBox(&measuredWindow);
        (new QHBoxLayout(&plainWindow))->addWidget(plain);
        (new QHBoxLayout(&measuredWindow))->addWidget(measured);
        kind.apply(*plain);
        kind.apply(*measured);
        EXPECT_EQ(measured->sizeHint(), plain->sizeHint()) << kind.what;
        EXPECT_EQ(measured->minimumSizeHint(), plain->minimumSizeHint()) << kind.what;
        for (const Step& change : changes) {
            change.apply(*plain);
            change.apply(*measured);
            EXPECT_EQ(measured->sizeHint(), plain->sizeHint()) << kind.what << ", " << change.what;
            EXPECT_EQ(measured->minimumSizeHint(), plain->minimumSizeHint())
                << kind.what << ", " << change.what;
        }
        EXPECT_STREQ(measured->metaObject()->className(), "QSpinBox");
    }
}

}  // namespace
