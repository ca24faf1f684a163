#include "ui/FitWidth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace tolvar_ui {

namespace {

// A wide probe rectangle: the style's frame and buttons take the same room at any width.
constexpr int ProbeWidth = 1000;

// Room a line edit keeps beside its text: its margins, its contents margins and the two
// pixels on each side QLineEdit itself leaves.
int EditPadding(const QLineEdit* edit) {
    if (!edit) return 4;
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    return text.left() + text.right() + contents.left() + contents.right() + 4;
}

}  // namespace

int ListWidthForItems(const QComboBox* list) {
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = list->isEditable();
    opt.frame = list->hasFrame();
    opt.iconSize = list->iconSize();
    opt.subControls = QStyle::SC_All;
    opt.rect = QRect(0, 0, ProbeWidth, std::max(list->height(), 1));
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                      QStyle::SC_ComboBoxEditField, list);
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(list->itemText(i)));
    // A shown item keeps a pixel clear on each side of the field.
    const int padding = list->isEditable() ? EditPadding(list->lineEdit()) : 2;
    return ProbeWidth - field.width() + widest + padding;
}

int SpinWidthForRange(const QSpinBox* spin) {
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.frame = spin->hasFrame();
    opt.buttonSymbols = spin->buttonSymbols();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                      QStyle::SC_SpinBoxDown;
    opt.rect = QRect(0, 0, ProbeWidth, std::max(spin->height(), 1));
    const QRect field =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin);
    const QFontMetrics fm(spin->font());
    int widest = fm.horizontalAdvance(spin->specialValueText());
    for (int value : {spin->minimum(), spin->maximum()})
        widest = std::max(
            widest, fm.horizontalAdvance(spin->prefix() + QString::number(value) + spin->suffix()));
    // Two pixels more for the cursor after the last digit, as Qt's own size hint keeps.
    return ProbeWidth - field.width() + widest + EditPadding(spin->findChild<QLineEdit*>()) + 2;
}

}  // namespace tolvar_ui
