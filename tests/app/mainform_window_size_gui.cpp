// The main window's size: it opens at 1368 x 736 where the screen has room for it, can be made
// as small as a laptop screen (the content then scrolls) and gives a larger window's room to
// the pages and the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "tests/app/mainform_fixture.h"
#include "tests/support/EventLoop.h"

namespace {

const QSize InitialSize(1368, 736);
const QSize LaptopSize(1280, 680);

// The part of w the scroll area's viewport shows, in viewport coordinates.
QRect ShownPart(const QWidget* w, const QScrollArea* scroll) {
    const QRect at(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    return at & scroll->viewport()->rect();
}

// Mouse wheel notches over an empty spot of a scrolled area (at, in its coordinates): down,
// or right for a sideways wheel. Each goes to the widget under the pointer and, while
// nobody takes it, on to the parents, as Qt passes on a wheel from the system.
void Wheel(QWidget* area, QPoint at, int notches, Qt::Orientation direction) {
    QWidget* under = area->childAt(at);
    ASSERT_EQ(under, nullptr) << "not an empty spot";
    const QPoint angle = direction == Qt::Horizontal ? QPoint(-120, 0) : QPoint(0, -120);
    for (int i = 0; i < notches; ++i) {
        QPoint pos = at;
        for (QWidget* w = area; w; w = w->parentWidget()) {
            QWheelEvent event(pos, w->mapToGlobal(QPointF(pos)), QPoint(), angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &event);
            if (event.isAccepted() || w->isWindow()) break;
            pos = w->mapToParent(pos);
        }
    }
}

void ShowAt(TForm1& f, const QSize& size) {
    f.resize(size);
    f.show();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.size() == size; }));
    QApplication::processEvents();
}

class MainWindowSize : public MainFormFixture {};

TEST_F(MainWindowSize, OpensAtItsSizeWithNothingToScroll) {
    TForm1& f = MakeForm();
    EXPECT_EQ(f.size(), InitialSize);
    f.show();
    f.FormActivate();
    QApplication::processEvents();
    EXPECT_EQ(f.size(), InitialSize);
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    // The whole globals group and the pages' right edge are in view.
    for (const char* name : {"GroupBox1", "ProgramPage", "BtnAbout", "pgProgramList"}) {
        auto* w = Named<QWidget>(f, name);
        EXPECT_EQ(ShownPart(w, scroll).size(), w->size()) << name;
    }
}

// The window opens at its size where the screen has room for it and its frame, smaller where
// it has not, and never smaller than a laptop screen's room.
TEST_F(MainWindowSize, InitialSizeFollowsTheScreensRoom) {
    struct Case {
        const char* screen;
        QSize available;
    };
    const Case cases[] = {{"full HD", QSize(1920, 1080)},
                          {"1366 x 768 less a 32 px panel", QSize(1366, 736)},
                          {"as small as a laptop's room", QSize(1280, 680)}};
    for (const Case& c : cases) {
        const QSize size = TForm1::InitialWindowSize(c.available);
        EXPECT_LE(size.width(), InitialSize.width()) << c.screen;
        EXPECT_LE(size.height(), InitialSize.height()) << c.screen;
        EXPECT_GE(size.width(), LaptopSize.width()) << c.screen;
        EXPECT_GE(size.height(), LaptopSize.height()) << c.screen;
        // With a frame of at least a pixel a side, the window fits where it can.
        if (c.available.width() > InitialSize.width() + 8) {
            EXPECT_EQ(size, InitialSize) << c.screen;
        } else if (c.available.width() > LaptopSize.width()) {
            EXPECT_LT(size.width(), c.available.width()) << c.screen;
        }
        if (c.available.height() > LaptopSize.height()) {
            EXPECT_LT(size.height(), c.available.height()) << c.screen;
        }
    }
}

// On a 1366 x 768 screen the window opens without a scroll bar of its own.
TEST_F(MainWindowSize, SmallScreenOpensWithNothingToScroll) {
    TForm1& f = MakeForm();
    ShowAt(f, TForm1::InitialWindowSize(QSize(1366, 736)));
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(MainWindowSize, LaptopScreenSizeScrollsWhatDoesNotFit) {
    TForm1& f = MakeForm();
    EXPECT_LE(f.minimumSize().width(), LaptopSize.width());
    EXPECT_LE(f.minimumSize().height(), LaptopSize.height());
    ShowAt(f, LaptopSize);

    // The window is narrower than its top row: it scrolls sideways to the globals' right edge.
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    ASSERT_TRUE(scroll->horizontalScrollBar()->isVisible());
    auto* globals = Named<QGroupBox>(f, "GroupBox1");
    EXPECT_LT(ShownPart(globals, scroll).width(), globals->width());
    // Below the transfer buttons, above the pages.
    auto* below = Named<QWidget>(f, "BtnSetEditBuffer");
    const int pagesTop = Named<QWidget>(f, "ProgramPage")->y();
    Wheel(scroll->widget(), QPoint(below->x() + 4, (below->geometry().bottom() + pagesTop) / 2), 20,
          Qt::Horizontal);
    EXPECT_EQ(ShownPart(globals, scroll).width(), globals->width());

    // The multi page is lower than its strips: it scrolls down to the last one.
    auto* pages = Named<QTabWidget>(f, "ProgramPage");
    pages->setCurrentIndex(PageMultis);
    QApplication::processEvents();
    auto* multiScroll = Named<QScrollArea>(f, "MultiPageScroll");
    ASSERT_TRUE(multiScroll->verticalScrollBar()->isVisible());
    auto* last = Named<QWidget>(f, "FrameMultiChnStrip16");
    EXPECT_LT(ShownPart(last, multiScroll).height(), last->height());
    // Right of the multi's tempo.
    Wheel(multiScroll->widget(), QPoint(800, 10), 20, Qt::Vertical);
    EXPECT_EQ(ShownPart(last, multiScroll).height(), last->height());
}

TEST_F(MainWindowSize, LargerWindowGivesTheRoomToPagesAndList) {
    TForm1& f = MakeForm();
    ShowAt(f, InitialSize);
    auto* list = Named<QWidget>(f, "lvPrograms");
    auto* pages = Named<QWidget>(f, "ProgramPage");
    const QSize listBefore = list->size();
    const QSize pagesBefore = pages->size();

    ShowAt(f, InitialSize + QSize(200, 150));
    EXPECT_EQ(list->height(), listBefore.height() + 150);
    EXPECT_EQ(pages->size(), pagesBefore + QSize(200, 150));
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    // What sits below the list moves down with it.
    for (const char* name : {"pgProgramList", "BitBtnClose", "BtnAbout"}) {
        auto* w = Named<QWidget>(f, name);
        EXPECT_GT(w->y(), list->geometry().bottom()) << name;
        EXPECT_LE(w->geometry().bottom(), f.height()) << name;
    }
}

// Each page grows with the window beyond what it needs (at the initial size the sound and
// drum map pages need more and scroll): the sound page's groups, the multi strips' and the drum
// lines' program lists take the room a larger window gives.
TEST_F(MainWindowSize, PagesGrowWithTheWindow) {
    struct Case {
        int page;
        const char* frame;  // holds the control that grows; none: the control is the page's
        const char* control;
    };
    const Case cases[] = {{PageSounds, nullptr, "gbEnvelope4"},
                          {PageMultis, "FrameMultiChnStrip1", "cbProgram"},
                          {PageDrums, "FrameDrumLine32", "cbProgram"}};
    TForm1& f = MakeForm();
    auto* pages = Named<QTabWidget>(f, "ProgramPage");
    for (const Case& c : cases) {
        ShowAt(f, QSize(1916, 1040));
        pages->setCurrentIndex(c.page);
        QApplication::processEvents();
        QWidget* in = c.frame ? Named<QWidget>(f, c.frame) : &f;
        auto* control = Named<QWidget>(*in, c.control);
        const int before = control->width();
        ShowAt(f, QSize(2400, 1300));
        EXPECT_GT(control->width(), before + 100) << c.control;
    }
}

}  // namespace
