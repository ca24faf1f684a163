// The wheel rule on its own: controls that change with the wheel take it only with keyboard
// focus and otherwise leave it to the scroll area around them; lists of items and scroll bars
// scroll as always, a list's open popup included.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/support/EventLoop.h"
#include "tests/support/UserInput.h"
#include "ui/WheelGuard.h"

namespace {

// A scrolled page, taller than its view, holding one of each kind of control.
struct Page {
    // Each Page installs the guard again on the same application, builds content taller than the
    // 300-pixel view and shows it as the active window. The tests can then tell whether a wheel
    // turn scrolled the page.
    Page() {
        tolvar_ui::InstallWheelGuard(*qApp);  // a second call changes nothing
        auto* content = new QWidget;
        auto* box = new QVBoxLayout(content);
        combo = new QComboBox;
        // Two hundred items give the combo box's popup something to scroll in the last test.
        for (int i = 0; i < 200; ++i) combo->addItem(QString::number(i));
        combo->setCurrentIndex(5);
        spin = new QSpinBox;
        spin->setValue(5);
        tabs = new QTabBar;
        for (int i = 0; i < 4; ++i) tabs->addTab(QString::number(i));
        tabs->setCurrentIndex(1);
        slider = new QSlider(Qt::Horizontal);
        slider->setValue(5);
        list = new QListWidget;
        for (int i = 0; i < 100; ++i) list->addItem(QString::number(i));
        // A fixed 80-pixel height leaves the 100 rows far taller than the list, so the list has
        // its own scroll bar.
        list->setFixedHeight(80);
        for (QWidget* w : {static_cast<QWidget*>(combo), static_cast<QWidget*>(spin),
                           static_cast<QWidget*>(tabs), static_cast<QWidget*>(slider),
                           static_cast<QWidget*>(list)})
            box->addWidget(w);
        // The spacing makes the content much taller than the view, so any wheel turn that reaches
        // the scroll area moves it off 0.
        box->addSpacing(2000);
        scroll.setWidget(content);
        scroll.resize(300, 300);
        scroll.show();
        // The focus tests need an active window, and they wait for it before giving focus.
        scroll.activateWindow();
    }
    // Vertical position of the page; 0 means no wheel turn reached the scroll area.
    int Scrolled() const { return scroll.verticalScrollBar()->value(); }

    QScrollArea scroll;
    QComboBox* combo;
    QSpinBox* spin;
    QTabBar* tabs;
    QSlider* slider;
    QListWidget* list;
};

// One control under test: its trace name, how to find it on a Page, and how to read the value a
// wheel turn would change.
struct Case {
    const char* what;
    std::function<QWidget*(Page&)> control;
    std::function<int(Page&)> value;
};

// The four controls that change with the wheel. The item list is left out because it scrolls
// whether or not it has focus.
const Case Cases[] = {
    {"list", [](Page& p) { return p.combo; }, [](Page& p) { return p.combo->currentIndex(); }},
    {"up-down", [](Page& p) { return p.spin; }, [](Page& p) { return p.spin->value(); }},
    {"tab bar", [](Page& p) { return p.tabs; }, [](Page& p) { return p.tabs->currentIndex(); }},
    {"slider", [](Page& p) { return p.slider; }, [](Page& p) { return p.slider->value(); }},
};

TEST(WheelGuard, UnfocusedControlsLeaveTheWheelToTheScrollArea) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Page page;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page.scroll));
        // Focus goes to the item list so that none of the tested controls holds it.
        page.list->setFocus(Qt::TabFocusReason);  // elsewhere
        QWidget* control = c.control(page);
        ASSERT_FALSE(control->hasFocus());
        // With wheel focus, the turn itself would hand the control focus, and the control would
        // then take the wheel.
        EXPECT_NE(control->focusPolicy(), Qt::WheelFocus);
        const int value = c.value(page);
        TurnWheel(control, -1);
        EXPECT_EQ(c.value(page), value);
        EXPECT_FALSE(control->hasFocus());
        // A turn of -1 that the control refuses must reach the page and move it down.
        EXPECT_GT(page.Scrolled(), 0);
    }
}

TEST(WheelGuard, FocusedControlsTakeTheWheel) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Page page;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page.scroll));
        QWidget* control = c.control(page);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        const int value = c.value(page);
        TurnWheel(control, -1);
        EXPECT_NE(c.value(page), value);
        // The focused control consumes the turn, so the page stays at the top.
        EXPECT_EQ(page.Scrolled(), 0);
    }
}

TEST(WheelGuard, ItemListsAndOpenPopupsScrollAsAlways) {
    Page page;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.scroll));
    TurnWheel(page.list->viewport(), -2);
    // The list scrolls its own rows, and the page behind it stays put.
    EXPECT_GT(page.list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(page.Scrolled(), 0);

    // More items than some styles' popups show at once, and more than fit the screen.
    page.combo->setMaxVisibleItems(5);
    // With at most five rows visible out of 200, the open popup has to scroll.
    page.combo->showPopup();
    QAbstractItemView* popup = page.combo->view();
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup->isVisible(); }));
    const int first = popup->verticalScrollBar()->value();
    TurnWheel(popup->viewport(), -2);
    EXPECT_NE(popup->verticalScrollBar()->value(), first);
    page.combo->hidePopup();
    // Scrolling the popup moves only its view; the selection set in Page stays at 5.
    EXPECT_EQ(page.combo->currentIndex(), 5);
}

}  // namespace
