#pragma once
// The program list's control: a report view whose rows are dragged under the private
// program-row payload only (never as text), always as a copy, so neither Qt's own row
// moving nor another widget taking the drop can remove or duplicate a row.

#include <QPoint>
#include <QTreeWidget>
#include <functional>

class ProgramListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ProgramListView(QWidget* parent = nullptr);

    // Asked while a payload passes over the list: the source the payload names and the
    // position in viewport coordinates; set accept to take the drop.
    std::function<void(QObject* source, const QPoint& pos, bool& accept)> dragOverHandler;
    // Runs on a drop the list accepted: the payload's source and the drop position.
    std::function<void(QObject* source, int x, int y)> dropHandler;

    // The top-level row under viewport height y, or nullptr (below the last row).
    QTreeWidgetItem* RowAtY(int y) const;
    // Scrolls to a position of the vertical scroll bar, once rows just put in are laid out.
    void ScrollTo(int position);

    // Rows are all one height: a changed row is repainted where it is. (QTreeView re-measures
    // the top row on every change of it and then repaints every row.)
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool AcceptsDrag(const QMimeData* data, const QPoint& pos);
};
