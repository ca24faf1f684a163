#pragma once
// Binder rows and small helpers shared by the multi and drum map pages, the global group and
// their frames: the special encodings as named rows, so every table stays one line per control.

#include <QString>
#include <string>

#include "model/ProgramRefCodec.h"
#include "ui/ByteBinder.h"

class QComboBox;
class QWidget;
class QSpinBox;

namespace tolvar_ui {
class ElidingComboBox;
}

namespace tolvar_editor {

class ProgramNamesModel;

// A program list over a bank byte and a number byte (see tolvar_model::ProgramRefPosition). A
// list showing nothing keeps both bytes.
tolvar_ui::BoundControl ProgramRefRow(const char* name, int bankOffset, int numberOffset,
                                      bool keepBank3);
// The common case: the number byte right after the bank byte.
inline tolvar_ui::BoundControl ProgramRefRow(const char* name, int bankOffset, bool keepBank3) {
    return ProgramRefRow(name, bankOffset, bankOffset + 1, keepBank3);
}

// An up-down showing byte + shift within its range.
tolvar_ui::BoundControl ShiftedNumberRow(const char* name, int offset,
                                         tolvar_model::ShiftedNumber number);
// The mix-in level's up-down.
tolvar_ui::BoundControl MixLevelRow(const char* name, int offset);

// Makes the list show the shared program items and selects index (-1: none), silently.
void ShareProgramList(tolvar_ui::ElidingComboBox* list, ProgramNamesModel* model, int index);

// Moves the page's controls onto an area of it that scrolls where the page is smaller than
// they need; the area (named name + "Area", its scroll area name + "Scroll") is returned for
// their layout.
QWidget* MoveOntoScrolledArea(QWidget* page, const QString& name);

// Gives an up-down's own edit field the name of the edit field that goes with it.
void NameSpinEdit(QSpinBox* spin, const char* editName);

// A name or category as typed: printable ASCII kept, anything else becomes "?".
std::string ProgramText(const QString& text);

}  // namespace tolvar_editor
