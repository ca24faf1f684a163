/*
 * Turns one table of parameter specs into both the controls and their byte binding. MakeParam
 * fills a spec, and Field picks the byte codec field for a spec's kind. BuildParamGrid creates
 * each spec's control, under the spec's name, with a caption label in a grid. BindingRows turns
 * the same specs into binder rows that find those controls by name. ShowInitialItems sets each
 * list's starting item, and runs after the binder's InitLists has filled the table lists.
 */
#include "editor/ParamControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "ui/CaptionLabel.h"
#include "ui/CompactComboBox.h"
#include "ui/MeasuredSpinBox.h"

namespace tolvar_editor {

using tolvar_model::ByteField;

ParamSpec MakeParam(std::string name, std::string caption, ParamKind kind, int offset, int min,
                    int max) {
    ParamSpec spec;
    spec.name = std::move(name);
    spec.caption = std::move(caption);
    spec.kind = kind;
    spec.offset = offset;
    spec.min = min;
    spec.max = max;
    return spec;
}

// A table wins over fixed items when set, and the count is capped at 128, e.g. a 200-entry table
// offers 128 items.
int ItemCount(const ParamSpec& spec) {
    const size_t count = spec.table ? spec.table->size() : spec.items.size();
    return static_cast<int>(std::min<size_t>(count, 128));
}

ByteField TableField(int offset, const ValueNameTable& table) {
    return tolvar_model::IndexField(offset, static_cast<int>(std::min<size_t>(table.size(), 128)));
}

// SignedNumber is stored as value+64, and a radio group stores the chosen item among ItemCount
// items.
ByteField Field(const ParamSpec& spec) {
    switch (spec.kind) {
        case ParamKind::Number:
            return tolvar_model::ValueField(spec.offset, spec.min, spec.max);
        case ParamKind::SignedNumber:
            return tolvar_model::Plus64Field(spec.offset, spec.min, spec.max);
        case ParamKind::List:
            return tolvar_model::IndexField(spec.offset, ItemCount(spec));
        case ParamKind::Check:
            return tolvar_model::FlagField(spec.offset);
        case ParamKind::Radio:
            return tolvar_model::RadioField(spec.offset, ItemCount(spec));
    }
    // Reached only by a kind value outside the enum's cases; it gives a plain 0 to 127 value
    // field.
    return tolvar_model::ValueField(spec.offset, 0, 127);
}

// Spin boxes get a fixed width of 40; lists show 20 items per popup and are sized for 6
// characters.
void MakeCompact(QWidget* control) {
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setFixedWidth(40);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setMaxVisibleItems(20);
        // A compact list has this size already; Qt's policy would build the popup now.
        if (!dynamic_cast<tolvar_ui::CompactComboBox*>(combo))
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
}

QGridLayout* BuildParamGrid(QWidget* parent, const std::vector<ParamSpec>& specs,
                            int rowsPerColumn) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (size_t i = 0; i < specs.size(); ++i) {
        const ParamSpec& spec = specs[i];
        // Specs fill a column of rowsPerColumn rows before the next, and each column takes two
        // grid columns, e.g. with 8 rows spec 10 lands on row 2, label in column 2, control in
        // column 3.
        const int row = static_cast<int>(i) % rowsPerColumn;
        const int column = static_cast<int>(i) / rowsPerColumn * 2;
        const QString name = QString::fromStdString(spec.name);
        const QString caption = QString::fromStdString(spec.caption);
        QWidget* control = nullptr;
        switch (spec.kind) {
            case ParamKind::Number:
            case ParamKind::SignedNumber: {
                auto* spin = new tolvar_ui::MeasuredSpinBox(parent);
                spin->setRange(spec.min, spec.max);
                // Starts at 0 clamped into the range, e.g. 1 for a range of 1 to 16.
                spin->setValue(std::clamp(0, spec.min, spec.max));
                control = spin;
                break;
            }
            case ParamKind::List: {
                auto* combo = new tolvar_ui::CompactComboBox(parent);
                for (const std::string& item : spec.items)
                    combo->addItem(QString::fromStdString(item));
                // Shows no item until ShowInitialItems or a refresh picks one.
                combo->setCurrentIndex(-1);
                control = combo;
                break;
            }
            case ParamKind::Check:
                control = new QCheckBox(caption, parent);
                break;
            case ParamKind::Radio: {
                // A caption beside a row of items, so the group fits one grid row.
                auto* group = new QWidget(parent);
                auto* box = new QHBoxLayout(group);
                box->setContentsMargins(0, 0, 0, 0);
                box->setSpacing(4);
                for (const std::string& item : spec.items)
                    box->addWidget(new QRadioButton(QString::fromStdString(item), group));
                control = group;
                break;
            }
        }
        control->setObjectName(name);
        MakeCompact(control);
        // A check box carries its own caption, so it spans both columns and gets no label.
        if (spec.kind == ParamKind::Check) {
            grid->addWidget(control, row, column, 1, 2);
            continue;
        }
        auto* label = new tolvar_ui::CaptionLabel(caption, parent);
        // The default label name drops the control name's first two characters, e.g. "cbRate"
        // gives "lblRate".
        label->setObjectName(spec.labelName.empty() ? QStringLiteral("lbl") + name.mid(2)
                                                    : QString::fromStdString(spec.labelName));
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
    }
    // The stretch column after the last column and the stretch row below the last row keep the
    // pairs packed at the top left.
    grid->setColumnStretch(grid->columnCount(), 1);
    grid->setRowStretch(rowsPerColumn, 1);
    return grid;
}

// Rows follow the specs' order and point into the specs' names; a row carries the spec's table,
// which lets the binder fill table lists.
std::vector<tolvar_ui::BoundControl> BindingRows(const std::vector<ParamSpec>& specs) {
    std::vector<tolvar_ui::BoundControl> rows;
    rows.reserve(specs.size());
    for (const ParamSpec& spec : specs)
        rows.push_back({spec.name.c_str(), Field(spec), spec.table, {}, {}});
    return rows;
}

// Only lists are set; an initial of -1 leaves a list showing no item.
void ShowInitialItems(const tolvar_ui::ByteBinder& binder, const std::vector<ParamSpec>& specs) {
    for (const ParamSpec& spec : specs)
        if (spec.kind == ParamKind::List)
            tolvar_ui::ShowPosition(binder.Control(spec.name.c_str()), spec.initial);
}

}  // namespace tolvar_editor
