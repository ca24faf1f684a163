#pragma once
// A list sized for the dense editor pages: as wide as its minimum contents length in characters
// (plus room for an icon), whatever its items. Qt's own policy for this size
// (QComboBox::AdjustToMinimumContentsLengthWithIcon) builds the list's popup at once, and the
// pages hold dozens of such lists; this one gives the same size hints and leaves the popup to
// the first time the list opens, also when its type changes.
//
// No Q_OBJECT: the list keeps QComboBox's class name and meta object.

#include <QComboBox>

namespace tolvar_ui {

class CompactComboBox : public QComboBox {
public:
    explicit CompactComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
};

// Whether a list may take this change without QComboBox's own handling: QComboBox makes a list's
// popup on a new font, only to pass the font on and lay out all its items, where a popup made
// when the list first opens takes the list's font then. So for a new font, while the list has
// no popup and cannot be typed in, provided the list measures its size hints itself.
bool TakesFontWithoutPopup(const QComboBox& list, const QEvent& event);

}  // namespace tolvar_ui
