#pragma once
// The program's version, defined once in the build (the project VERSION in CMakeLists.txt).

#include <QString>
#include <cstdint>

namespace tolvar_ui {

// Sets major, minor, release and build and returns 0. A negative result would mean the
// version could not be read, with the out-parameters untouched; the build always supplies it.
int GetProgramVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build);

// "Version: %d.%d.%d.%d" with the four numbers, or "Version:" when they can't be read.
QString VersionText();

}  // namespace tolvar_ui

using tolvar_ui::GetProgramVersion;
