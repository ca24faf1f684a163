#pragma once
// Lists that offer the same table texts share one read-only model of them, built once, instead
// of each holding its own copy: the pages hold hundreds of lists over a few tables of up to
// 128 texts. Each list keeps its own selection.

#include "tables/Globals.h"

class QAbstractItemModel;
class QComboBox;

namespace tolvar_ui {

// The first count texts of the table (UTF-8) as a model that refuses every change. The same
// texts of the same table give the same model; changed texts give a new one, so a list keeps
// the texts it was filled with.
QAbstractItemModel* SharedTableModel(const ValueNameTable& table, int count);

// Makes the list offer the first count texts of the table through their shared model, with
// nothing selected, silently. An editable list gets its own copy instead, since typing into it
// may add items.
void ShowTableItems(QComboBox* list, const ValueNameTable& table, int count);

}  // namespace tolvar_ui
