/*
 * Reorders a bank of sounds, multis or drum maps to a given permutation, then rewrites the
 * references that multis and drum maps hold to moved programs. It also builds the message texts
 * for references and failed pastes. IsBankPermutation guards every Apply function, SortingMap
 * turns the order into old-to-new locations, and RewriteBank moves the programs themselves.
 */
#include "model/Librarian.h"

#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"

namespace tolvar_model {

namespace {

// Copies first, since the rows point into the very bank that is rewritten.
template <class Program>
void RewriteBank(const std::vector<int>& order, Program* bank) {
    std::vector<Program> copies;
    copies.reserve(order.size());
    // Row r takes the program that stood at number order[r]. With order {2, 0, 1, ...}, the old
    // third program becomes the first.
    for (int number : order) copies.push_back(bank[number]);
    for (size_t r = 0; r < copies.size(); ++r) bank[r] = copies[r];
}

}  // namespace

bool IsBankPermutation(const std::vector<int>& order, int bankSize) {
    // The size check, together with the range and duplicate checks, means every number from 0 to
    // bankSize-1 appears exactly once.
    if (static_cast<int>(order.size()) != bankSize) return false;
    std::vector<bool> seen(static_cast<size_t>(bankSize), false);
    for (int number : order) {
        if (number < 0 || number >= bankSize || seen[static_cast<size_t>(number)]) return false;
        seen[static_cast<size_t>(number)] = true;
    }
    return true;
}

LocationMap SortingMap(const std::vector<int>& order, int bankCode) {
    LocationMap map;
    for (size_t r = 0; r < order.size(); ++r)
        map[bankCode * 100 + order[r]] = bankCode * 100 + static_cast<int>(r);
    return map;
}

bool ApplySoundSorting(const std::vector<int>& order, int bank, RavadEMulti& editMulti,
                       RavadEDrums& editDrums) {
    // Sound banks 0 to 3 may be sorted. Bank 3 is reordered, but the check below returns before
    // any reference to it is remapped.
    if (bank < 0 || bank > 3 || !IsBankPermutation(order, 100)) return false;
    RewriteBank(order, Sounds + bank * 100);
    if (bank > 2) return true;
    const LocationMap map = SortingMap(order, bank);
    // Both the stored programs and the ones being edited are remapped, so none keeps the old
    // numbers.
    for (int m = 0; m < MultiCount; ++m) Multis[m].RemapSounds(map);
    editMulti.RemapSounds(map);
    for (int d = 0; d < DrumMapCount; ++d) DrumMaps[d].RemapSounds(map);
    editDrums.RemapSounds(map);
    return true;
}

bool ApplyMultiSorting(const std::vector<int>& order, int bank) {
    if (bank < 0 || bank > 1 || !IsBankPermutation(order, 100)) return false;
    RewriteBank(order, Multis + bank * 100);
    return true;
}

bool ApplyDrumSorting(const std::vector<int>& order, int bank, RavadEMulti& editMulti) {
    if (bank < 0 || bank > 1 || !IsBankPermutation(order, 20)) return false;
    RewriteBank(order, DrumMaps + bank * 20);
    // Only drum bank 0 is remapped in the multis; bank 1 is reordered on its own.
    if (bank != 0) return true;
    const LocationMap map = SortingMap(order, BankCode::BankDrums);
    for (int m = 0; m < MultiCount; ++m) Multis[m].RemapDrums(map);
    editMulti.RemapDrums(map);
    return true;
}

std::string SoundReferencesText(const std::string& label, int number, int bankCode) {
    const auto n = static_cast<unsigned char>(number);
    std::string entries;
    for (int m = 0; m < MultiCount; ++m) {
        // Multis still equal to the template multi are not listed.
        if (Multis[m] == *InitMulti || !Multis[m].UsesSound(n, bankCode)) continue;
        entries += "Multi " + TableText(MultiSlotNames, m) + ": " + Multis[m].GetName() + "\n";
    }
    // A blank line follows the multi entries, before any drum map entries.
    if (!entries.empty()) entries += "\n";
    for (int d = 0; d < DrumMapCount; ++d) {
        if (DrumMaps[d] == *InitDrums || !DrumMaps[d].UsesSound(n, bankCode)) continue;
        entries += "DrumSet: " + TableText(DrumSlotNames, d) + ": " + DrumMaps[d].GetName() + "\n";
    }
    if (entries.empty()) return "There are no programs that are using the sound " + label;
    return "The following Multis or Drumsets that are using the sound " + label + ":\n" + entries;
}

std::string DrumMapReferencesText(const std::string& label, int number, int bank) {
    const auto n = static_cast<unsigned char>(number);
    std::string entries;
    // Only drum bank 0 is searched; for any other bank, the text reports that no program uses it.
    if (bank == 0) {
        for (int m = 0; m < MultiCount; ++m) {
            if (Multis[m] == *InitMulti || !Multis[m].UsesSound(n, BankCode::BankDrums)) continue;
            entries += TableText(MultiSlotNames, m) + ": " + Multis[m].GetName() + "\n";
        }
    }
    if (!entries.empty()) entries += "\n";
    if (entries.empty()) return "There are no programs that are using the sound " + label;
    return "The following Multis are using the sound " + label + ":\n" + entries;
}

std::string NotPastedText(int count, bool leftInBuffer) {
    // A count of one gets singular wording, and any other count gets plural wording.
    const bool one = count == 1;
    std::string text = one ? "There is 1 program that was not copy-pasted because it did not fit "
                             "into the memory bank."
                           : "There are " + std::to_string(count) +
                                 " programs that were not copy-pasted because they did not fit "
                                 "into the memory bank.";
    if (leftInBuffer)
        text += one ? "\nIt is still in memory, so you can paste it into a different location/bank"
                    : "\nThey are still in memory, so you can paste them into a different "
                      "location/bank";
    return text;
}

}  // namespace tolvar_model
