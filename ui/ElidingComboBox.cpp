#include "ui/ElidingComboBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "ui/CompactComboBox.h"

namespace tolvar_ui {

namespace {

// Names are padded with blanks to their full length; the blanks need no room.
QString WithoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

}  // namespace

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {}

void ElidingComboBox::SetTexts(const QString& wantedText, const QString& shortestText) {
    wanted = wantedText;
    shortest = shortestText;
    hint = minHint = QSize();
    updateGeometry();
}

QSize ElidingComboBox::SizeFor(const QString& text) const {
    const QFontMetrics fm = fontMetrics();
    // A pixel of air either side of the text inside the field.
    const int width = fm.horizontalAdvance(text) + 2;
    const int height = std::max(static_cast<int>(std::ceil(QFontMetricsF(fm).height())), 14) + 2;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, height), this);
}

// Kept: the pages' layouts ask each of dozens of lists many times.
QSize ElidingComboBox::sizeHint() const {
    if (!hint.isValid()) hint = SizeFor(wanted);
    return hint;
}

QSize ElidingComboBox::minimumSizeHint() const {
    if (!minHint.isValid()) minHint = SizeFor(shortest);
    return minHint;
}

int ElidingComboBox::FieldRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return field.width() - 2;
}

QString ElidingComboBox::ShownText() const {
    return fontMetrics().elidedText(WithoutTrailingBlanks(currentText()), Qt::ElideRight,
                                    FieldRoom());
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        hint = minHint = QSize();
    // The hints follow the font by themselves; QComboBox would build the popup for it.
    if (TakesFontWithoutPopup(*this, *event))
        QWidget::changeEvent(event);
    else
        QComboBox::changeEvent(event);
}

}  // namespace tolvar_ui
