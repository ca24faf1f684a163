// Painting paced to the display's frames: values and texts change at once, paints follow at
// most once per frame and always catch up with the last change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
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
