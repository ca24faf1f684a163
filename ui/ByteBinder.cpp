/*
 * Binds a table of rows to Qt controls: the constructor resolves each row's object name to a
 * widget breadth-first under a root and rejects missing or unbindable ones, InitLists fills combo
 * lists and spin ranges, and Show writes decoded field values into the controls with signals
 * blocked. Refresh additionally records what every control then shows in shown; CollectChanged
 * compares each control with that record, encodes only the rows that differ back into the block
 * and updates the record. Rows with a refresh function bypass the field codec in both directions.
 * A binder writes nothing through CollectChanged until Refresh has run once.
 */
#include "ui/ByteBinder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <deque>
#include <stdexcept>
#include <string>

#include "ui/SharedListItems.h"

namespace tolvar_ui {

using tolvar_model::NoPosition;

namespace {

// Dynamic properties set on a tab widget: the first marks it as showing no valid page, the second
// marks that its tab-bar click hook is connected, so the hook is connected only once per widget.
constexpr const char* NoPageProperty = "tolvarNoPage";
constexpr const char* ClickHookProperty = "tolvarNoPageHook";

// Only direct children count, in child order, so an item's index is the position it stands for.
QList<QRadioButton*> RadioItems(const QWidget* group) {
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

bool IsKnownKind(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QSpinBox*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
           !RadioItems(w).isEmpty();
}

}  // namespace

// Field and list keep their defaults; such a row goes through refresh and collect only.
BoundControl Custom(const char* name, BoundControl::RefreshFn refresh,
                    BoundControl::CollectFn collect) {
    BoundControl row;
    row.name = name;
    row.refresh = std::move(refresh);
    row.collect = std::move(collect);
    return row;
}

// Checks every child of a node before descending, so the shallowest match wins; root itself is
// never matched, and non-widget objects are still searched through.
QWidget* FindControl(QWidget* root, const QString& name) {
    std::deque<QObject*> queue{root};
    while (!queue.empty()) {
        QObject* o = queue.front();
        queue.pop_front();
        for (QObject* child : o->children()) {
            if (child->isWidgetType() && child->objectName() == name)
                return static_cast<QWidget*>(child);
            queue.push_back(child);
        }
    }
    return nullptr;
}

// A spin box reports its value, not an index; a radio group reports the first checked item, and no
// checked item or no items at all gives NoPosition.
int ControlPosition(const QWidget* control) {
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentIndex();
    if (auto* spin = qobject_cast<const QSpinBox*>(control)) return spin->value();
    if (auto* check = qobject_cast<const QCheckBox*>(control)) return check->isChecked() ? 1 : 0;
    if (auto* tabs = qobject_cast<const QTabWidget*>(control))
        return tabs->property(NoPageProperty).toBool() ? NoPosition : tabs->currentIndex();
    const QList<QRadioButton*> items = RadioItems(control);
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return i;
    return NoPosition;
}

void ShowPosition(QWidget* control, int position) {
    const QSignalBlocker block(control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An out-of-range position clears the selection instead of showing a wrong item.
        combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // QSpinBox clamps to the range InitLists set; the clamped value is what Refresh records,
        // so the byte is not rewritten unless the user changes it.
        spin->setValue(position);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(position != 0);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        // A page control always shows some page; for a byte that names none it is marked as
        // showing nothing until the user clicks a tab, so a collect keeps the byte meanwhile.
        const bool valid = position >= 0 && position < tabs->count();
        if (valid) tabs->setCurrentIndex(position);
        tabs->setProperty(NoPageProperty, !valid);
        if (!tabs->property(ClickHookProperty).toBool()) {
            tabs->setProperty(ClickHookProperty, true);
            QObject::connect(tabs, &QTabWidget::tabBarClicked, tabs,
                             [tabs](int) { tabs->setProperty(NoPageProperty, false); });
        }
    } else {
        const QList<QRadioButton*> items = RadioItems(control);
        // A position matching no item clears every button.
        for (int i = 0; i < items.size(); ++i) {
            QRadioButton* item = items[i];
            const QSignalBlocker blockItem(item);
            // Exclusive buttons cannot all be cleared; lift it for the moment of the change.
            const bool exclusive = item->autoExclusive();
            item->setAutoExclusive(false);
            item->setChecked(i == position);
            item->setAutoExclusive(exclusive);
        }
    }
}

// Throws on the first bad row; shown starts with every row unknown, so CollectChanged skips all
// rows until the first Refresh.
ByteBinder::ByteBinder(QWidget* root, std::vector<BoundControl> rowsIn) : rows(std::move(rowsIn)) {
    controls.reserve(rows.size());
    for (const BoundControl& row : rows) {
        QWidget* w = FindControl(root, QString::fromLatin1(row.name));
        if (!w) throw std::logic_error(std::string("no control named ") + row.name);
        // Rows with a refresh function may bind a widget of any kind.
        if (!row.refresh && !IsKnownKind(w))
            throw std::logic_error(std::string("control of no bindable kind: ") + row.name);
        controls.push_back(w);
    }
    shown.resize(rows.size());
}

// Custom rows and combos without a list are skipped; e.g. field.max 7 offers the first 8 texts.
void ByteBinder::InitLists() {
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoundControl& row = rows[i];
        if (row.refresh) continue;
        if (auto* combo = qobject_cast<QComboBox*>(controls[i])) {
            if (!row.list) continue;
            // Lists over the same texts share one model of them.
            ShowTableItems(combo, *row.list, row.field.max + 1);
        } else if (auto* spin = qobject_cast<QSpinBox*>(controls[i])) {
            const QSignalBlocker block(spin);
            spin->setRange(row.field.min, row.field.max);
        }
    }
}

// Text is taken for line edits and editable combos, so typing changes the state even when the
// position stays the same.
ByteBinder::ShownState ByteBinder::StateOf(const QWidget* control) {
    ShownState state;
    state.known = true;
    state.position = ControlPosition(control);
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        state.text = edit->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->isEditable())
        state.text = combo->currentText();
    return state;
}

// Recorded after every row is shown, as a row's refresh may refill another row's control.
void ByteBinder::Refresh(const unsigned char* block) const {
    Show(block);
    // After every row: a row's refresh may refill another row's control.
    for (size_t i = 0; i < rows.size(); ++i) shown[i] = StateOf(controls[i]);
}

// shown is not updated, so every control that now differs from the last refresh is written by the
// next CollectChanged.
void ByteBinder::ShowAsEdit(const unsigned char* block) const {
    Show(block);
}

void ByteBinder::Show(const unsigned char* block) const {
    for (size_t i = 0; i < rows.size(); ++i) {
        const BoundControl& row = rows[i];
        if (row.refresh) {
            const QSignalBlocker blocker(controls[i]);
            row.refresh(controls[i], block);
        } else {
            ShowPosition(controls[i], tolvar_model::Decode(row.field, block));
        }
    }
}

// A collect function wins; a row with only a refresh function writes nothing.
void ByteBinder::CollectRow(size_t i, unsigned char* block) const {
    const BoundControl& row = rows[i];
    if (row.collect)
        row.collect(controls[i], block);
    else if (!row.refresh)
        tolvar_model::Encode(row.field, ControlPosition(controls[i]), block);
}

void ByteBinder::Collect(unsigned char* block) const {
    for (size_t i = 0; i < rows.size(); ++i) CollectRow(i, block);
}

// E.g. a spin box showed 5 after refresh and the user set 7: the row is encoded and 7 recorded, so
// a second call writes nothing.
void ByteBinder::CollectChanged(unsigned char* block) const {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!shown[i].known) continue;
        ShownState now = StateOf(controls[i]);
        if (now == shown[i]) continue;
        CollectRow(i, block);
        // Written back: a later collect before the next refresh leaves it alone.
        shown[i] = std::move(now);
    }
}

// Linear search by row name; null when no row has that name.
QWidget* ByteBinder::Control(const char* name) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (qstrcmp(rows[i].name, name) == 0) return controls[i];
    return nullptr;
}

}  // namespace tolvar_ui
