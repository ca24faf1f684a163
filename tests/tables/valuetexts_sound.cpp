// Display, sound, multi and arpeggiator value texts: every entry of every table, the
// irregular entries and the rounding edges one by one.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tables/Globals.h"
#include "tables/TableFills.h"
#include "tests/tables/ValueTextChecks.h"

namespace {

using namespace value_text_checks;

// Worked out apart from the program (exact decimal arithmetic on the binary values).
// clang-format off
const std::vector<std::string> kExpectedDisplayTimeValues = {
    "0.1s", "0.2s", "0.3s", "0.4s", "0.6s", "0.7s", "0.8s", "0.9s",  // 0
    "1.0s", "1.2s", "1.3s", "1.4s", "1.5s", "1.7s", "1.8s", "1.9s",  // 8
    "2.0s", "2.1s", "2.3s", "2.4s", "2.5s", "2.6s", "2.8s", "2.9s",  // 16
    "3.0s", "3.1s", "3.3s", "3.4s", "3.5s", "3.6s", "3.7s", "3.9s",  // 24
    "4.0s", "4.1s", "4.2s", "4.4s", "4.5s", "4.6s", "4.7s", "4.8s",  // 32
    "5.0s", "5.1s", "5.2s", "5.3s", "5.5s", "5.6s", "5.7s", "5.8s",  // 40
    "5.9s", "6.1s", "6.2s", "6.3s", "6.4s", "6.6s", "6.7s", "6.8s",  // 48
    "6.9s", "7.1s", "7.2s", "7.3s", "7.4s", "7.5s", "7.7s", "7.8s",  // 56
    "7.9s", "8.0s", "8.2s", "8.3s", "8.4s", "8.5s", "8.6s", "8.8s",  // 64
    "8.9s", "9.0s", "9.1s", "9.3s", "9.4s", "9.5s", "9.6s", "9.8s",  // 72
    "9.9s", "10.0s", "10.1s", "10.2s", "10.4s", "10.5s", "10.6s", "10.7s",  // 80
    "10.9s", "11.0s", "11.1s", "11.2s", "11.3s", "11.5s", "11.6s", "11.7s",  // 88
    "11.8s", "12.0s", "12.1s", "12.2s", "12.3s", "12.4s", "12.6s", "12.7s",  // 96
    "12.8s", "12.9s", "13.1s", "13.2s", "13.3s", "13.4s", "13.6s", "13.7s",  // 104
    "13.8s", "13.9s", "14.0s", "14.2s", "14.3s", "14.4s", "14.5s", "14.7s",  // 112
    "14.8s", "14.9s", "15.0s", "15.1s", "15.3s", "15.4s", "15.5s",  // 120
};

// Index 0 is "free". Indexes 1 to 127 span 0° to 360° in steps of 360/126, so every seventh step
// lands exactly on a multiple of 20°, e.g. index 8 gives 7 * 360 / 126 = 20. Most other entries
// show the whole part, as in 162° for 57 steps (162.86). From index 65 onward, some entries with
// the same fraction come out one higher, such as 183° and 203°.
const std::vector<std::string> kExpectedLfoPhaseValues = {
    "free", "0\u00B0", "2\u00B0", "5\u00B0", "8\u00B0", "11\u00B0", "14\u00B0", "17\u00B0",  // 0
    "20\u00B0", "22\u00B0", "25\u00B0", "28\u00B0", "31\u00B0", "34\u00B0", "37\u00B0", "40\u00B0",  // 8
    "42\u00B0", "45\u00B0", "48\u00B0", "51\u00B0", "54\u00B0", "57\u00B0", "60\u00B0", "62\u00B0",  // 16
    "65\u00B0", "68\u00B0", "71\u00B0", "74\u00B0", "77\u00B0", "80\u00B0", "82\u00B0", "85\u00B0",  // 24
    "88\u00B0", "91\u00B0", "94\u00B0", "97\u00B0", "100\u00B0", "102\u00B0", "105\u00B0", "108\u00B0",  // 32
    "111\u00B0", "114\u00B0", "117\u00B0", "120\u00B0", "122\u00B0", "125\u00B0", "128\u00B0", "131\u00B0",  // 40
    "134\u00B0", "137\u00B0", "140\u00B0", "142\u00B0", "145\u00B0", "148\u00B0", "151\u00B0", "154\u00B0",  // 48
    "157\u00B0", "160\u00B0", "162\u00B0", "165\u00B0", "168\u00B0", "171\u00B0", "174\u00B0", "177\u00B0",  // 56
    "180\u00B0", "183\u00B0", "185\u00B0", "188\u00B0", "191\u00B0", "194\u00B0", "197\u00B0", "200\u00B0",  // 64
    "203\u00B0", "205\u00B0", "208\u00B0", "211\u00B0", "214\u00B0", "217\u00B0", "220\u00B0", "223\u00B0",  // 72
    "225\u00B0", "228\u00B0", "231\u00B0", "234\u00B0", "237\u00B0", "240\u00B0", "243\u00B0", "245\u00B0",  // 80
    "248\u00B0", "251\u00B0", "254\u00B0", "257\u00B0", "260\u00B0", "263\u00B0", "265\u00B0", "268\u00B0",  // 88
    "271\u00B0", "274\u00B0", "277\u00B0", "280\u00B0", "283\u00B0", "285\u00B0", "288\u00B0", "291\u00B0",  // 96
    "294\u00B0", "297\u00B0", "300\u00B0", "303\u00B0", "305\u00B0", "308\u00B0", "311\u00B0", "314\u00B0",  // 104
    "317\u00B0", "320\u00B0", "323\u00B0", "325\u00B0", "328\u00B0", "331\u00B0", "334\u00B0", "337\u00B0",  // 112
    "340\u00B0", "343\u00B0", "345\u00B0", "348\u00B0", "351\u00B0", "354\u00B0", "357\u00B0", "360\u00B0",  // 120
};

// Entry i is i/128 of 100%, shown with one decimal. Eighths of a percent such as 6.25 (i = 8) are
// exact binary ties and go to the even digit ("6.2%"). Non-ties round normally: i = 3 is 2.34375,
// which gives "2.3%".
const std::vector<std::string> kExpectedFeedbackValues = {
    "0.0%", "0.8%", "1.6%", "2.3%", "3.1%", "3.9%", "4.7%", "5.5%",  // 0
    "6.2%", "7.0%", "7.8%", "8.6%", "9.4%", "10.2%", "10.9%", "11.7%",  // 8
    "12.5%", "13.3%", "14.1%", "14.8%", "15.6%", "16.4%", "17.2%", "18.0%",  // 16
    "18.8%", "19.5%", "20.3%", "21.1%", "21.9%", "22.7%", "23.4%", "24.2%",  // 24
    "25.0%", "25.8%", "26.6%", "27.3%", "28.1%", "28.9%", "29.7%", "30.5%",  // 32
    "31.2%", "32.0%", "32.8%", "33.6%", "34.4%", "35.2%", "35.9%", "36.7%",  // 40
    "37.5%", "38.3%", "39.1%", "39.8%", "40.6%", "41.4%", "42.2%", "43.0%",  // 48
    "43.8%", "44.5%", "45.3%", "46.1%", "46.9%", "47.7%", "48.4%", "49.2%",  // 56
    "50.0%", "50.8%", "51.6%", "52.3%", "53.1%", "53.9%", "54.7%", "55.5%",  // 64
    "56.2%", "57.0%", "57.8%", "58.6%", "59.4%", "60.2%", "60.9%", "61.7%",  // 72
    "62.5%", "63.3%", "64.1%", "64.8%", "65.6%", "66.4%", "67.2%", "68.0%",  // 80
    "68.8%", "69.5%", "70.3%", "71.1%", "71.9%", "72.7%", "73.4%", "74.2%",  // 88
    "75.0%", "75.8%", "76.6%", "77.3%", "78.1%", "78.9%", "79.7%", "80.5%",  // 96
    "81.2%", "82.0%", "82.8%", "83.6%", "84.4%", "85.2%", "85.9%", "86.7%",  // 104
    "87.5%", "88.3%", "89.1%", "89.8%", "90.6%", "91.4%", "92.2%", "93.0%",  // 112
    "93.8%", "94.5%", "95.3%", "96.1%", "96.9%", "97.7%", "98.4%", "99.2%",  // 120
};

// clang-format on

std::vector<std::string> Sided(const std::string& left, const std::string& centre,
                               const std::string& right) {
    // Builds 129 texts: indexes 0 to 63 count the left side down from 64 to 1, index 64 is the
    // centre text, and indexes 65 to 128 count the right side up from 0 to 63.
    std::vector<std::string> texts;
    // Numbers below 10 get a leading zero, so index 55 (v = 9) reads "L09" while index 54 reads
    // "L10".
    for (int v = 64; v >= 1; --v) texts.push_back(left + (v < 10 ? "0" : "") + std::to_string(v));
    texts.push_back(centre);
    for (int v = 0; v <= 63; ++v) texts.push_back(right + (v < 10 ? "0" : "") + std::to_string(v));
    return texts;
}

std::vector<std::string> ExpectedPercent() {
    std::vector<std::string> texts;
    // Integer division truncates before 200 is subtracted. i = 1 gives 25/8 = 3, so -197%; i = 63
    // gives 196, so -4%; i = 64 gives 0%; i = 127 gives 396, so 196%. Because of this, 200% itself
    // is never reached.
    for (int i = 0; i < 128; ++i) texts.push_back(std::to_string(25 * i / 8 - 200) + "%");
    return texts;
}

std::vector<std::string> ExpectedArpClock() {
    std::vector<std::string> texts;
    // Index i maps to (i + 3)/192, giving 128 texts from 3/192 to 130/192.
    for (int v = 3; v <= 130; ++v) texts.push_back(std::to_string(v) + "/192");
    return texts;
}

std::vector<std::string> ExpectedArpLength() {
    std::vector<std::string> texts;
    // Index i maps to (i + 1)/192 for indexes 0 to 126, and the last index, 127, holds "Legato"
    // instead of 128/192.
    for (int v = 1; v <= 127; ++v) texts.push_back(std::to_string(v) + "/192");
    texts.push_back("Legato");
    return texts;
}

std::vector<std::string> ExpectedTempo() {
    std::vector<std::string> texts;
    // Indexes 0 to 24 hold 40 to 88 in steps of 2, so odd tempos below 90 never appear.
    for (int v = 40; v <= 88; v += 2) texts.push_back(std::to_string(v));
    // Indexes 25 to 99 hold every tempo from 90 to 164; index 55 is 120.
    for (int v = 90; v <= 164; ++v) texts.push_back(std::to_string(v));
    // Indexes 100 to 127 hold 165 to 300 in steps of 5, which brings the total to 128.
    for (int v = 165; v <= 300; v += 5) texts.push_back(std::to_string(v));
    return texts;
}

// Ten note lengths, each in three forms (plain, with "T", with a trailing dot), give exactly 30
// texts. Indexes 30 and above have no text.
const std::vector<std::string> kExpectedDelayClock = {
    "1/128", "1/128T", "1/128.", "1/64", "1/64T", "1/64.", "1/32", "1/32T", "1/32.", "1/16",
    "1/16T", "1/16.",  "1/8",    "1/8T", "1/8.",  "1/4",   "1/4T", "1/4.",  "2/4",   "2/4T",
    "2/4.",  "3/4",    "3/4T",   "3/4.", "4/4",   "4/4T",  "4/4.", "8/4",   "8/4T",  "8/4."};

// Unlike the effect tables, these lists differ in length: 127 display times, 129 pan and balance
// texts, 30 delay clocks and 128 of the rest. For that reason no common size is asserted.
std::vector<WholeTable> WholeTables() {
    return {
        {"DisplayTimeValues", &DisplayTimeValues, kExpectedDisplayTimeValues},
        {"LfoPhaseValues", &LfoPhaseValues, kExpectedLfoPhaseValues},
        {"PanValues", &PanValues, Sided("L", "C", "R")},
        {"FilterBalanceValues", &FilterBalanceValues, Sided("F1 ", "mid", "F2 ")},
        {"PercentValues", &PercentValues, ExpectedPercent()},
        {"ArpClockValues", &ArpClockValues, ExpectedArpClock()},
        {"ArpLengthValues", &ArpLengthValues, ExpectedArpLength()},
        {"TempoValues", &TempoValues, ExpectedTempo()},
        {"DelayClockValues", &DelayClockValues, kExpectedDelayClock},
        {"FeedbackValues", &FeedbackValues, kExpectedFeedbackValues},
    };
}

class SoundValueTexts : public ::testing::TestWithParam<WholeTable> {
protected:
    // Both fills run before each instance, because the tables are globals and another test may
    // have changed them.
    void SetUp() override {
        FillDisplayTimeValues();
        FillSoundValueTexts();
    }
};

// The expected list carries its own length, so a table that is too long or too short fails as well
// as one with a wrong text.
TEST_P(SoundValueTexts, EveryEntry) {
    ExpectWholeTable(GetParam());
}

INSTANTIATE_TEST_SUITE_P(AllTables, SoundValueTexts, ::testing::ValuesIn(WholeTables()),
                         WholeTableName);

// The entries where a slip of formula, precision or rounding shows first.
const Entry kIrregular[] = {
    {&DisplayTimeValues, "DisplayTimeValues", 3, "0.4s"},
    {&DisplayTimeValues, "DisplayTimeValues", 4, "0.6s"},  // 0.5 s never occurs
    {&DisplayTimeValues, "DisplayTimeValues", 8, "1.0s"},
    {&DisplayTimeValues, "DisplayTimeValues", 9, "1.2s"},
    {&DisplayTimeValues, "DisplayTimeValues", 64, "7.9s"},
    {&DisplayTimeValues, "DisplayTimeValues", 123, "15.1s"},
    {&DisplayTimeValues, "DisplayTimeValues", 124, "15.3s"},
    {&DisplayTimeValues, "DisplayTimeValues", 126, "15.5s"},
    {&LfoPhaseValues, "LfoPhaseValues", 0, "free"},
    {&LfoPhaseValues, "LfoPhaseValues", 1, "0\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 8, "20\u00B0"},  // p = 7 is exact, not 19
    {&LfoPhaseValues, "LfoPhaseValues", 9, "22\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 58, "162\u00B0"},  // p = 57: not raised below 64
    {&LfoPhaseValues, "LfoPhaseValues", 64, "180\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 65, "183\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 66, "185\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 71, "200\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 72, "203\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 73, "205\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 79, "223\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 86, "243\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 93, "263\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 100, "283\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 107, "303\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 114, "323\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 121, "343\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 122, "345\u00B0"},
    {&LfoPhaseValues, "LfoPhaseValues", 127, "360\u00B0"},
    {&PanValues, "PanValues", 0, "L64"},
    {&PanValues, "PanValues", 54, "L10"},
    {&PanValues, "PanValues", 55, "L09"},
    {&PanValues, "PanValues", 63, "L01"},
    {&PanValues, "PanValues", 64, "C"},
    {&PanValues, "PanValues", 65, "R00"},
    {&PanValues, "PanValues", 128, "R63"},
    {&FilterBalanceValues, "FilterBalanceValues", 0, "F1 64"},
    {&FilterBalanceValues, "FilterBalanceValues", 63, "F1 01"},
    {&FilterBalanceValues, "FilterBalanceValues", 64, "mid"},
    {&FilterBalanceValues, "FilterBalanceValues", 65, "F2 00"},
    {&FilterBalanceValues, "FilterBalanceValues", 128, "F2 63"},
    {&PercentValues, "PercentValues", 0, "-200%"},
    {&PercentValues, "PercentValues", 8, "-175%"},
    {&PercentValues, "PercentValues", 63, "-4%"},
    {&PercentValues, "PercentValues", 64, "0%"},
    {&PercentValues, "PercentValues", 65, "3%"},
    {&PercentValues, "PercentValues", 127, "196%"},
    {&ArpClockValues, "ArpClockValues", 0, "3/192"},
    {&ArpClockValues, "ArpClockValues", 127, "130/192"},
    {&ArpLengthValues, "ArpLengthValues", 126, "127/192"},
    {&ArpLengthValues, "ArpLengthValues", 127, "Legato"},
    {&TempoValues, "TempoValues", 0, "40"},
    {&TempoValues, "TempoValues", 24, "88"},
    {&TempoValues, "TempoValues", 25, "90"},
    {&TempoValues, "TempoValues", 55, "120"},
    {&TempoValues, "TempoValues", 64, "129"},
    {&TempoValues, "TempoValues", 99, "164"},
    {&TempoValues, "TempoValues", 100, "165"},
    {&TempoValues, "TempoValues", 101, "170"},
    {&TempoValues, "TempoValues", 127, "300"},
    {&DelayClockValues, "DelayClockValues", 0, "1/128"},
    {&DelayClockValues, "DelayClockValues", 29, "8/4."},
    // Exact ties go to the even digit.
    {&FeedbackValues, "FeedbackValues", 8, "6.2%"},
    {&FeedbackValues, "FeedbackValues", 24, "18.8%"},
    {&FeedbackValues, "FeedbackValues", 40, "31.2%"},
    {&FeedbackValues, "FeedbackValues", 56, "43.8%"},
    {&FeedbackValues, "FeedbackValues", 72, "56.2%"},
    {&FeedbackValues, "FeedbackValues", 88, "68.8%"},
    {&FeedbackValues, "FeedbackValues", 104, "81.2%"},
    {&FeedbackValues, "FeedbackValues", 120, "93.8%"},
    {&FeedbackValues, "FeedbackValues", 3, "2.3%"},
    {&FeedbackValues, "FeedbackValues", 9, "7.0%"},
    {&FeedbackValues, "FeedbackValues", 64, "50.0%"},
    {&FeedbackValues, "FeedbackValues", 127, "99.2%"},
};

// Checks each entry in kIrregular by index, so a failure names the boundary or the tie that went
// wrong rather than just reporting a mismatch in a whole list.
TEST(SoundValueTextEntries, IrregularEntriesAndRoundingEdges) {
    FillDisplayTimeValues();
    FillSoundValueTexts();
    ExpectEntries(kIrregular);
}

TEST(SoundValueTextEntries, ValuesWithoutTextAreOutsideTheTables) {
    FillDisplayTimeValues();
    FillSoundValueTexts();
    // A table ending early is how a stored value gets no text, so these sizes set where text
    // stops.
    EXPECT_EQ(DisplayTimeValues.size(), 127u);  // a stored 127 has no text
    EXPECT_EQ(DelayClockValues.size(), 30u);    // nor a delay length of 30 or more
    // Reading past the end of a table yields an empty text, not an error.
    EXPECT_EQ(TableText(DisplayTimeValues, 127), "");
    EXPECT_EQ(TableText(DelayClockValues, 30), "");
    // Index 128 is the last entry of the 129-entry pan table, so it still has a text.
    EXPECT_EQ(TableText(PanValues, 128), "R63");
}

TEST(SoundValueTextEntries, RefillingReplacesInsteadOfAppending) {
    FillDisplayTimeValues();
    FillSoundValueTexts();
    const std::vector<ValueNameTable> first = {
        DisplayTimeValues, LfoPhaseValues,  PanValues,   FilterBalanceValues, PercentValues,
        ArpClockValues,    ArpLengthValues, TempoValues, DelayClockValues,    FeedbackValues};
    // Extra trailing entries disappear only if each fill replaces a table's contents rather than
    // appending to them.
    DisplayTimeValues.push_back("stale");
    LfoPhaseValues.push_back("stale");
    // A delay clock table grown from 30 to 40 entries must also come back to its own length after
    // refilling.
    DelayClockValues.assign(40, "stale");
    FillDisplayTimeValues();
    FillSoundValueTexts();
    const std::vector<ValueNameTable> second = {
        DisplayTimeValues, LfoPhaseValues,  PanValues,   FilterBalanceValues, PercentValues,
        ArpClockValues,    ArpLengthValues, TempoValues, DelayClockValues,    FeedbackValues};
    // All ten tables must match the first fill, including the seven left untouched.
    EXPECT_EQ(first, second);
}

}  // namespace
