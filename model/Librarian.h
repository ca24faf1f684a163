#pragma once
// Librarian operations on the memory image that need no window: making a reordered program
// list real ("Update sorting") and the texts of the reference search.

#include <string>
#include <vector>

#include "model/RavadEElement.h"

namespace tolvar_model {

// True when order holds each of 0 .. bankSize-1 exactly once.
bool IsBankPermutation(const std::vector<int>& order, int bankSize);

// old location -> new location for a bank whose row r now shows the program of number
// order[r]; location = bankCode * 100 + number.
LocationMap SortingMap(const std::vector<int>& order, int bankCode);

// Each rewrites the shown bank so that row r's program becomes number r. order[r] is the
// bank-relative number of the program in row r. Nothing changes, and the result is false,
// unless order is exactly the bank's programs, each once.
// Sounds: banks A-C also remap the references of every multi and drum map and of the two edit
// buffers; bank t (3) has no references.
bool ApplySoundSorting(const std::vector<int>& order, int bank, RavadEMulti& editMulti,
                       RavadEDrums& editDrums);
bool ApplyMultiSorting(const std::vector<int>& order, int bank);
// Drum maps: bank D remaps the multis' drum map references and those of editMulti.
bool ApplyDrumSorting(const std::vector<int>& order, int bank, RavadEMulti& editMulti);

// The reference search's message for sound number of bank code bankCode (0-3), shown as label.
std::string SoundReferencesText(const std::string& label, int number, int bankCode);
// The same for drum map number of the shown drum bank (0 D, 1 t); only bank D has users.
std::string DrumMapReferencesText(const std::string& label, int number, int bank);

// The warning for count programs a paste had to leave out; leftInBuffer adds the line that
// they can still be pasted elsewhere.
std::string NotPastedText(int count, bool leftInBuffer);

}  // namespace tolvar_model
