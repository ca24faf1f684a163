#pragma once
// Checks that walk a binder's table: each plain row's control, set to each end of what it can
// show, changes exactly its own byte (or bits) on collect, with its encoding.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "model/ByteCodec.h"
#include "ui/ByteBinder.h"

namespace editor_test {

using Bytes = std::vector<unsigned char>;

// A block of in-range looking bytes that differ from each other.
inline Bytes Pattern(int size, int seed = 0) {
    Bytes b(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        b[static_cast<size_t>(i)] = static_cast<unsigned char>((i * 37 + 11 + seed * 53) & 0x7F);
    return b;
}

// The positions worth trying on a control: both ends and one inside.
inline std::vector<int> Positions(const QWidget* control, const tolvar_model::ByteField& field) {
    if (auto* list = qobject_cast<const QComboBox*>(control)) {
        const int last = std::min(list->count() - 1, field.max);
        return {0, last / 2, last};
    }
    if (auto* spin = qobject_cast<const QSpinBox*>(control))
        return {spin->minimum(), (spin->minimum() + spin->maximum()) / 2, spin->maximum()};
    if (qobject_cast<const QCheckBox*>(control)) return {0, 1};
    const int items = static_cast<int>(
        control->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).size());
    return {0, items - 1};
}

// For every plain row: after a refresh from block, setting that control alone and collecting
// writes its encoding into its byte and leaves every other byte as a plain collect leaves it.
template <class RefreshFn, class CollectFn>
void EachControlWritesItsByte(const tolvar_ui::ByteBinder& binder, const Bytes& block,
                              RefreshFn refresh, CollectFn collect) {
    for (size_t i = 0; i < binder.Rows().size(); ++i) {
        const tolvar_ui::BoundControl& row = binder.Rows()[i];
        if (row.refresh) continue;  // special cases have tests of their own
        QWidget* control = binder.Controls()[i];
        for (int position : Positions(control, row.field)) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(position));
            refresh(block.data());
            Bytes baseline = block;
            collect(baseline.data());
            // A check box is clicked, as the user would, so its click handler runs.
            auto* check = qobject_cast<QCheckBox*>(control);
            if (check && check->isChecked() != (position != 0))
                check->click();
            else
                tolvar_ui::ShowPosition(control, position);
            EXPECT_EQ(tolvar_ui::ControlPosition(control), position);
            Bytes out = block;
            collect(out.data());
            Bytes expected = baseline;
            const size_t at = static_cast<size_t>(row.field.offset);
            expected[at] = tolvar_model::EncodePosition(row.field, position, baseline[at]);
            EXPECT_EQ(out, expected);
            EXPECT_LE(out[at], 127);
            // and a refresh from the written byte shows the position again
            refresh(out.data());
            EXPECT_EQ(tolvar_ui::ControlPosition(control), position);
        }
    }
}

inline void EachControlWritesItsByte(const tolvar_ui::ByteBinder& binder, const Bytes& block) {
    EachControlWritesItsByte(
        binder, block, [&](const unsigned char* p) { binder.Refresh(p); },
        [&](unsigned char* p) { binder.Collect(p); });
}

// Controls under root against a table written out in the test: through the code's own refresh
// and collect, each expected row's control writes its byte with the row's encoding. Every plain
// row of the code's own table must be among the expected rows, so none goes unchecked.
template <class RefreshFn, class CollectFn>
void MatchesTable(QWidget* root, const tolvar_ui::ByteBinder& own,
                  std::vector<tolvar_ui::BoundControl> expected, const Bytes& block,
                  RefreshFn refresh, CollectFn collect) {
    std::set<std::string> names;
    for (const tolvar_ui::BoundControl& row : expected) names.insert(row.name);
    for (const tolvar_ui::BoundControl& row : own.Rows()) {
        if (!row.refresh) {
            EXPECT_EQ(names.count(row.name), 1u) << row.name << " not in the table";
        }
    }
    const tolvar_ui::ByteBinder table(root, std::move(expected));
    EachControlWritesItsByte(table, block, refresh, collect);
}

// The same for a frame with SetData and GetData.
template <class Frame>
void FrameMatchesTable(Frame& frame, const tolvar_ui::ByteBinder& own,
                       std::vector<tolvar_ui::BoundControl> expected, const Bytes& block) {
    MatchesTable(
        &frame, own, std::move(expected), block, [&](const unsigned char* p) { frame.SetData(p); },
        [&](unsigned char* p) { frame.GetData(p); });
}

// Offsets of the binder's plain rows.
inline std::set<int> PlainOffsets(const tolvar_ui::ByteBinder& binder) {
    std::set<int> offsets;
    for (const tolvar_ui::BoundControl& row : binder.Rows())
        if (!row.refresh) offsets.insert(row.field.offset);
    return offsets;
}

}  // namespace editor_test
