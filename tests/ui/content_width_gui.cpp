// Lists and up-downs get the width their texts need, measured with their own font: after
// fitting, the layout check finds nothing cut, at the dense pages' small type and at the
// application's.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/LayoutCheck.h"
#include "ui/ContentWidth.h"
#include "ui/SharedListItems.h"

namespace {

struct Case {
    const char* name;
    const char* what;
    double pointSize;  // 0: the application's font
    int fixedWidth;    // 0: free width, in a layout
};

const Case Cases[] = {{"SmallFixed", "small type, fixed widths too narrow", 7.5, 20},
                      {"SmallInLayout", "small type, in a layout", 7.5, 0},
                      {"AppFixed", "application type, fixed widths too wide", 0, 160},
                      {"AppInLayout", "application type, in a layout", 0, 0}};

class ContentWidth : public testing::TestWithParam<Case> {};

TEST_P(ContentWidth, EveryItemAndValueFitsAfterFitting) {
    const Case& c = GetParam();
    QWidget page;
    if (c.pointSize > 0) {
        QFont font = page.font();
        font.setPointSizeF(c.pointSize);
        page.setFont(font);
    }
    auto* row = new QHBoxLayout(&page);
    auto* list = new QComboBox(&page);
    list->addItems({"Off", "Unisono Voice", "WWWW"});
    auto* spin = new QSpinBox(&page);
    spin->setRange(-128, 127);
    auto* special = new QSpinBox(&page);
    special->setRange(0, 10);
    special->setSpecialValueText(QStringLiteral("internal"));
    for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(spin),
                       static_cast<QWidget*>(special)}) {
        if (c.fixedWidth > 0) w->setFixedWidth(c.fixedWidth);
        row->addWidget(w);
    }
    row->addStretch(1);
    page.resize(800, 60);
    page.show();

    tolvar_ui::FitToContents(&page);
    row->activate();
    EXPECT_EQ(tolvar_test::FindLayoutFaults(&page), QStringList()) << c.what;
    // A fixed width becomes the measured one; in a layout the measured width is the least.
    EXPECT_EQ(list->minimumWidth(), tolvar_ui::ListWidthForItems(list)) << c.what;
    EXPECT_EQ(spin->minimumWidth(), tolvar_ui::SpinWidthForRange(spin)) << c.what;
    if (c.fixedWidth > 0) {
        EXPECT_EQ(list->width(), list->minimumWidth()) << c.what;
        EXPECT_EQ(special->width(), special->minimumWidth()) << c.what;
    }
    // One pixel less and the widest text is cut.
    spin->setFixedWidth(spin->minimumWidth() - 1);
    list->setFixedWidth(list->minimumWidth() - 1);
    row->activate();
    EXPECT_EQ(tolvar_test::FindLayoutFaults(&page).size(), 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Fonts, ContentWidth, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A list that can be typed in shows free text: its width is left alone.
TEST(ContentWidthEditable, EditableListKeepsItsWidth) {
    QWidget page;
    auto* list = new QComboBox(&page);
    list->setEditable(true);
    list->addItem(QStringLiteral("a rather long category text"));
    list->setGeometry(0, 0, 40, 22);
    tolvar_ui::FitToContents(&page);
    EXPECT_EQ(list->width(), 40);
    EXPECT_EQ(list->minimumWidth(), 0);
}

}  // namespace

namespace {

// Widths measured before are reused only for the same texts in the same font: a list that
// changes its type or its items measures them again, and one in the type of an earlier
// measure gets the same width as then.
TEST(ContentWidthShared, WidthsFollowTheFontAndTheTexts) {
    QWidget page;
    QFont small = page.font();
    small.setPointSizeF(7.5);
    QFont large = page.font();
    large.setPointSizeF(14);
    auto* list = new QComboBox(&page);
    list->addItems({"Off", "Unisono Voice", "WWWW"});
    list->setFont(small);
    const int inSmall = tolvar_ui::ListWidthForItems(list);
    list->setFont(large);
    const int inLarge = tolvar_ui::ListWidthForItems(list);
    EXPECT_GT(inLarge, inSmall);

    // A second list over the same texts, and the first back in the small type.
    auto* other = new QComboBox(&page);
    other->addItems({"Off", "Unisono Voice", "WWWW"});
    other->setFont(large);
    EXPECT_EQ(tolvar_ui::ListWidthForItems(other), inLarge);
    list->setFont(small);
    EXPECT_EQ(tolvar_ui::ListWidthForItems(list), inSmall);

    // A wider text: a wider list, as wide as the text measured afresh needs.
    list->addItem(QStringLiteral("Unisono Voice Unisono Voice"));
    const int wider = tolvar_ui::ListWidthForItems(list);
    EXPECT_EQ(wider - inSmall,
              QFontMetrics(small).horizontalAdvance(QStringLiteral("Unisono Voice Unisono Voice")) -
                  QFontMetrics(small).horizontalAdvance(QStringLiteral("Unisono Voice")));
}

}  // namespace

namespace {

// The widest text is found without measuring every text, yet it is the widest as measuring
// every text finds it: in several fonts and for both extents, over texts that kern, that form
// ligatures, that hold tabs or characters outside Latin-1, and over number-like tables as the
// pages show them. The type sizes are used nowhere else, so nothing is known of them yet.
TEST(ContentWidthWidest, MatchesMeasuringEveryText) {
    std::vector<QStringList> textSets{
        {"AV", "WAVE", "Ty.", "To", "LT", "ffi", "fl", "Yo", "VA VA", "rr"},
        {"a\tb", "tab\t", "x"},
        {QString::fromUtf8("Привет"), QString::fromUtf8("日本語"), QString::fromUtf8("e\u0301e"),
         "plain"},
        {"trailing   ", "trailing", "   leading", "", " "},
        {"Off", "On"},
        {},
    };
    QStringList numbers, times, percents, names;
    for (int i = 0; i < 128; ++i) {
        numbers << QString::number(i - 64);
        times << QStringLiteral("%1 ms").arg(i * 7.3, 0, 'f', 1);
        percents << QStringLiteral("%1%").arg(i * 0.787, 0, 'f', 1);
        names << QStringLiteral("%1%2 Name %3")
                     .arg(QChar('A' + i % 4))
                     .arg(i, 3, 10, QChar('0'))
                     .arg(i * 37 % 101);
    }
    textSets.insert(textSets.end(), {numbers, times, percents, names});

    struct FontCase {
        double size;
        bool bold;
        bool italic;
    };
    for (const FontCase fc :
         {FontCase{6.25, false, false}, FontCase{7.25, false, false}, FontCase{9.25, true, false},
          FontCase{10.25, false, true}, FontCase{15.25, false, false}}) {
        QFont font = QWidget().font();
        font.setPointSizeF(fc.size);
        font.setBold(fc.bold);
        font.setItalic(fc.italic);
        const QFontMetrics fm(font);
        for (const QStringList& texts : textSets)
            for (const auto extent :
                 {tolvar_ui::TextExtent::Advance, tolvar_ui::TextExtent::Bounds}) {
                int widest = -1;
                for (const QString& text : texts)
                    widest = std::max(widest, extent == tolvar_ui::TextExtent::Bounds
                                                  ? fm.boundingRect(text).width()
                                                  : fm.horizontalAdvance(text));
                EXPECT_EQ(tolvar_ui::WidestKeptText(font.key(), fm, texts, extent), widest)
                    << fc.size << " " << texts.value(0).toStdString() << " " << int(extent);
            }
    }
}

}  // namespace
