#pragma once
// Items side by side while the room allows their preferred widths, else on further rows below
// each other, each row as wide as the room: groups of a page that fit beside each other on a
// wide window and go below each other on a narrow one, so the page only ever scrolls down.
// Within a row the growing items share the room beyond their preferred widths, and each item
// is as high as its row. A single item wider than the room is given the room, down to its
// minimum width.

#include <QLayout>
#include <QList>

namespace tolvar_ui {

class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (or only measures, with place false); returns the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items;
};

}  // namespace tolvar_ui
