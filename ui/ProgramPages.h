#pragma once
// The editor pages of the main window's page control, in order; also the program type a range
// transfer moves. The same numbers as the element types (RavadEElement::TypeSound, ...).

inline constexpr int PageSounds = 0;
inline constexpr int PageMultis = 1;
inline constexpr int PageDrums = 2;
