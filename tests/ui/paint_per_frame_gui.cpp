// Painting paced to the display's frames: values and texts change at once, paints follow at
// most once per frame and always catch up with the last change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <thread>

#include "ui/PaintPerFrame.h"

namespace {

constexpr int FrameMs = 16;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void ProcessEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class PaintPerFrame : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        bar = new QProgressBar;
        bar->setRange(0, 1000);
        bar->setValue(0);
        label = new QLabel(QStringLiteral("start"));
        layout->addWidget(bar);
        layout->addWidget(label);
        window->resize(300, 100);
        window->show();
        ProcessEventsFor(50);
    }

    std::unique_ptr<QWidget> window;
    QProgressBar* bar = nullptr;
    QLabel* label = nullptr;
};

TEST_F(PaintPerFrame, ProgressValueIsThereAtOnceAndPaintedWithTheNextFrame) {
    PaintCounter counter(bar);
    for (int v = 1; v <= 500; ++v) {
        tolvar_ui::SetValuePaintedPerFrame(*bar, v);
        ASSERT_EQ(bar->value(), v);
    }
    EXPECT_EQ(counter.paints, 0);  // QProgressBar::setValue alone would have painted 50 times
    ProcessEventsFor(4 * FrameMs);
    EXPECT_GE(counter.paints, 1);
    EXPECT_TRUE(bar->updatesEnabled());
    EXPECT_EQ(bar->value(), 500);

    // Back to 0 as the receive's end does it: at once, and painted.
    const int before = counter.paints;
    bar->setValue(0);
    ProcessEventsFor(2 * FrameMs);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GT(counter.paints, before);
}

// A single colour: nothing of the bar is drawn there.
bool Blank(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

TEST_F(PaintPerFrame, BarIsNeverBlankDuringAReceiveAndPaintsAtMostOncePerFrame) {
    // As in the main window: the whole window paced, the list around the bar filling.
    tolvar_ui::PaintAtMostOncePerFrame(*window);
    ProcessEventsFor(2 * FrameMs);
    PaintCounter counter(bar);
    QElapsedTimer timer;
    timer.start();
    int blankOnScreen = 0;
    int blankGrabs = 0;
    for (int v = 1; v <= 300; ++v) {
        tolvar_ui::SetValuePaintedPerFrame(*bar, v);
        if (v % 3) continue;  // several values within a frame
        label->setText(QString::number(v));
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const QRect place(bar->mapTo(window.get(), QPoint()), bar->size());
        const QImage shown =
            window->screen()
                ->grabWindow(window->winId(), place.x(), place.y(), place.width(), place.height())
                .toImage();
        blankOnScreen += Blank(shown);
        const int paints = counter.paints;  // a grab paints the bar too; not counted
        blankGrabs += Blank(bar->grab().toImage());
        counter.paints = paints;
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(blankOnScreen, 0);
    EXPECT_EQ(blankGrabs, 0);
    EXPECT_LE(counter.paints, elapsed / FrameMs + 2);
    ProcessEventsFor(3 * FrameMs);
    EXPECT_GE(counter.paints, 1);
}

TEST_F(PaintPerFrame, HiddenBarJustTakesTheValue) {
    bar->hide();
    tolvar_ui::SetValuePaintedPerFrame(*bar, 7);
    EXPECT_EQ(bar->value(), 7);
    EXPECT_TRUE(bar->updatesEnabled());
}

TEST_F(PaintPerFrame, WindowPaintsAtMostOncePerFrameAndCatchesUp) {
    tolvar_ui::PaintAtMostOncePerFrame(*window);
    ProcessEventsFor(2 * FrameMs);
    PaintCounter counter(label);
    QElapsedTimer timer;
    timer.start();
    int changes = 0;
    while (timer.elapsed() < 200) {
        label->setText(QString::number(++changes));
        label->repaint();  // forced paints are held back too
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const qint64 elapsed = timer.elapsed();
    ProcessEventsFor(3 * FrameMs);
    EXPECT_GT(changes, 2 * counter.paints);
    EXPECT_LE(counter.paints, elapsed / FrameMs + 2);
    EXPECT_GE(counter.paints, 2);

    // The last change is on screen after the frame.
    const int before = counter.paints;
    label->setText(QStringLiteral("last"));
    ProcessEventsFor(3 * FrameMs);
    EXPECT_GT(counter.paints, before);
}

}  // namespace
