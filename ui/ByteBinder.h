#pragma once
// The one link between data bytes and controls. A frame or page declares a table of rows
// (control object name, field, list texts); the binder finds the controls once, fills their
// lists, and then refreshes them from a byte block or collects them back into it.
//
// Control kinds: QComboBox (lists), QSpinBox (up-downs), QCheckBox (flags), QTabWidget (page
// controls), and for radio groups any container whose QRadioButton children are the items in
// order. Refreshes block the controls' signals, so no user handler runs. Special cases sit in
// Custom rows: a pair of named functions that refresh and collect one control.
//
// The binder remembers what each control showed after its last refresh, so a collect can write
// back only what the user changed since (CollectChanged) and leave every other byte alone, also
// one that a control shows clamped or not at all.

#include <QString>
#include <functional>
#include <vector>

#include "model/ByteCodec.h"
#include "tables/Globals.h"

class QWidget;

namespace tolvar_ui {

struct BoundControl {
    using RefreshFn = std::function<void(QWidget* control, const unsigned char* block)>;
    using CollectFn = std::function<void(QWidget* control, unsigned char* block)>;

    const char* name = nullptr;
    tolvar_model::ByteField field;
    // Texts of a list; only the first field.max + 1 are offered. Null: the list keeps its
    // items (from the form or filled by the frame).
    const ValueNameTable* list = nullptr;
    RefreshFn refresh;  // both set: a special case; field is then not used
    CollectFn collect;
};

// A special-case row.
BoundControl Custom(const char* name, BoundControl::RefreshFn refresh,
                    BoundControl::CollectFn collect);

// What a control shows as a position (tolvar_model::NoPosition for a list showing nothing),
// and how to show one. Used by the binder and by special cases. A page control given a
// position it has no page for keeps its page but reports NoPosition until a tab is clicked.
int ControlPosition(const QWidget* control);
void ShowPosition(QWidget* control, int position);

class ByteBinder {
public:
    ByteBinder() = default;
    // Finds every row's control under root (the shallowest of that name); throws
    // std::logic_error naming a control that is missing or of a kind not listed above.
    ByteBinder(QWidget* root, std::vector<BoundControl> rows);

    // Fills lists from their texts (signals blocked, nothing selected) and sets up-down ranges.
    void InitLists();
    // Shows the block; what the controls show then counts as unchanged.
    void Refresh(const unsigned char* block) const;
    // Shows the block as a change of the user's (a paste): the controls still count as changed
    // against what the last refresh showed.
    void ShowAsEdit(const unsigned char* block) const;
    // Writes only the bytes (or bits) of the rows; every other byte keeps its value.
    void Collect(unsigned char* block) const;
    // Writes only the rows whose control shows something else than after the last refresh or
    // changed collect; those then count as unchanged. Rows never refreshed are left out.
    void CollectChanged(unsigned char* block) const;

    QWidget* Control(const char* name) const;
    const std::vector<BoundControl>& Rows() const { return rows; }
    const std::vector<QWidget*>& Controls() const { return controls; }

private:
    // What a control shows, as far as its bytes go: its position and, for a field the user
    // types into, its text.
    struct ShownState {
        bool known = false;  // false until the row is first refreshed
        int position = 0;
        QString text;
        bool operator==(const ShownState& other) const {
            return known == other.known && position == other.position && text == other.text;
        }
    };
    static ShownState StateOf(const QWidget* control);
    void Show(const unsigned char* block) const;
    void CollectRow(size_t i, unsigned char* block) const;

    std::vector<BoundControl> rows;
    std::vector<QWidget*> controls;  // parallel to rows
    // Parallel to rows: what each control showed after the last refresh; kept beside the
    // controls, as the frames refresh through a const binder.
    mutable std::vector<ShownState> shown;
};

// The shallowest descendant of root with that object name (breadth first), or null.
QWidget* FindControl(QWidget* root, const QString& name);

}  // namespace tolvar_ui
