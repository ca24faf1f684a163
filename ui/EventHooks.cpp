/*
 * Attaches behaviour to existing widgets through helper objects parented to the widget or tab bar
 * they serve, so they go away with it. OnEvent and AcceptProgramDrops install event filters that
 * run each callback inside Guarded. PaintTabCaptions gives a tab bar a proxy style that paints
 * that bar's tab labels itself and leaves all other drawing to its base style.
 */
#include "ui/EventHooks.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidget>

#include "ui/DragPayload.h"
#include "ui/ExceptionReport.h"

namespace tolvar_ui {

namespace {

class EventHook : public QObject {
public:
    // Parented to target, the hook is deleted with it. It filters every event of target but reacts
    // to only one type.
    EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(target), type(type), handler(std::move(handler)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != type) return false;
        // If handler throws before returning, consumed stays false and the event still reaches
        // target.
        bool consumed = false;
        Guarded([&] { consumed = handler(event); });
        return consumed;
    }

private:
    QEvent::Type type;
    std::function<bool(QEvent*)> handler;
};

class ProgramDropHook : public QObject {
public:
    ProgramDropHook(QObject* owner, std::function<bool(QObject*)> accepts,
                    std::function<void(QObject*, QObject*)> drop)
        : QObject(owner), accepts(std::move(accepts)), drop(std::move(drop)) {}

protected:
    // The same hook filters area and its drop-taking children; watched is whichever of them saw
    // the event, and it is passed to drop as the sender.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        // Drag-enter and drag-move events derive from QDropEvent, so one cast serves all three
        // types.
        auto* dropEvent = static_cast<QDropEvent*>(event);
        // Drags carrying other data pass on unfiltered, so edit fields keep their own text drops.
        if (!IsProgramRowsPayload(dropEvent->mimeData())) return false;
        auto* source = const_cast<QObject*>(ProgramRowsSource(dropEvent->mimeData()));
        bool accepted = false;
        Guarded([&] { accepted = accepts(source); });
        // A refused source is still consumed, so the control underneath cannot take the rows its
        // own way. An exception in accepts also counts as a refusal.
        if (!accepted) {
            dropEvent->ignore();
            return true;
        }
        // Enter and move are accepted as well as the drop itself, so the cursor shows a copy
        // throughout; drop runs only on the Drop event.
        dropEvent->setDropAction(Qt::CopyAction);
        dropEvent->accept();
        if (t == QEvent::Drop) Guarded([&] { drop(watched, source); });
        return true;
    }

private:
    std::function<bool(QObject*)> accepts;
    std::function<void(QObject*, QObject*)> drop;
};

class TabCaptionStyle : public QProxyStyle {
public:
    TabCaptionStyle(QTabBar* bar, std::function<void(QPainter&, int, const QRect&, bool)> paint)
        : bar(bar), paint(std::move(paint)) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The tab is found by matching the option's rectangle against each tab's rectangle. A
        // label matching no tab, or belonging to another widget, falls through to the base style.
        if (element == CE_TabBarTabLabel && widget == bar) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->tabRect(i) != option->rect) continue;
                // Save and restore undo any pen, font or clip change paint makes, even when it
                // throws inside Guarded.
                painter->save();
                Guarded([&] {
                    paint(*painter, i, option->rect, (option->state & State_Selected) != 0);
                });
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    QTabBar* bar;
    std::function<void(QPainter&, int, const QRect&, bool)> paint;
};

}  // namespace

void OnEvent(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> handler) {
    new EventHook(target, type, std::move(handler));
}

void AcceptProgramDrops(QWidget* area, std::function<bool(QObject*)> accepts,
                        std::function<void(QObject*, QObject*)> drop) {
    auto* hook = new ProgramDropHook(area, std::move(accepts), std::move(drop));
    // The hook is owned by area and deleted with it. Only children that exist at this call are
    // hooked.
    area->setAcceptDrops(true);
    area->installEventFilter(hook);
    // Controls that take drops of their own (edit fields) would see the drag first.
    for (QWidget* w : area->findChildren<QWidget*>())
        if (w->acceptDrops()) w->installEventFilter(hook);
}

void PaintTabCaptions(QTabBar* bar, std::function<void(QPainter&, int, const QRect&, bool)> paint) {
    auto* style = new TabCaptionStyle(bar, std::move(paint));
    // Parented to bar, the style is deleted with it.
    style->setParent(bar);
    bar->setStyle(style);
}

}  // namespace tolvar_ui
