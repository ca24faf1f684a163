/*
 * Builds the arpeggiator block's controls from a table of parameter specs and ties them to the
 * block's bytes through a byte binder. Params gives each field an object name, caption, ArpBlock
 * offset and either item texts, a value table or a number range. The drum variant differs only in
 * the name suffix, the octave range and the sort texts. The constructor lays the specs out in a
 * grid, makes the binder from them, fills its lists and then selects the initial items, in that
 * order. Of finds the editor again as the group's direct child.
 */
#include "editor/ArpBlockEditor.h"

#include <QWidget>

#include "model/DataLayouts.h"

namespace tolvar_editor {

namespace {
using K = ParamKind;

// A list spec whose item texts are given here rather than taken from a value table.
ParamSpec List(const std::string& name, const char* caption, int offset,
               std::vector<std::string> items) {
    ParamSpec s = MakeParam(name, caption, K::List, offset);
    s.items = std::move(items);
    return s;
}
// A list spec whose items come from a value-name table; initial is kept in the spec and used when
// the initial items are shown.
ParamSpec TableList(const std::string& name, const char* caption, int offset,
                    const ValueNameTable* table, int initial) {
    ParamSpec s = MakeParam(name, caption, K::List, offset);
    s.table = table;
    s.initial = initial;
    return s;
}
ParamSpec Number(const std::string& name, const char* caption, int offset, int min, int max) {
    return MakeParam(name, caption, K::Number, offset, min, max);
}
ParamSpec Check(const std::string& name, const char* caption, int offset) {
    return MakeParam(name, caption, K::Check, offset);
}
}  // namespace

std::vector<ParamSpec> ArpBlockEditor::Params(bool drums) {
    // Every object name below gets this suffix, e.g. cbArpModeD in the drum editor and cbArpMode
    // in a sound's.
    const std::string d = drums ? "D" : "";
    std::vector<std::string> sort =
        drums ? std::vector<std::string>{"As played", "Reversed",  "NumLo/Hi",
                                         "NumHi/Lo",  "VeloLo/Hi", "VeloHi/Lo"}
              : std::vector<std::string>{"As played", "Reversed",  "NumLo>Hi",
                                         "NumHi>Lo",  "VeloLo>Hi", "VeloHi>Lo"};
    std::vector<std::string> pattern{"Off", "User"};
    // The pattern items are Off, User, then ROM1 to ROM15, 17 in all, so item 2 is ROM1.
    for (int i = 1; i <= 15; ++i) pattern.push_back("ROM" + std::to_string(i));
    return {
        List("cbArpMode" + d, "Mode", ArpBlock::Mode, {"Off", "On ", "1 Shot", "Hold"}),
        List("cbArpPattern" + d, "Pattern", ArpBlock::Pattern, pattern),
        Number("udArpMaxNotes" + d, "Max notes", ArpBlock::MaxNotes, 1, 16),
        TableList("cbArpClock" + d, "Clock", ArpBlock::Clock, &ArpClockValues, 0),
        TableList("cbArpLength" + d, "Length", ArpBlock::Length, &ArpLengthValues, 0),
        Number("udArpOctaves" + d, "Octaves", ArpBlock::Octaves, drums ? 0 : 1, drums ? 127 : 10),
        List("cbArpDirection" + d, "Dest", ArpBlock::Direction,
             {"Up", "Down", "Alt Ap", "Alt Down"}),
        List("cbArpSort" + d, "Sort", ArpBlock::Sort, sort),
        List("cbArpVeloMode" + d, "Vel mode", ArpBlock::VeloMode,
             {"Each note", "First note", "Last note"}),
        Number("udArpTFactor" + d, "T. Factor", ArpBlock::TFactor, 0, 127),
        Number("udArpPatternLen" + d, "Pattern len", ArpBlock::PatternLen, 0, 127),
        TableList("cbArpTempo" + d, "Tempo", ArpBlock::Tempo, &TempoValues, -1),
        Check("cbArpSameNoteOverlap" + d, "Same note overlap", ArpBlock::SameNoteOverlap),
        Check("cbArpPatternReset" + d, "Pattern reset", ArpBlock::PatternReset),
    };
}

// specs is filled by Params before the body runs, because the grid, the binder rows and the
// initial items are all derived from it.
ArpBlockEditor::ArpBlockEditor(QWidget* group, bool drums) : QObject(group), specs(Params(drums)) {
    setObjectName(QStringLiteral("ArpBlockEditor"));
    BuildParamGrid(group, specs, 4);
    binder = tolvar_ui::ByteBinder(group, BindingRows(specs));
    binder.InitLists();
    // This runs after InitLists so that the lists it selects in already hold their items.
    ShowInitialItems(binder, specs);
}

ArpBlockEditor* ArpBlockEditor::Of(QWidget* group) {
    // Only direct children are searched, so an editor built into a nested group is not found from
    // an outer one; a null group gives null.
    return group ? group->findChild<ArpBlockEditor*>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

}  // namespace tolvar_editor
