#pragma once
// Fills a selection list from a value-name table.

#include "tables/Globals.h"

class QComboBox;

// Replaces the list's items by the table's texts in table order and selects the item at index
// when the table has one; any other index (-1 included) leaves no item selected. The list
// emits no signal while it is filled, so handlers on user actions are not triggered.
void FillComboBox(QComboBox* combo, const ValueNameTable& table, int index);
