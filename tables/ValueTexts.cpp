// Display texts of the display, sound, multi and arpeggiator parameters.

#include <string>

#include "tables/Format.h"
#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

const char* const kDegree = "\u00B0";

// Entry 0 is "free" and entries 1 to 127 hold phases 0 to 126, so phase p sits at entry p + 1.
void FillLfoPhaseValues() {
    LfoPhaseValues.clear();
    LfoPhaseValues.reserve(128);
    LfoPhaseValues.push_back("free");
    // Single precision, and p * 360 is divided by 126 rather than multiplied by 360 / 126,
    // so that multiples of 7 land on whole degrees.
    for (int p = 0; p <= 126; ++p) {
        const float degrees = static_cast<float>(p) * 360.0f / 126.0f;
        // The cast truncates: p = 1 gives 2.857 and shows "2°", while p = 7 gives exactly 20 and
        // shows "20°".
        LfoPhaseValues.push_back(FormatInt(static_cast<int>(degrees)) + kDegree);
    }
    // The upper half reads one degree more at every seventh phase from 64 on.
    for (int j = 0; j <= 8; ++j) {
        const int p = 64 + 7 * j;
        const float degrees = static_cast<float>(p) * 360.0f / 126.0f + 1.0f;
        // This corrects phases 64, 71, ..., 120; e.g. p = 64 gives 182.857 + 1, so entry 65 reads
        // "183°" instead of "182°".
        LfoPhaseValues[static_cast<std::size_t>(p) + 1] =
            FormatInt(static_cast<int>(degrees)) + kDegree;
    }
}

// Three runs: prefix and 64..1 counting down, the centre text, prefix and 0..63 counting up.
void FillSidedValues(ValueNameTable& table, const std::string& left, const char* centre,
                     const std::string& right) {
    table.clear();
    table.reserve(128);
    // For PanValues, entries 0 to 63 read "L64" down to "L01", entry 64 reads "C", and entries 65
    // to 127 read "R00" to "R63"; width 2 pads the single digits.
    for (int v = 64; v >= 1; --v) table.push_back(left + FormatInt(v, 2));
    table.push_back(centre);
    for (int v = 0; v <= 63; ++v) table.push_back(right + FormatInt(v, 2));
}

void FillPercentValues() {
    PercentValues.clear();
    PercentValues.reserve(128);
    // Integer division truncates: i = 0 gives "-200%", 64 gives "0%", and 127 gives 50800 / 128 =
    // 396, which shows as "196%".
    for (int i = 0; i <= 127; ++i) PercentValues.push_back(FormatInt(i * 400 / 128 - 200) + "%");
}

void FillArpClockValues() {
    ArpClockValues.clear();
    ArpClockValues.reserve(128);
    for (int i = 0; i <= 127; ++i) ArpClockValues.push_back(FormatInt(i + 3) + "/192");
}

void FillArpLengthValues() {
    ArpLengthValues.clear();
    ArpLengthValues.reserve(128);
    for (int i = 0; i <= 126; ++i) ArpLengthValues.push_back(FormatInt(i + 1) + "/192");
    // Entries 0 to 126 read "1/192" to "127/192", and entry 127 reads "Legato".
    ArpLengthValues.push_back("Legato");
}

void FillTempoValues() {
    TempoValues.clear();
    TempoValues.reserve(128);
    // 25 + 75 + 28 = 128 entries: 40 to 88 in steps of 2, 90 to 164 in steps of 1, then 165 to 300
    // in steps of 5.
    for (int i = 0; i <= 24; ++i) TempoValues.push_back(FormatInt(40 + 2 * i));
    for (int i = 0; i <= 74; ++i) TempoValues.push_back(FormatInt(90 + i));
    for (int i = 0; i <= 27; ++i) TempoValues.push_back(FormatInt(165 + 5 * i));
}

void FillFeedbackValues() {
    FeedbackValues.clear();
    FeedbackValues.reserve(128);
    for (int i = 0; i <= 127; ++i) {
        // i = 127 gives 99.21875 and "99.2%"; i = 64 gives "50.0%".
        const double x = i / 1.28;
        FeedbackValues.push_back(FormatFixed(x, 1) + "%");
    }
}

void FillDelayClockValues() {
    static const char* const kDivisions[] = {"1/128", "1/64", "1/32", "1/16", "1/8",
                                             "1/4",   "2/4",  "3/4",  "4/4",  "8/4"};
    DelayClockValues.clear();
    DelayClockValues.reserve(30);
    // Each division takes three consecutive entries, plain, then "T", then "."; e.g. entry 10 is
    // "1/16T".
    for (const char* division : kDivisions) {
        const std::string plain = division;
        DelayClockValues.push_back(plain);
        DelayClockValues.push_back(plain + "T");
        DelayClockValues.push_back(plain + ".");
    }
}

}  // namespace

void FillDisplayTimeValues() {
    DisplayTimeValues.clear();
    // 127 entries: a stored 127 has no text.
    for (int i = 0; i <= 126; ++i) {
        // i = 0 gives 0.0613 and "0.1s"; i = 126 gives 15.516 and "15.5s".
        const double t = (i + 0.5) * 0.1 * 157 / 128;
        DisplayTimeValues.push_back(FormatFixed(t, 1) + "s");
    }
}

void FillSoundValueTexts() {
    FillLfoPhaseValues();
    FillSidedValues(PanValues, "L", "C", "R");
    FillSidedValues(FilterBalanceValues, "F1 ", "mid", "F2 ");
    FillPercentValues();
    FillArpClockValues();
    FillArpLengthValues();
    FillTempoValues();
    FillFeedbackValues();
    FillDelayClockValues();
}
