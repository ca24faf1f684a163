/*
 * Builds the binder rows that turn the editor's special byte encodings into named controls, plus a
 * few small widget helpers. Each row pairs a show lambda, which reads the block into the control,
 * with a collect lambda, which writes the control back to the same offsets. The lambdas capture
 * their arguments by value, so a row stays valid after the call that made it returns.
 * ShareProgramList points a list at the shared program-name model, sizes it and selects an item.
 * MoveOntoScrolledArea reparents a page's controls onto a scrolling area, and ProgramText reduces
 * typed text to printable ASCII.
 */
#include "editor/FrameRows.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/ProgramNamesModel.h"
#include "model/EditorCodecs.h"
#include "ui/ElidingComboBox.h"
#include "ui/PageScrollArea.h"

namespace tolvar_editor {

using tolvar_ui::BoundControl;

namespace {

// The characters of a name a program list shows at least.
constexpr int ShortestNameShown = 2;

}  // namespace

// The bound control is cast to QComboBox, so the row must be bound to a combo box. The position
// comes from both bytes and the list's item count, and collecting encodes the index and count back
// into both bytes, passing keepBank3 through.
BoundControl ProgramRefRow(const char* name, int bankOffset, int numberOffset, bool keepBank3) {
    return tolvar_ui::Custom(
        name,
        [=](QWidget* control, const unsigned char* block) {
            auto* list = static_cast<QComboBox*>(control);
            tolvar_ui::ShowPosition(
                list, tolvar_model::ProgramRefPosition(block[bankOffset], block[numberOffset],
                                                       list->count()));
        },
        [=](QWidget* control, unsigned char* block) {
            auto* list = static_cast<QComboBox*>(control);
            tolvar_model::EncodeProgramRef(list->currentIndex(), list->count(), keepBank3,
                                           block[bankOffset], block[numberOffset]);
        });
}

BoundControl ShiftedNumberRow(const char* name, int offset, tolvar_model::ShiftedNumber number) {
    return tolvar_ui::Custom(
        name,
        [=](QWidget* control, const unsigned char* block) {
            auto* spin = static_cast<QSpinBox*>(control);
            // The range is set on every show and before the value, so setValue cannot be clamped
            // by a range left from an earlier show or by QSpinBox's default range.
            spin->setRange(number.min, number.max);
            spin->setValue(number.Position(block[offset]));
        },
        [=](QWidget* control, unsigned char* block) {
            block[offset] = number.Byte(static_cast<QSpinBox*>(control)->value());
        });
}

BoundControl MixLevelRow(const char* name, int offset) {
    return tolvar_ui::Custom(
        name,
        [=](QWidget* control, const unsigned char* block) {
            auto* spin = static_cast<QSpinBox*>(control);
            // Same order as in ShiftedNumberRow: the fixed range of -12 to 12 comes first, so the
            // position is not clipped.
            spin->setRange(-12, 12);
            spin->setValue(tolvar_model::MixLevelPosition(block[offset]));
        },
        [=](QWidget* control, unsigned char* block) {
            block[offset] = tolvar_model::MixLevelByte(static_cast<QSpinBox*>(control)->value());
        });
}

void ShareProgramList(tolvar_ui::ElidingComboBox* list, ProgramNamesModel* model, int index) {
    // Blocks the list's signals until the function returns, so the model swap and the selection
    // below reach no handler as if they were a user's edit.
    const QSignalBlocker block(list);
    // A null model, or the model the list already has, skips the set-up, and the call only
    // reselects.
    if (model && list->model() != model) {
        list->setModel(model);
        // Names are free texts: the list asks for room for a full-length name of wide letters,
        // and where it gets less it shows the location, the category and a name's start.
        const QFontMetrics fm = list->fontMetrics();
        QString wanted;
        // Measured by pixel advance and not by character count, so the widest-looking item wins.
        for (const QString& item : model->FullLengthItems())
            if (fm.horizontalAdvance(item) > fm.horizontalAdvance(wanted)) wanted = item;
        // With ": " found at index 7, for example, the short text is the first 11 characters (7,
        // then 2 for ": ", then ShortestNameShown) followed by an ellipsis. Without ": " the short
        // text is the whole item.
        const qsizetype nameStart = wanted.indexOf(QStringLiteral(": "));
        list->SetTexts(
            wanted, nameStart < 0 ? wanted
                                  : wanted.left(nameStart + 2 + ShortestNameShown) + QChar(0x2026));
    }
    // An index outside the list clears the selection. For example, index 5 on a list of 3 items
    // gives -1.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QWidget* MoveOntoScrolledArea(QWidget* page, const QString& name) {
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral("Area"));
    // Only direct, non-window children move. Window children keep the page as their parent. The
    // scroll area is created after this loop, so it is not moved into its own content.
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->setParent(content);
    auto* scroll = new tolvar_ui::PageScrollArea(page);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The page's new zero-margin layout holds only the scroll area, which fills the page.
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
    return content;
}

void NameSpinEdit(QSpinBox* spin, const char* editName) {
    // findChild searches recursively, so it finds the spin box's internal line edit. Without one,
    // nothing is named.
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->setObjectName(QString::fromLatin1(editName));
}

// toStdU32String yields one element per code point.
std::string ProgramText(const QString& text) {
    // By code point: a character outside the BMP is two UTF-16 units but one "?".
    return tolvar_model::PrintableAscii(text.toStdU32String());
}

}  // namespace tolvar_editor
