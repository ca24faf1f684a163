#pragma once
// Widths measured with a control's own font and style: a list wide enough that its widest item
// shows whole, an up-down wide enough for every value of its range. The dense editor pages give
// their controls these widths instead of guessed pixel sizes.

#include <QString>
#include <QStringList>

class QComboBox;
class QFont;
class QFontMetrics;
class QSpinBox;
class QWidget;

namespace tolvar_ui {

// A text's width in a font, measured once per font (fontKey: QFont::key()): the pages hold many
// lists over the same texts, and measuring a text (shaping it) costs far more than looking it
// up. Advance: how far the text moves the pen; Bounds: its bounding rectangle, as a list
// measures its items.
enum class TextExtent { Advance, Bounds };
int KeptTextWidth(const QString& fontKey, const QFontMetrics& fm, const QString& text,
                  TextExtent extent);

// The largest KeptTextWidth of texts (-1 for none). Only the texts that may be the widest are
// measured: one whose characters' advances, with room for kerning, stay below a width measured
// already is passed over.
int WidestKeptText(const QString& fontKey, const QFontMetrics& fm, const QStringList& texts,
                   TextExtent extent);

// The widest of the list's item texts (-1 for none), as WidestKeptText measures them; for a
// list over a shared table model, known after the first list over it in the font.
int WidestItemText(const QComboBox* list, TextExtent extent);
int WidestItemText(const QComboBox* list, TextExtent extent, const QString& fontKey);

// The whole list's width at which its widest item fits the field.
int ListWidthForItems(const QComboBox* list);

// The whole list's width at which text fits the field: for lists of free texts, measured by
// a sample of the longest they hold.
int ListWidthForText(const QComboBox* list, const QString& text);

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
