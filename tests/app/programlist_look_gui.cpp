// The program list's look: grid lines and a selection in the active colours, drawn by its own
// delegate pixel for pixel as the style sheet it replaces drew them, in every state a user sees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/ProgramList.h"

namespace {

// Gives a list three columns, no root decoration and uniform rows, then forty rows and a fixed
// 240x300 size so both grabs match in size; for example, i = 3 yields "A003", "Name 21", "Cat".
void Fill(QTreeWidget& list) {
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Prog"), QStringLiteral("Name"), QStringLiteral("Cat")});
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    for (int i = 0; i < 40; ++i)
        list.addTopLevelItem(
            new QTreeWidgetItem({QStringLiteral("A%1").arg(i, 3, 10, QChar('0')),
                                 QStringLiteral("Name %1").arg(i * 7), QStringLiteral("Cat")}));
    list.resize(240, 300);
}

// One visible state: a label reported on failure and the change that brings a list into it.
struct State {
    const char* what;
    std::function<void(QTreeWidget&)> apply;
};

TEST(ProgramListLook, DrawnAsTheGridStyleSheetDrewIt) {
    QTreeWidget styled;
    styled.setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d4d4d4; border-bottom: 1px solid #d4d4d4; }"
        "QTreeView::item:selected { background: palette(highlight); color: "
        "palette(highlighted-text); }"));
    ProgramListView own;
    // The states build on one another in order, so the sort state must re-enable the list and show
    // column 2 again after the earlier states changed them.
    const std::vector<State> states{
        {"plain", [](QTreeWidget&) {}},
        {"rows selected",
         [](QTreeWidget& l) {
             l.setCurrentItem(l.topLevelItem(3));
             l.topLevelItem(5)->setSelected(true);
         }},
        {"column hidden", [](QTreeWidget& l) { l.setColumnHidden(2, true); }},
        {"disabled", [](QTreeWidget& l) { l.setEnabled(false); }},
        {"enabled, sorted by name",
         [](QTreeWidget& l) {
             l.setEnabled(true);
             l.setColumnHidden(2, false);
             l.header()->setSortIndicatorShown(true);
             l.header()->setSortIndicator(1, Qt::AscendingOrder);
         }},
        {"scrolled", [](QTreeWidget& l) { l.scrollToItem(l.topLevelItem(39)); }},
    };
    // Both lists get the same rows and are shown before any grab so they are laid out alike.
    for (QTreeWidget* list : {&styled, static_cast<QTreeWidget*>(&own)}) {
        Fill(*list);
        list->show();
    }
    for (const State& state : states) {
        for (QTreeWidget* list : {&styled, static_cast<QTreeWidget*>(&own)}) state.apply(*list);
        // Lets pending layout and repaints run so each grab shows the state just applied.
        QApplication::processEvents();
        const QImage want = styled.grab().toImage();
        const QImage have = own.grab().toImage();
        // Images must match pixel for pixel, and the first row's height must match as well.
        EXPECT_EQ(have, want) << state.what;
        EXPECT_EQ(own.visualItemRect(own.topLevelItem(0)).height(),
                  styled.visualItemRect(styled.topLevelItem(0)).height())
            << state.what;
    }
}

}  // namespace
