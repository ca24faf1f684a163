#pragma once
// Widths measured from a control's own texts, font and style, for forms placed by hand: a
// list as wide as its widest item needs, an up-down as wide as its widest value needs.

class QComboBox;
class QSpinBox;

namespace tolvar_ui {

// The width at which every item of the list shows whole in its field (frame and arrow
// included), at the list's current height.
int ListWidthForItems(const QComboBox* list);

// The width at which every value of the up-down's range (with prefix and suffix) and its
// special value text show whole, with room for the cursor, at its current height.
int SpinWidthForRange(const QSpinBox* spin);

}  // namespace tolvar_ui
