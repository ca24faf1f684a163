// An exception that escapes an event handler reaches the application object's backstop,
// is shown with the standard report, and the program goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "tests/support/TestHooks.h"
#include "ui/ExceptionReport.h"

namespace {

// Throws a std::runtime_error for a User event and a plain int for User + 1, and counts User + 2
// events; every other event type goes on to QObject::event.
class Throwing : public QObject {
public:
    // Counts delivered User + 2 events; the test expects exactly 1, which shows the loop still
    // delivered the third event after the two throws.
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
        if (e->type() == QEvent::User + 1) throw 7;
        if (e->type() == QEvent::User + 2) ++handled;
        return QObject::event(e);
    }
};

}  // namespace

TEST(ShellBackstop, ExceptionOutOfAnEventHandlerIsShownAndTheLoopGoesOn) {
    tolvar_ui::ScriptedMessageBoxes boxes;
    Throwing target;
    // The three events queue in posting order, so the two throwing events are handled before the
    // counted one.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 1)));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 2)));
    // Ending exec() with code 5 after 50 ms shows that the loop returned normally rather than
    // being left by one of the throws.
    QTimer::singleShot(50, qApp, [] { QCoreApplication::exit(5); });
    EXPECT_EQ(QCoreApplication::exec(), 5);

    EXPECT_EQ(target.handled, 1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "handler failed");
    EXPECT_EQ(boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);
    // An int carries no message, so its report shows empty text.
    EXPECT_EQ(boxes.shown[1].text, "");
}

TEST(ShellBackstop, SentEventThatThrowsReportsToo) {
    tolvar_ui::ScriptedMessageBoxes boxes;
    Throwing target;
    QEvent e(QEvent::User);
    // The test expects sendEvent to return false when the handler throws, with the exception
    // reported in one box.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &e));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "handler failed");
}

// The backstop also catches what a widget's slot throws through the widget's own event code.
TEST(ShellBackstop, ButtonSlotThatThrowsIsShownAndTheButtonStillWorks) {
    tolvar_ui::ScriptedMessageBoxes boxes;
    QPushButton button("Go");
    button.show();
    int clicks = 0;
    // Only the first click throws, so the second click shows whether the button still reaches its
    // slot.
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1) throw std::runtime_error("first click failed");
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The button is not left pressed, so its mouse-release handling still ran after the slot
    // threw.
    EXPECT_FALSE(button.isDown());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "first click failed");
}

int main(int argc, char** argv) {
    // Keeps any platform already set in the environment and otherwise uses offscreen, so the tests
    // run without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    // The application object is created before any test runs, because its backstop is what these
    // tests exercise.
    tolvar_ui::TolvarApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
