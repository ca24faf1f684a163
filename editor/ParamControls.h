#pragma once
// Controls that the main window's pages build in code from a table of parameters (effect
// type pages, arpeggiator settings, the sound page's own controls). The same table gives
// the controls, their captions and their byte binding, so a control and its byte cannot
// drift apart.

#include <string>
#include <vector>

#include "model/ByteCodec.h"
#include "tables/Globals.h"
#include "ui/ByteBinder.h"

class QGridLayout;
class QWidget;

namespace tolvar_editor {

enum class ParamKind {
    Number,        // QSpinBox, value
    SignedNumber,  // QSpinBox, value+64
    List,          // QComboBox, index (table items, else fixed items)
    Check,         // QCheckBox, flag; the caption is the box's own text
    Radio,         // a QWidget holding QRadioButtons, radio
};

struct ParamSpec {
    std::string name;  // the control's object name
    std::string caption;
    ParamKind kind = ParamKind::Number;
    int offset = 0;  // byte offset in the block the binder works on
    int min = 0;
    int max = 127;
    const ValueNameTable* table = nullptr;  // list items (128 at most are offered)
    std::vector<std::string> items;         // fixed list or radio items
    int initial = -1;                       // list item shown once filled (-1: none)
    std::string labelName;                  // caption label's name; empty: "lbl" + name[2..]
};

ParamSpec MakeParam(std::string name, std::string caption, ParamKind kind, int offset, int min = 0,
                    int max = 127);

// Items a list or radio group offers; 128 at most, since an item is stored in a byte.
int ItemCount(const ParamSpec& spec);
tolvar_model::ByteField Field(const ParamSpec& spec);

// A list field over a value-name table's items (128 at most).
tolvar_model::ByteField TableField(int offset, const ValueNameTable& table);

// Creates the controls (with their caption labels) on parent in a grid of caption and
// control pairs, rowsPerColumn pairs to a column. Lists get their fixed items; table lists
// are filled by the binder's InitLists.
QGridLayout* BuildParamGrid(QWidget* parent, const std::vector<ParamSpec>& specs,
                            int rowsPerColumn);

// Binder rows for the specs; the rows point into the specs' names, which must outlive them.
std::vector<tolvar_ui::BoundControl> BindingRows(const std::vector<ParamSpec>& specs);

// After the binder's InitLists: the lists show their initial item (or none).
void ShowInitialItems(const tolvar_ui::ByteBinder& binder, const std::vector<ParamSpec>& specs);

// Makes numbers and lists compact enough for the dense editor pages.
void MakeCompact(QWidget* control);

}  // namespace tolvar_editor
