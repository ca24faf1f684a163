#pragma once
// Widths controls need to show every text they can show, measured with their own font and
// style, so that a form laid out by pixel positions still fits whatever fonts a system has.

class QComboBox;
class QSpinBox;
class QWidget;

namespace tolvar_ui {

// The width at which the list's field shows its widest item whole .
int ListWidth(const QComboBox* list);

// The width at which the up-down shows every value of its range whole .
int UpDownWidth(const QSpinBox* upDown);

// The width a control of either kind needs (see above); any other widget: its width.
int NeededWidth(const QWidget* control);

}  // namespace tolvar_ui
