#include "ui/ContentWidth.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <algorithm>

namespace tolvar_ui {

namespace {

// Any width works for measuring the frame, arrow and buttons around the field; for a list any
// height too (asking the list its size hint for one would measure all its items).
constexpr int ProbeWidth = 200;
constexpr int ProbeListHeight = 22;

int WidestText(const QWidget* control, const QStringList& texts) {
    const QString fontKey = control->font().key();
    const QFontMetrics fm = control->fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, KeptTextWidth(fontKey, fm, text, TextExtent::Advance));
    return widest;
}

// A control of a fixed width gets exactly the measured one. Any other keeps its width if that is
// larger, with the measured width as its explicit minimum, which also wins over a larger
// minimum size hint, so a layout may shrink it down to what it needs.
void Fit(QWidget* control, int width) {
    if (control->minimumWidth() == control->maximumWidth()) {
        control->setFixedWidth(width);
        return;
    }
    if (control->minimumWidth() >= width) return;
    if (control->maximumWidth() < width) control->setMaximumWidth(width);
    control->setMinimumWidth(width);
    if (control->width() < width) control->resize(width, control->height());
}

}  // namespace

int KeptTextWidth(const QString& fontKey, const QFontMetrics& fm, const QString& text,
                  TextExtent extent) {
    // Fonts are kept by their description: a kept QFont would hold its font engine past the
    // application's end.
    static QHash<QString, QHash<QString, int>> widths[2];
    QHash<QString, int>& inFont = widths[extent == TextExtent::Bounds][fontKey];
    const auto found = inFont.constFind(text);
    if (found != inFont.constEnd()) return *found;
    const int width =
        extent == TextExtent::Bounds ? fm.boundingRect(text).width() : fm.horizontalAdvance(text);
    inFont.insert(text, width);
    return width;
}

int ListWidthForItems(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.iconSize = list->iconSize();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, ProbeWidth, ProbeListHeight);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    // The field keeps a pixel of air on either side of its text; a typed-in list's line edit
    // keeps its margins and two pixels either side for the cursor.
    int fieldChrome = 2;
    if (const QLineEdit* edit = list->isEditable() ? list->lineEdit() : nullptr) {
        const QMargins text = edit->textMargins();
        const QMargins contents = edit->contentsMargins();
        fieldChrome = 4 + text.left() + text.right() + contents.left() + contents.right();
    }
    return WidestText(list, items) + fieldChrome + ProbeWidth - field.width();
}

int SpinWidthForRange(const QSpinBox* spin) {
    QStringList texts{spin->prefix() + QString::number(spin->minimum()) + spin->suffix(),
                      spin->prefix() + QString::number(spin->maximum()) + spin->suffix()};
    if (!spin->specialValueText().isEmpty()) texts << spin->specialValueText();
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.frame = spin->hasFrame();
    option.buttonSymbols = spin->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField |
                         QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.rect = QRect(0, 0, ProbeWidth, spin->sizeHint().height());
    const QRect field = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                      QStyle::SC_SpinBoxEditField, spin);
    // The edit field inside: its margins, and the two pixels a line edit keeps either side.
    int editChrome = 4;
    if (const auto* edit = spin->findChild<QLineEdit*>()) {
        const QMargins text = edit->textMargins();
        const QMargins contents = edit->contentsMargins();
        editChrome += text.left() + text.right() + contents.left() + contents.right();
    }
    return WidestText(spin, texts) + editChrome + ProbeWidth - field.width();
}

int NeededWidth(const QWidget* control) {
    if (auto* list = qobject_cast<const QComboBox*>(control)) return ListWidthForItems(list);
    if (auto* spin = qobject_cast<const QSpinBox*>(control)) return SpinWidthForRange(spin);
    return control->width();
}

void ShrinkTypeToFit(const std::vector<QWidget*>& widgets, const std::function<bool()>& fits,
                     qreal smallest) {
    if (widgets.empty()) return;
    QFont font = widgets.front()->font();
    for (qreal size = font.pointSizeF(); size >= smallest; size -= 0.5) {
        font.setPointSizeF(size);
        for (QWidget* w : widgets) w->setFont(font);
        if (fits()) return;
    }
}

void FitToContents(QWidget* root) {
    QList<QWidget*> controls = root->findChildren<QWidget*>();
    controls.prepend(root);
    for (QWidget* control : controls) {
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (!list->isEditable()) Fit(list, ListWidthForItems(list));
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            Fit(spin, SpinWidthForRange(spin));
        }
    }
}

}  // namespace tolvar_ui
