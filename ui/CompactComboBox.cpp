#include "ui/CompactComboBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>

namespace tolvar_ui {

CompactComboBox::CompactComboBox(QWidget* parent) : QComboBox(parent) {}

// The size of AdjustToMinimumContentsLengthWithIcon: room for the characters and an icon,
// the height of a line or an icon, then the style's frame and arrow. The items don't count,
// so the size hint and the minimum size hint are the same.
QSize CompactComboBox::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QSize icon = iconSize();
    QSize contents;  // invalid: a width of -1 when nothing gives one, as in Qt
    if (minimumContentsLength() > 0)
        contents.setWidth(minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) +
                          icon.width() + 4);
    if (!placeholderText().isEmpty())
        contents.setWidth(std::max(contents.width(), fm.boundingRect(placeholderText()).width()));
    const int lineHeight =
        std::max(static_cast<int>(std::ceil(QFontMetricsF(fm).height())), 14) + 2;
    contents.setHeight(std::max(lineHeight, icon.height() + 2));

    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize CompactComboBox::minimumSizeHint() const {
    return sizeHint();
}

void CompactComboBox::changeEvent(QEvent* event) {
    if (TakesFontWithoutPopup(*this, *event))
        QWidget::changeEvent(event);  // the hints above follow the font by themselves
    else
        QComboBox::changeEvent(event);
}

bool TakesFontWithoutPopup(const QComboBox& list, const QEvent& event) {
    if (event.type() != QEvent::FontChange || list.isEditable()) return false;
    for (const QObject* child : list.children())
        if (child->isWidgetType() && static_cast<const QWidget*>(child)->isWindow()) return false;
    return true;
}

}  // namespace tolvar_ui
