#pragma once
// Declares the element classes (model/RavadEElement.h) for headers that only name them.

namespace tolvar_model {
class RavadEElement;
class RavadESound;
class RavadEMulti;
class RavadEDrums;
}  // namespace tolvar_model

// The element classes are used throughout the program under their plain names.
using tolvar_model::RavadEDrums;
using tolvar_model::RavadEElement;
using tolvar_model::RavadEMulti;
using tolvar_model::RavadESound;
