#pragma once
// A list sized for the dense editor pages: as wide as its minimum contents length in characters
// (plus room for an icon), whatever its items. Qt's own policy for this size
// (QComboBox::AdjustToMinimumContentsLengthWithIcon) builds the list's popup at once, and the
// pages hold dozens of such lists; this one gives the same size hints and leaves the popup to
// the first time the list opens.
//
// No Q_OBJECT: the list keeps QComboBox's class name and meta object.

#include <QComboBox>

namespace tolvar_ui {

class CompactComboBox : public QComboBox {
public:
    explicit CompactComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace tolvar_ui
