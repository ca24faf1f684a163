#include "ui/MeasuredComboBox.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>

#include "ui/CompactComboBox.h"
#include "ui/ContentWidth.h"
#include "ui/ReadOnlyTextsModel.h"

namespace tolvar_ui {

MeasuredComboBox::MeasuredComboBox(QWidget* parent) : QComboBox(parent) {}

MeasuredComboBox::Settings MeasuredComboBox::Current() const {
    return {sizeAdjustPolicy(), iconSize()};
}

QSize MeasuredComboBox::sizeHint() const {
    // Sized by its minimum contents length: no item is measured, and QComboBox would measure
    // afresh after each change of what it depends on.
    if (sizeAdjustPolicy() == AdjustToMinimumContentsLengthWithIcon) return Measure(false);
    if (sizeAdjustPolicy() != AdjustToContentsOnFirstShow) return QComboBox::sizeHint();
    // A changed setting makes QComboBox measure again too.
    if (hint.isValid() && !(hintSettings == Current())) hint = QSize();
    if (!hint.isValid()) {
        hint = Measure(false);
        hintSettings = Current();
    }
    return hint;
}

QSize MeasuredComboBox::minimumSizeHint() const {
    if (sizeAdjustPolicy() != AdjustToContentsOnFirstShow) return QComboBox::minimumSizeHint();
    if (!minHint.isValid()) minHint = Measure(true);
    return minHint;
}

// QComboBox's hints for a list sized to its contents: the widest item (with its icon; for the
// minimum only without a minimum contents length), at least the minimum contents length and
// the placeholder, a line high, in the style's frame.
QSize MeasuredComboBox::Measure(bool minimum) const {
    const QString fontKey = font().key();
    const QFontMetrics fm = fontMetrics();
    const QSize icon = iconSize();
    const int items = count();
    // Sized by its minimum contents length with an icon, a list measures no item.
    bool hasIcon = sizeAdjustPolicy() == AdjustToMinimumContentsLengthWithIcon;
    int width = -1;
    if (!hasIcon && (!minimum || minimumContentsLength() == 0)) {
        if (items == 0) {
            width = 7 * fm.horizontalAdvance(QLatin1Char('x'));
        } else if (SharedTexts(this) || !HasItemIcon()) {  // a shared table has no icons
            width = WidestItemText(this, TextExtent::Bounds, fontKey);
        } else {
            for (int i = 0; i < items; ++i) {
                const bool withIcon = !itemIcon(i).isNull();
                hasIcon = hasIcon || withIcon;
                width =
                    std::max(width, KeptTextWidth(fontKey, fm, itemText(i), TextExtent::Bounds) +
                                        (withIcon ? icon.width() + 4 : 0));
            }
        }
    } else {
        hasIcon = hasIcon || HasItemIcon();
    }
    if (minimumContentsLength() > 0)
        width = std::max(width, minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) +
                                    (hasIcon ? icon.width() + 4 : 0));
    if (!placeholderText().isEmpty())
        width = std::max(width, fm.boundingRect(placeholderText()).width());
    int height = std::max(static_cast<int>(std::ceil(QFontMetricsF(fm).height())), 14) + 2;
    if (hasIcon) height = std::max(height, icon.height() + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
}

bool MeasuredComboBox::HasItemIcon() const {
    for (int i = 0; i < count(); ++i)
        if (!itemIcon(i).isNull()) return true;
    return false;
}

void MeasuredComboBox::showEvent(QShowEvent* event) {
    // As QComboBox: the first show measures the size hint again.
    if (!shown && sizeAdjustPolicy() == AdjustToContentsOnFirstShow) hint = QSize();
    shown = true;
    QComboBox::showEvent(event);
}

void MeasuredComboBox::changeEvent(QEvent* event) {
    // As QComboBox: a new style measures both hints again, a new font only the size hint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hint = QSize();
    if (event->type() == QEvent::StyleChange) minHint = QSize();
    // The size hint of these policies is this class's own, measured again after a new font.
    const SizeAdjustPolicy policy = sizeAdjustPolicy();
    if ((policy == AdjustToContentsOnFirstShow ||
         policy == AdjustToMinimumContentsLengthWithIcon) &&
        TakesFontWithoutPopup(*this, *event))
        QWidget::changeEvent(event);
    else
        QComboBox::changeEvent(event);
}

}  // namespace tolvar_ui
