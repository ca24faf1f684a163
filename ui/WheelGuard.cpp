#include "ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QSlider>
#include <QTabBar>
#include <QWidget>

namespace tolvar_ui {

namespace {

const char* const GuardName = "tolvar_wheel_guard";

// Scroll bars and item views are not here: they are what the wheel is for.
bool ChangesOnWheel(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) ||
           qobject_cast<const QAbstractSpinBox*>(object) || qobject_cast<const QTabBar*>(object) ||
           qobject_cast<const QSlider*>(object);
}

// The focus may sit on a part of the control (a spin box's edit field).
bool HasKeyboardFocus(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

class WheelGuard : public QObject {
public:
    explicit WheelGuard(QApplication& app) : QObject(&app) {
        setObjectName(QString::fromLatin1(GuardName));
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish) || !ChangesOnWheel(watched))
            return false;
        auto* control = static_cast<QWidget*>(watched);
        if (type == QEvent::Polish) {
            // Qt gives a wheel-focus control the focus before it delivers the wheel, so
            // such a control would always take it; a click or Tab still focuses it.
            if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (HasKeyboardFocus(control)) return false;
        // Ignored and held back: QApplication hands the wheel on to the parent widgets,
        // up to a scroll area's viewport when there is one.
        event->ignore();
        return true;
    }
};

}  // namespace

void InstallWheelGuard(QApplication& app) {
    if (app.findChild<QObject*>(QString::fromLatin1(GuardName), Qt::FindDirectChildrenOnly)) return;
    new WheelGuard(app);
}

}  // namespace tolvar_ui
