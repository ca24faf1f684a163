/*
 * Implements the program list's behaviour: a delegate paints grid lines and a selection that keeps
 * its active colours, and the view drags the selected rows as a copy-only program-row payload.
 * AcceptsDrag is the single gate for enter, move and drop. The payload must be a program-row
 * payload and dragOverHandler must set accept, so with no handler set every drop is refused. An
 * accepted drop is taken here rather than by QTreeWidget and goes to dropHandler with the
 * payload's source and position, so Qt never moves rows itself.
 */
#include "app/ProgramList.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ui/DragPayload.h"
#include "ui/ExceptionReport.h"

namespace {

// Grid lines right of and below each cell, and a selection shown in the active colours also
// while the list has no focus or is disabled. (A style sheet could say the same, but it would
// send every paint of the list through Qt's style sheet engine, the largest part of a receive's
// paints.)
class GridLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        // Inactive and disabled groups take the active highlight colours, so a selection looks the
        // same without focus or when disabled.
        for (auto group : {QPalette::Inactive, QPalette::Disabled})
            for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
                cell.palette.setColor(group, role, cell.palette.color(QPalette::Active, role));
        // The highlight fills the whole cell, including the line pixels, before the text is drawn
        // into the rect shrunk by one pixel to the right and below.
        if (cell.state & QStyle::State_Selected)
            painter->fillRect(cell.rect, cell.palette.color(QPalette::Active, QPalette::Highlight));
        cell.rect.adjust(0, 0, -1, -1);
        QStyledItemDelegate::paint(painter, cell, index);
        painter->save();
        painter->setPen(GridColour);
        // The lines use option.rect, not the shrunk rect, so they fall on the cell's last column
        // and last row of pixels.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The extra pixel each way is the room the lines take, so text is not clipped by them.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(1, 1);  // the lines
    }

private:
    static constexpr QColor GridColour{0xd4, 0xd4, 0xd4};
};

}  // namespace

ProgramListView::ProgramListView(QWidget* parent) : QTreeWidget(parent) {
    setItemDelegate(new GridLinesDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(false);
}

QTreeWidgetItem* ProgramListView::RowAtY(int y) const {
    // A linear scan. Rows scrolled out of view have rects outside the viewport, so only visible
    // rows can match.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        QRect r = visualItemRect(item);
        if (r.isValid() && y >= r.top() && y <= r.bottom()) return item;
    }
    return nullptr;
}

void ProgramListView::ScrollTo(int position) {
    // Pending rows are laid out first so the scroll bar's range covers them; otherwise a position
    // beyond the old range would be clamped.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(position);
}

void ProgramListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    // With uniform heights, a change to one top-level row skips QTreeView's re-measuring and
    // repaints that row only. Other changes take the normal path.
    if (uniformRowHeights() && topLeft.row() == bottomRight.row() && !topLeft.parent().isValid()) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

void ProgramListView::startDrag(Qt::DropActions) {
    // Rows are gathered by index, in display order, from every selected top-level row.
    QList<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) rows.append(i);
    if (rows.isEmpty()) return;
    // Copy only: whatever the target does, the list itself keeps every row.
    auto* drag = new QDrag(this);
    drag->setMimeData(tolvar_ui::MakeProgramRowsPayload(this, rows));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool ProgramListView::AcceptsDrag(const QMimeData* data, const QPoint& pos) {
    if (!tolvar_ui::IsProgramRowsPayload(data)) return false;
    bool accept = false;
    if (dragOverHandler) {
        // The payload hands back a const source, while the handler takes a non-const QObject*.
        auto* source = const_cast<QObject*>(tolvar_ui::ProgramRowsSource(data));
        tolvar_ui::Guarded([&] { dragOverHandler(source, pos, accept); });
    }
    return accept;
}

void ProgramListView::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsDrag(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ProgramListView::dragMoveEvent(QDragMoveEvent* event) {
    // The base class scrolls the list near its edges; its own verdict is replaced below.
    QTreeWidget::dragMoveEvent(event);
    if (AcceptsDrag(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ProgramListView::dropEvent(QDropEvent* event) {
    QPoint pos = event->position().toPoint();
    if (!AcceptsDrag(event->mimeData(), pos)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Because QTreeWidget::dropEvent is bypassed, its auto-scroll and drag state are reset here,
    // and the viewport is repainted to clear the drag's traces.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (dropHandler) {
        auto* source = const_cast<QObject*>(tolvar_ui::ProgramRowsSource(event->mimeData()));
        tolvar_ui::Guarded([&] { dropHandler(source, pos.x(), pos.y()); });
    }
}
