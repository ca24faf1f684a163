#pragma once
// Widths measured with a control's own font and style: a list wide enough that its widest item
// shows whole, an up-down wide enough for every value of its range. The dense editor pages give
// their controls these widths instead of guessed pixel sizes.

class QComboBox;
class QSpinBox;
class QWidget;

namespace tolvar_ui {

// The whole list's width at which its widest item fits the field.
int ListWidthForItems(const QComboBox* list);

// The whole up-down's width at which its lowest and highest value, and its special value
// text, fit the field.
int SpinWidthForRange(const QSpinBox* spin);

// The width a list or up-down needs (see above); any other widget: its width.
int NeededWidth(const QWidget* control);

// Gives every list that cannot be typed in and every up-down under root (root included) its
// measured width: exactly, when it had a fixed width; else as its minimum, keeping a larger
// width it has (a layout may then shrink it down to the measured width, below its size hint).
// Run after the lists are filled and the fonts are set.
void FitToContents(QWidget* root);

}  // namespace tolvar_ui
