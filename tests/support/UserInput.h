#pragma once
// User input in tests: a wheel turn, which QTest has no helper for, a click on a column
// header, and a port chosen in a port list.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPoint>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <string>

// A wheel turn goes to the widget under the pointer, marked as coming from the user, so that
// QApplication hands it on to the parents while none takes it.
// Turns the wheel by notches (one notch is 15 degrees; negative turns towards the user, which
// scrolls down) with the pointer at pos in over's coordinates (its centre when not given).
// Returns the widget that was under the pointer.
inline QWidget* TurnWheel(QWidget* over, int notches, QPoint pos = QPoint(-1, -1)) {
    if (pos == QPoint(-1, -1)) pos = over->rect().center();
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, pos);
    QWidget* under = window->childAt(inWindow);
    if (!under) under = window;
    const QPointF local = under->mapFrom(window, inWindow);
    QWheelEvent event(local, under->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent would clear the mark; QTest delivers its key and mouse events this way too.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(under, &event);
    return under;
}

// Clicks the middle of a column's header section.
inline void ClickHeader(QHeaderView* header, int section) {
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->viewport()->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
}

// Chooses the port of that name in a port list; false when the list has none of that name.
inline bool SelectPort(QComboBox* list, const std::string& name) {
    const int index = list->findText(QString::fromStdString(name));
    if (index < 0) return false;
    list->setCurrentIndex(index);
    return true;
}
