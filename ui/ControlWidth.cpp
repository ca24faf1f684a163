/*
 * Measures the width a list or up-down needs: the widest text it can show in its own font, plus
 * what its style draws around the edit field, plus a few pixels of slack. The surround is taken as
 * the control's current width less the edit field's width at that width, so no probe size is used.
 * NeededWidth picks the measure by the control's type.
 */
#include "ui/ControlWidth.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace tolvar_ui {

namespace {

// A field keeps a pixel on each side of its text, a line edit two for the cursor.
constexpr int ListTextSlack = 2;
// Used for the up-down, whose field is a line edit.
constexpr int EditTextSlack = 4;

}  // namespace

int ListWidth(const QComboBox* list) {
    const QFontMetrics fm(list->font());
    int widest = 0;
    // With no items widest stays 0, so the result is just the surround and slack.
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(list->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = list->isEditable();
    opt.frame = list->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                      QStyle::SC_ComboBoxEditField, list);
    // What the list draws around its field (frame, arrow) does not depend on its width.
    const int around = list->width() - field.width();
    return widest + around + ListTextSlack;
}

int UpDownWidth(const QSpinBox* upDown) {
    const QFontMetrics fm(upDown->font());
    int widest = 0;
    // Only the two ends of the range are measured, each with prefix and suffix, e.g. "-5 %" and
    // "100 %" for -5..100 with suffix " %".
    for (int v : {upDown->minimum(), upDown->maximum()})
        widest = std::max(
            widest, fm.horizontalAdvance(upDown->prefix() + QString::number(v) + upDown->suffix()));
    // The special value text is measured bare, without prefix or suffix.
    if (!upDown->specialValueText().isEmpty())
        widest = std::max(widest, fm.horizontalAdvance(upDown->specialValueText()));
    QStyleOptionSpinBox opt;
    opt.initFrom(upDown);
    opt.frame = upDown->hasFrame();
    opt.buttonSymbols = upDown->buttonSymbols();
    opt.subControls = QStyle::SC_All;
    const QRect field = upDown->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                        QStyle::SC_SpinBoxEditField, upDown);
    const int around = upDown->width() - field.width();
    return widest + around + EditTextSlack;
}

int NeededWidth(const QWidget* control) {
    if (auto* list = qobject_cast<const QComboBox*>(control)) return ListWidth(list);
    if (auto* upDown = qobject_cast<const QSpinBox*>(control)) return UpDownWidth(upDown);
    return control->width();
}

}  // namespace tolvar_ui
