#include "ui/PaintPerFrame.h"

#include "ui/FrameGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace tolvar_ui {

namespace {

// Holds back the window's paint requests that come within a frame of its last paint. A held
// request leaves the window's dirty region in place and no new request is posted meanwhile,
// so the one sent at the frame paints it all.
class FramePacer : public QObject {
public:
    explicit FramePacer(QWidget& window)
        : QObject(&window), window(window), gate(this, [this] {
              delivering = true;
              QEvent request(QEvent::UpdateRequest);
              QCoreApplication::sendEvent(&this->window, &request);
              delivering = false;
          }) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || watched != &window || delivering)
            return false;
        return !gate.Ask();
    }

private:
    QWidget& window;
    bool delivering = false;
    FrameGate gate;
};

// Holds back the immediate repaint QProgressBar::setValue asks for, so that the bar keeps
// showing its last painted value, and paints the latest value once a frame later. Turning
// the bar's updates off instead would leave its place blank whenever the window repaints
// around it.
class BarPacer : public QObject {
public:
    explicit BarPacer(QProgressBar& bar) : QObject(&bar), bar(bar) {
        setObjectName(QString::fromLatin1(Name));
        frame.setSingleShot(true);
        // Painted whether or not the bar thinks its look changed since its last paint.
        connect(&frame, &QTimer::timeout, this, [this] { this->bar.repaint(); });
    }
    static BarPacer& Of(QProgressBar& bar) {
        QObject* pacer =
            bar.findChild<QObject*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
        return pacer ? *static_cast<BarPacer*>(pacer) : *new BarPacer(bar);
    }
    void SetValue(int value) {
        // setValue's repaint reaches the window as an update request, sent at once.
        QWidget* window = bar.window();
        window->installEventFilter(this);
        holding = true;
        bar.setValue(value);
        holding = false;
        window->removeEventFilter(this);
        if (!frame.isActive()) frame.start(FrameMs);
    }

    static constexpr const char* Name = "tolvar_bar_pacer";

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return holding && event->type() == QEvent::UpdateRequest;
    }

private:
    QProgressBar& bar;
    QTimer frame;
    bool holding = false;
};

}  // namespace

void PaintAtMostOncePerFrame(QWidget& window) {
    new FramePacer(window);
}

void SetValuePaintedPerFrame(QProgressBar& bar, int value) {
    // Hidden: nothing to paint.
    if (!bar.isVisible()) {
        bar.setValue(value);
        return;
    }
    BarPacer::Of(bar).SetValue(value);
}

}  // namespace tolvar_ui
