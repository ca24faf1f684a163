#pragma once
// Small event hooks for what Qt offers no signal for: an event of one type on one widget,
// program-list drops on an editor area, and owner-drawn tab captions. Every callback runs
// inside Guarded, so no exception leaves Qt's event delivery.

#include <QEvent>
#include <functional>

class QObject;
class QPainter;
class QRect;
class QTabBar;
class QWidget;

namespace tolvar_ui {

// Calls handler for each event of type that reaches target; the event goes on to target
// unless handler returns true.
void OnEvent(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> handler);

// Makes area and every control inside it take drops of program list rows. accepts decides by
// the drag's source (the widget the rows come from); drop runs with that source on a drop.
// Other drags are left to the controls as before.
void AcceptProgramDrops(QWidget* area, std::function<bool(QObject* source)> accepts,
                        std::function<void(QObject* sender, QObject* source)> drop);

// Paints every tab caption of bar with paint(painter, tab index, tab rectangle, active);
// the tab's frame is drawn by the style as usual.
void PaintTabCaptions(QTabBar* bar, std::function<void(QPainter&, int, const QRect&, bool)> paint);

}  // namespace tolvar_ui
