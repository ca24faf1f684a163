// The main window's size: it opens at the size its content asks for where the screen has room
// for it, can be made as small as a laptop screen (the pages then scroll, the window does not)
// and gives a larger window's room to the pages and the list.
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

const QSize LaptopSize(1280, 680);
// A 1366 x 768 screen's room for a maximised window's client area.
const QSize LaptopMaximised(1366, 745);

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

// On a full-HD screen the window opens as large as its content asks, with every page whole.
TEST_F(MainWindowSize, OpensAtItsContentsSizeWithNothingToScroll) {
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    ASSERT_EQ(screen, QSize(1920, 1080));
    TForm1& f = MakeForm();
    const QSize opened = f.size();
    EXPECT_EQ(opened, f.InitialWindowSize(screen));
    EXPECT_GT(opened.width(), 1368);
    EXPECT_GT(opened.height(), 736);
    f.show();
    f.FormActivate();
    QApplication::processEvents();
    EXPECT_EQ(f.size(), opened);
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    auto* pages = Named<QTabWidget>(f, "ProgramPage");
    const char* const pageScrolls[] = {"SoundPageScroll", "MultiPageScroll", "DrumsPageScroll"};
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << page;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << page;
        auto* pageScroll = Named<QScrollArea>(f, pageScrolls[page]);
        EXPECT_FALSE(pageScroll->horizontalScrollBar()->isVisible()) << pageScrolls[page];
        EXPECT_FALSE(pageScroll->verticalScrollBar()->isVisible()) << pageScrolls[page];
    }
}

// The window opens at its content's size where the screen has room for it and its frame,
// smaller where it has not, and never smaller than a laptop screen's room.
TEST_F(MainWindowSize, InitialSizeFollowsTheScreensRoom) {
    struct Case {
        const char* screen;
        QSize available;
    };
    const Case cases[] = {{"full HD", QSize(1920, 1080)},
                          {"1366 x 768 less a 32 px panel", QSize(1366, 736)},
                          {"as small as a laptop's room", QSize(1280, 680)}};
    const QSize content(1700, 900);
    for (const Case& c : cases) {
        const QSize size = TForm1::InitialWindowSize(c.available, content);
        EXPECT_LE(size.width(), content.width()) << c.screen;
        EXPECT_LE(size.height(), content.height()) << c.screen;
        EXPECT_GE(size.width(), LaptopSize.width()) << c.screen;
        EXPECT_GE(size.height(), LaptopSize.height()) << c.screen;
        // With a frame of at least a pixel a side, the window fits where it can.
        if (c.available.width() > content.width() + 8) {
            EXPECT_EQ(size.width(), content.width()) << c.screen;
        } else if (c.available.width() > LaptopSize.width()) {
            EXPECT_LT(size.width(), c.available.width()) << c.screen;
        }
        if (c.available.height() > content.height() + 40) {
            EXPECT_EQ(size.height(), content.height()) << c.screen;
        } else if (c.available.height() > LaptopSize.height()) {
            EXPECT_LT(size.height(), c.available.height()) << c.screen;
        }
    }
}

// On a 1366 x 768 screen the window opens without a scroll bar of its own.
TEST_F(MainWindowSize, SmallScreenOpensWithNothingToScroll) {
    TForm1& f = MakeForm();
    ShowAt(f, f.InitialWindowSize(QSize(1366, 736)));
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

// Maximised on a 1366 x 768 screen, the multi and drum map pages need no sideways scrolling.
TEST_F(MainWindowSize, LaptopScreenMaximisedScrollsThePagesOnlyDown) {
    TForm1& f = MakeForm();
    ShowAt(f, LaptopMaximised);
    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    auto* pages = Named<QTabWidget>(f, "ProgramPage");
    const struct {
        int page;
        const char* scroll;
    } cases[] = {{PageMultis, "MultiPageScroll"}, {PageDrums, "DrumsPageScroll"}};
    for (const auto& c : cases) {
        pages->setCurrentIndex(c.page);
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << c.scroll;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << c.scroll;
        EXPECT_FALSE(Named<QScrollArea>(f, c.scroll)->horizontalScrollBar()->isVisible())
            << c.scroll;
    }
}

TEST_F(MainWindowSize, LaptopScreenSizeScrollsThePagesNotTheWindow) {
    TForm1& f = MakeForm();
    EXPECT_LE(f.minimumSize().width(), LaptopSize.width());
    EXPECT_LE(f.minimumSize().height(), LaptopSize.height());
    ShowAt(f, LaptopSize);

    auto* scroll = Named<QScrollArea>(f, "FormScroll");
    auto* pages = Named<QTabWidget>(f, "ProgramPage");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << page;
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << page;
    }
    // The whole globals group is in view.
    auto* globals = Named<QGroupBox>(f, "GroupBox1");
    EXPECT_EQ(ShownPart(globals, scroll).size(), globals->size());

    // The multi page is lower than its strips: it scrolls down to the last one.
    pages->setCurrentIndex(PageMultis);
    QApplication::processEvents();
    auto* multiScroll = Named<QScrollArea>(f, "MultiPageScroll");
    ASSERT_TRUE(multiScroll->verticalScrollBar()->isVisible());
    auto* last = Named<QWidget>(f, "FrameMultiChnStrip16");
    EXPECT_LT(ShownPart(last, multiScroll).height(), last->height());
    // Right of the multi's tempo.
    auto* tempo = Named<QWidget>(f, "cbMultiTempo");
    Wheel(multiScroll->widget(),
          QPoint(tempo->geometry().right() + 40, tempo->geometry().center().y()), 20, Qt::Vertical);
    EXPECT_EQ(ShownPart(last, multiScroll).height(), last->height());
}

TEST_F(MainWindowSize, LargerWindowGivesTheRoomToPagesAndList) {
    TForm1& f = MakeForm();
    const QSize initial = f.size();
    ShowAt(f, initial);
    auto* list = Named<QWidget>(f, "lvPrograms");
    auto* pages = Named<QWidget>(f, "ProgramPage");
    const QSize listBefore = list->size();
    const QSize pagesBefore = pages->size();

    ShowAt(f, initial + QSize(200, 150));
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
        ShowAt(f, f.InitialWindowSize(QSize(1920, 1080)));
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
