#pragma once
// A list of free texts (program names) that asks for room for a given text and can be made as
// narrow as room for a shorter one; a current text wider than its field ends in "…" instead of
// being cut mid-letter. Its popup shows every item whole.
//
// No Q_OBJECT: the list keeps QComboBox's class name and meta object.

#include <QComboBox>
#include <QString>

namespace tolvar_ui {

class ElidingComboBox : public QComboBox {
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The size hint fits wanted; the minimum size hint fits shortest.
    void SetTexts(const QString& wanted, const QString& shortest);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text the field shows: the current one, elided to the field's room.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize SizeFor(const QString& text) const;
    int FieldRoom() const;

    QString wanted;
    QString shortest;
    mutable QSize hint;     // invalid: measured at the next query
    mutable QSize minHint;  // the same
};

}  // namespace tolvar_ui
