#include "ui/MeasuredSpinBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

#include "ui/ContentWidth.h"

namespace tolvar_ui {

MeasuredSpinBox::MeasuredSpinBox(QWidget* parent) : QSpinBox(parent) {}

MeasuredSpinBox::Settings MeasuredSpinBox::Current() const {
    return {minimum(), maximum(), prefix(), suffix(), specialValueText(), int(buttonSymbols()),
            hasFrame()};
}

QSize MeasuredSpinBox::sizeHint() const {
    return Kept(false);
}

QSize MeasuredSpinBox::minimumSizeHint() const {
    return Kept(true);
}

QSize MeasuredSpinBox::Kept(bool minimum) const {
    if (displayIntegerBase() != 10 || isGroupSeparatorShown())
        return minimum ? QSpinBox::minimumSizeHint() : QSpinBox::sizeHint();
    const Settings now = Current();
    if (!(measuredFor == now)) {
        hint = minHint = QSize();
        measuredFor = now;
    }
    QSize& kept = minimum ? minHint : hint;
    if (!kept.isValid()) kept = Measure(minimum);
    return kept;
}

// As QSpinBox: the widest of the lowest and the highest value with the prefix, the suffix (not
// for the minimum) and a blank, and the special value text, two pixels for the cursor, a line
// edit high, in the style's frame and buttons.
QSize MeasuredSpinBox::Measure(bool minimum) const {
    ensurePolished();
    const QString fontKey = font().key();
    const QFontMetrics fm = fontMetrics();
    const QString fixed = prefix() + (minimum ? QString() : suffix()) + QLatin1Char(' ');
    QStringList texts;
    for (const int value : {this->minimum(), maximum()}) {
        QString text = textFromValue(value);
        text.truncate(18);
        texts << text + fixed;
    }
    if (!specialValueText().isEmpty()) texts << specialValueText();
    const int width = std::max(0, WidestKeptText(fontKey, fm, texts, TextExtent::Advance)) + 2;
    const int height =
        minimum ? lineEdit()->minimumSizeHint().height() : lineEdit()->sizeHint().height();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, height), this);
}

void MeasuredSpinBox::changeEvent(QEvent* event) {
    // As QSpinBox: a new type or style measures the hints again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        hint = minHint = QSize();
    QSpinBox::changeEvent(event);
}

}  // namespace tolvar_ui
