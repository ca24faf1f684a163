// Effect value texts: sample-and-hold rates, vocoder frequencies and offsets, reverb sizes
// and pre-delays, delay times and tap percentages; every entry, the irregular entries and the
// rounding edges one by one.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tables/Globals.h"
#include "tables/TableFills.h"
#include "tests/tables/ValueTextChecks.h"

namespace {

using namespace value_text_checks;

// Worked out apart from the program (exact decimal arithmetic on the single-precision values).
// clang-format off
const std::vector<std::string> kExpectedSampleHoldValues = {
    "44.1 KHz", "43.4 KHz", "42.7 KHz", "42.0 KHz", "41.3 KHz", "40.7 KHz", "40.0 KHz", "39.4 KHz",  // 0
    "38.7 KHz", "38.1 KHz", "37.4 KHz", "36.8 KHz", "36.2 KHz", "35.5 KHz", "34.9 KHz", "34.3 KHz",  // 8
    "33.7 KHz", "33.1 KHz", "32.5 KHz", "31.9 KHz", "31.3 KHz", "30.8 KHz", "30.2 KHz", "29.6 KHz",  // 16
    "29.1 KHz", "28.5 KHz", "28.0 KHz", "27.4 KHz", "26.9 KHz", "26.3 KHz", "25.8 KHz", "25.3 KHz",  // 24
    "24.8 KHz", "24.2 KHz", "23.7 KHz", "23.2 KHz", "22.7 KHz", "22.2 KHz", "21.8 KHz", "21.3 KHz",  // 32
    "20.8 KHz", "20.3 KHz", "19.9 KHz", "19.4 KHz", "18.9 KHz", "18.5 KHz", "18.0 KHz", "17.6 KHz",  // 40
    "17.2 KHz", "16.7 KHz", "16.3 KHz", "15.9 KHz", "15.5 KHz", "15.1 KHz", "14.7 KHz", "14.3 KHz",  // 48
    "13.9 KHz", "13.5 KHz", "13.1 KHz", "12.8 KHz", "12.4 KHz", "12.0 KHz", "11.7 KHz", "11.3 KHz",  // 56
    "11.0 KHz", "10.6 KHz", "10.3 KHz", "10.0 KHz", "9.68 KHz", "9.36 KHz", "9.05 KHz", "8.74 KHz",  // 64
    "8.44 KHz", "8.14 KHz", "7.84 KHz", "7.56 KHz", "7.27 KHz", "7.00 KHz", "6.72 KHz", "6.46 KHz",  // 72
    "6.20 KHz", "5.94 KHz", "5.69 KHz", "5.45 KHz", "5.21 KHz", "4.97 KHz", "4.74 KHz", "4.52 KHz",  // 80
    "4.30 KHz", "4.09 KHz", "3.88 KHz", "3.68 KHz", "3.48 KHz", "3.29 KHz", "3.11 KHz", "2.93 KHz",  // 88
    "2.75 KHz", "2.58 KHz", "2.42 KHz", "2.26 KHz", "2.11 KHz", "1.96 KHz", "1.81 KHz", "1.68 KHz",  // 96
    "1.55 KHz", "1.42 KHz", "1.30 KHz", "1.18 KHz", "1.07 KHz", "971.7 Hz", "872.1 Hz", "777.9 Hz",  // 104
    "689.1 Hz", "605.6 Hz", "527.6 Hz", "454.9 Hz", "387.6 Hz", "325.7 Hz", "269.1 Hz", "218.0 Hz",  // 112
    "172.2 Hz", "131.9 Hz", "96.9 Hz", "67.2 Hz", "43.0 Hz", "24.2 Hz", "10.7 Hz", "2.6 Hz",  // 120
};

// The 128 vocoder texts rise by a nearly constant ratio and double every 12 entries (110.0 Hz at
// 40, 220.0 at 52, 440.0 at 64, 880.0 at 76). Below 1000 Hz they show one decimal in Hz. From
// index 79 they switch to KHz with three significant digits: two decimals up to "9.95 KHz", then
// one decimal from "10.5 KHz". WholeTables also uses this list as the expectation for
// Delay51FilterValues.
const std::vector<std::string> kExpectedVocoderFreqValues = {
    "10.9 Hz", "11.5 Hz", "12.2 Hz", "12.9 Hz", "13.7 Hz", "14.5 Hz", "15.4 Hz", "16.3 Hz",  // 0
    "17.3 Hz", "18.3 Hz", "19.4 Hz", "20.6 Hz", "21.8 Hz", "23.1 Hz", "24.5 Hz", "25.9 Hz",  // 8
    "27.5 Hz", "29.1 Hz", "30.8 Hz", "32.7 Hz", "34.6 Hz", "36.7 Hz", "38.8 Hz", "41.2 Hz",  // 16
    "43.6 Hz", "46.2 Hz", "49.0 Hz", "51.9 Hz", "55.0 Hz", "58.2 Hz", "61.7 Hz", "65.4 Hz",  // 24
    "69.3 Hz", "73.4 Hz", "77.7 Hz", "82.4 Hz", "87.3 Hz", "92.5 Hz", "98.0 Hz", "103.8 Hz",  // 32
    "110.0 Hz", "116.5 Hz", "123.4 Hz", "130.8 Hz", "138.6 Hz", "146.8 Hz", "155.5 Hz", "164.8 Hz",  // 40
    "174.6 Hz", "185.0 Hz", "196.0 Hz", "207.6 Hz", "220.0 Hz", "233.0 Hz", "246.9 Hz", "261.6 Hz",  // 48
    "277.2 Hz", "293.6 Hz", "311.1 Hz", "329.6 Hz", "349.2 Hz", "370.0 Hz", "392.0 Hz", "415.3 Hz",  // 56
    "440.0 Hz", "466.1 Hz", "493.9 Hz", "523.2 Hz", "554.4 Hz", "587.3 Hz", "622.3 Hz", "659.3 Hz",  // 64
    "698.5 Hz", "740.0 Hz", "784.0 Hz", "830.7 Hz", "880.0 Hz", "932.3 Hz", "987.8 Hz", "1.04 KHz",  // 72
    "1.10 KHz", "1.17 KHz", "1.24 KHz", "1.31 KHz", "1.39 KHz", "1.48 KHz", "1.56 KHz", "1.66 KHz",  // 80
    "1.76 KHz", "1.86 KHz", "1.97 KHz", "2.09 KHz", "2.21 KHz", "2.34 KHz", "2.48 KHz", "2.63 KHz",  // 88
    "2.79 KHz", "2.96 KHz", "3.13 KHz", "3.32 KHz", "3.52 KHz", "3.72 KHz", "3.95 KHz", "4.18 KHz",  // 96
    "4.43 KHz", "4.69 KHz", "4.97 KHz", "5.27 KHz", "5.58 KHz", "5.92 KHz", "6.27 KHz", "6.64 KHz",  // 104
    "7.04 KHz", "7.45 KHz", "7.90 KHz", "8.37 KHz", "8.87 KHz", "9.39 KHz", "9.95 KHz", "10.5 KHz",  // 112
    "11.0 KHz", "11.8 KHz", "12.5 KHz", "13.2 KHz", "14.0 KHz", "14.9 KHz", "15.8 KHz", "16.7 KHz",  // 120
};

// Reverb sizes run from 3.0 m at index 0 to 20.0 m at index 127 with one decimal. The steps
// alternate between 0.1 and 0.2 m, so no single linear step reproduces every text.
const std::vector<std::string> kExpectedReverbSizeValues = {
    "3.0 m", "3.1 m", "3.2 m", "3.4 m", "3.5 m", "3.6 m", "3.8 m", "3.9 m",  // 0
    "4.0 m", "4.2 m", "4.3 m", "4.4 m", "4.6 m", "4.7 m", "4.8 m", "5.0 m",  // 8
    "5.1 m", "5.2 m", "5.4 m", "5.5 m", "5.6 m", "5.8 m", "5.9 m", "6.0 m",  // 16
    "6.2 m", "6.3 m", "6.4 m", "6.6 m", "6.7 m", "6.8 m", "7.0 m", "7.1 m",  // 24
    "7.2 m", "7.4 m", "7.5 m", "7.6 m", "7.8 m", "7.9 m", "8.0 m", "8.2 m",  // 32
    "8.3 m", "8.4 m", "8.6 m", "8.7 m", "8.8 m", "9.0 m", "9.1 m", "9.2 m",  // 40
    "9.4 m", "9.5 m", "9.6 m", "9.8 m", "9.9 m", "10.0 m", "10.2 m", "10.3 m",  // 48
    "10.4 m", "10.6 m", "10.7 m", "10.8 m", "11.0 m", "11.1 m", "11.3 m", "11.4 m",  // 56
    "11.5 m", "11.7 m", "11.8 m", "11.9 m", "12.1 m", "12.2 m", "12.3 m", "12.5 m",  // 64
    "12.6 m", "12.7 m", "12.9 m", "13.0 m", "13.1 m", "13.3 m", "13.4 m", "13.5 m",  // 72
    "13.7 m", "13.8 m", "13.9 m", "14.1 m", "14.2 m", "14.3 m", "14.5 m", "14.6 m",  // 80
    "14.7 m", "14.9 m", "15.0 m", "15.1 m", "15.3 m", "15.4 m", "15.5 m", "15.7 m",  // 88
    "15.8 m", "15.9 m", "16.1 m", "16.2 m", "16.3 m", "16.5 m", "16.6 m", "16.7 m",  // 96
    "16.9 m", "17.0 m", "17.1 m", "17.3 m", "17.4 m", "17.5 m", "17.7 m", "17.8 m",  // 104
    "17.9 m", "18.1 m", "18.2 m", "18.3 m", "18.5 m", "18.6 m", "18.7 m", "18.9 m",  // 112
    "19.0 m", "19.1 m", "19.3 m", "19.4 m", "19.6 m", "19.7 m", "19.8 m", "20.0 m",  // 120
};

// Pre-delays run from 0.0 ms to 300.0 ms with one decimal, rising by about 2.36 ms per index. The
// entries just below a tenth, such as index 1 "2.3 ms", hold the expected digits.
const std::vector<std::string> kExpectedReverbPreDelayValues = {
    "0.0 ms", "2.3 ms", "4.7 ms", "7.0 ms", "9.4 ms", "11.8 ms", "14.1 ms", "16.5 ms",  // 0
    "18.8 ms", "21.2 ms", "23.6 ms", "25.9 ms", "28.3 ms", "30.7 ms", "33.0 ms", "35.4 ms",  // 8
    "37.7 ms", "40.1 ms", "42.5 ms", "44.8 ms", "47.2 ms", "49.6 ms", "51.9 ms", "54.3 ms",  // 16
    "56.6 ms", "59.0 ms", "61.4 ms", "63.7 ms", "66.1 ms", "68.5 ms", "70.8 ms", "73.2 ms",  // 24
    "75.5 ms", "77.9 ms", "80.3 ms", "82.6 ms", "85.0 ms", "87.4 ms", "89.7 ms", "92.1 ms",  // 32
    "94.4 ms", "96.8 ms", "99.2 ms", "101.5 ms", "103.9 ms", "106.2 ms", "108.6 ms", "111.0 ms",  // 40
    "113.3 ms", "115.7 ms", "118.1 ms", "120.4 ms", "122.8 ms", "125.1 ms", "127.5 ms", "129.9 ms",  // 48
    "132.2 ms", "134.6 ms", "137.0 ms", "139.3 ms", "141.7 ms", "144.0 ms", "146.4 ms", "148.8 ms",  // 56
    "151.1 ms", "153.5 ms", "155.9 ms", "158.2 ms", "160.6 ms", "162.9 ms", "165.3 ms", "167.7 ms",  // 64
    "170.0 ms", "172.4 ms", "174.8 ms", "177.1 ms", "179.5 ms", "181.8 ms", "184.2 ms", "186.6 ms",  // 72
    "188.9 ms", "191.3 ms", "193.7 ms", "196.0 ms", "198.4 ms", "200.7 ms", "203.1 ms", "205.5 ms",  // 80
    "207.8 ms", "210.2 ms", "212.5 ms", "214.9 ms", "217.3 ms", "219.6 ms", "222.0 ms", "224.4 ms",  // 88
    "226.7 ms", "229.1 ms", "231.4 ms", "233.8 ms", "236.2 ms", "238.5 ms", "240.9 ms", "243.3 ms",  // 96
    "245.6 ms", "248.0 ms", "250.3 ms", "252.7 ms", "255.1 ms", "257.4 ms", "259.8 ms", "262.2 ms",  // 104
    "264.5 ms", "266.9 ms", "269.2 ms", "271.6 ms", "274.0 ms", "276.3 ms", "278.7 ms", "281.1 ms",  // 112
    "283.4 ms", "285.8 ms", "288.1 ms", "290.5 ms", "292.9 ms", "295.2 ms", "297.6 ms", "300.0 ms",  // 120
};

// Delay times grow faster than linearly, from 1.4 ms to 1.48 s. Up to index 104 ("997.0 ms") they
// are milliseconds with one decimal. From index 105 ("1.01 s") they are seconds with two decimals.
const std::vector<std::string> kExpectedDelayTimeValues = {
    "1.4 ms", "1.5 ms", "1.8 ms", "2.3 ms", "2.9 ms", "3.7 ms", "4.7 ms", "5.9 ms",  // 0
    "7.3 ms", "8.9 ms", "10.6 ms", "12.6 ms", "14.7 ms", "17.0 ms", "19.5 ms", "22.1 ms",  // 8
    "25.0 ms", "28.0 ms", "31.2 ms", "34.7 ms", "38.2 ms", "42.0 ms", "46.0 ms", "50.1 ms",  // 16
    "54.4 ms", "59.0 ms", "63.6 ms", "68.5 ms", "73.6 ms", "78.8 ms", "84.3 ms", "89.9 ms",  // 24
    "95.7 ms", "101.7 ms", "107.8 ms", "114.2 ms", "120.7 ms", "127.4 ms", "134.3 ms", "141.4 ms",  // 32
    "148.7 ms", "156.2 ms", "163.8 ms", "171.6 ms", "179.6 ms", "187.8 ms", "196.2 ms", "204.8 ms",  // 40
    "213.5 ms", "222.4 ms", "231.5 ms", "240.8 ms", "250.3 ms", "260.0 ms", "269.8 ms", "279.9 ms",  // 48
    "290.1 ms", "300.5 ms", "311.1 ms", "321.8 ms", "332.8 ms", "343.9 ms", "355.3 ms", "366.8 ms",  // 56
    "378.5 ms", "390.3 ms", "402.4 ms", "414.6 ms", "427.1 ms", "439.7 ms", "452.5 ms", "465.4 ms",  // 64
    "478.6 ms", "492.0 ms", "505.5 ms", "519.2 ms", "533.1 ms", "547.2 ms", "561.5 ms", "575.9 ms",  // 72
    "590.5 ms", "605.4 ms", "620.4 ms", "635.6 ms", "650.9 ms", "666.5 ms", "682.2 ms", "698.1 ms",  // 80
    "714.3 ms", "730.5 ms", "747.0 ms", "763.7 ms", "780.5 ms", "797.6 ms", "814.8 ms", "832.2 ms",  // 88
    "849.8 ms", "867.5 ms", "885.5 ms", "903.6 ms", "921.9 ms", "940.4 ms", "959.1 ms", "978.0 ms",  // 96
    "997.0 ms", "1.01 s", "1.03 s", "1.05 s", "1.07 s", "1.09 s", "1.11 s", "1.13 s",  // 104
    "1.15 s", "1.17 s", "1.19 s", "1.21 s", "1.23 s", "1.26 s", "1.28 s", "1.30 s",  // 112
    "1.32 s", "1.34 s", "1.37 s", "1.39 s", "1.41 s", "1.43 s", "1.46 s", "1.48 s",  // 120
};

// The tap percentages follow no single formula. They rise in steps of 0.5 up to 20.0%, then 1 up
// to 50.0%, then 2 up to 90.0%, then 1 up to 110.0%, then larger steps up to 400.0%. Extra entries
// such as 6.2, 8.3, 16.6, 33.3 and 66.6% sit between the steps and shift the later indexes.
const std::vector<std::string> kExpectedDelay51TapValues = {
    "0.0%", "0.5%", "1.0%", "1.5%", "2.0%", "2.5%", "3.0%", "3.5%",  // 0
    "4.0%", "4.5%", "5.0%", "5.5%", "6.0%", "6.2%", "6.5%", "7.0%",  // 8
    "7.5%", "8.0%", "8.3%", "8.5%", "9.0%", "9.5%", "10.0%", "10.5%",  // 16
    "11.0%", "11.5%", "12.0%", "12.5%", "13.0%", "13.5%", "14.0%", "14.5%",  // 24
    "15.0%", "15.5%", "16.0%", "16.5%", "16.6%", "17.0%", "17.5%", "18.0%",  // 32
    "18.5%", "19.0%", "19.5%", "20.0%", "21.0%", "22.0%", "23.0%", "24.0%",  // 40
    "25.0%", "26.0%", "27.0%", "28.0%", "29.0%", "30.0%", "31.0%", "32.0%",  // 48
    "33.0%", "33.3%", "34.0%", "35.0%", "36.0%", "37.0%", "38.0%", "39.0%",  // 56
    "40.0%", "41.0%", "42.0%", "43.0%", "44.0%", "45.0%", "46.0%", "47.0%",  // 64
    "48.0%", "49.0%", "50.0%", "52.0%", "54.0%", "56.0%", "58.0%", "60.0%",  // 72
    "62.0%", "64.0%", "66.0%", "66.6%", "68.0%", "70.0%", "72.0%", "74.0%",  // 80
    "75.0%", "76.0%", "78.0%", "80.0%", "82.0%", "84.0%", "86.0%", "88.0%",  // 88
    "90.0%", "91.0%", "92.0%", "93.0%", "94.0%", "95.0%", "96.0%", "97.0%",  // 96
    "98.0%", "99.0%", "100.0%", "101.0%", "102.0%", "103.0%", "104.0%", "105.0%",  // 104
    "106.0%", "107.0%", "108.0%", "109.0%", "110.0%", "120.0%", "130.0%", "140.0%",  // 112
    "150.0%", "175.0%", "200.0%", "225.0%", "250.0%", "300.0%", "350.0%", "400.0%",  // 120
};

// clang-format on

std::vector<std::string> ExpectedVocoderOffsets() {
    // Builds the 128 expected offset texts in three runs, so the index of each boundary follows
    // from the loop bounds.
    std::vector<std::string> texts;
    // Indexes 0 to 31 hold -128 to -35 in steps of 3 (32 values, and -128 + 3*31 = -35).
    for (int v = -128; v <= -35; v += 3) texts.push_back(std::to_string(v));
    // Indexes 32 to 95 hold every integer from -32 to 31, so -34, -33 and 32 to 34 never appear.
    for (int v = -32; v <= 31; ++v) texts.push_back(std::to_string(v));
    // Indexes 96 to 127 hold 35 to 128 in steps of 3, which mirrors the first run and brings the
    // total to 128.
    for (int v = 35; v <= 128; v += 3) texts.push_back(std::to_string(v));
    return texts;
}

// The effect tables are globals filled by these two calls. Each test calls this before reading
// them, so the results do not depend on which tests ran earlier.
void FillEffectTables() {
    FillSampleVocoderReverbSize();
    FillPreDelayAndDelayTexts();
}

// Each name gives the test instance its name through WholeTableName. ExpectedVocoderOffsets is
// rebuilt on every call. Delay51FilterValues is checked against the vocoder frequency list because
// the two tables must be identical.
std::vector<WholeTable> WholeTables() {
    return {
        {"SampleHoldValues", &SampleHoldValues, kExpectedSampleHoldValues},
        {"VocoderFreqValues", &VocoderFreqValues, kExpectedVocoderFreqValues},
        {"VocoderOffsetValues", &VocoderOffsetValues, ExpectedVocoderOffsets()},
        {"ReverbSizeValues", &ReverbSizeValues, kExpectedReverbSizeValues},
        {"ReverbPreDelayValues", &ReverbPreDelayValues, kExpectedReverbPreDelayValues},
        {"DelayTimeValues", &DelayTimeValues, kExpectedDelayTimeValues},
        {"Delay51FilterValues", &Delay51FilterValues, kExpectedVocoderFreqValues},
        {"Delay51TapValues", &Delay51TapValues, kExpectedDelay51TapValues},
    };
}

// Runs once per table in WholeTables, and the fixture refills every table before each instance.
class EffectValueTexts : public ::testing::TestWithParam<WholeTable> {
protected:
    void SetUp() override { FillEffectTables(); }
};

TEST_P(EffectValueTexts, EveryEntry) {
    // Checks the expected list itself first, so an entry dropped from or added to one of the
    // literal lists above stops the test before any table text is compared. For sample-and-hold,
    // the list shows KHz with one decimal down to "10.0 KHz" at 67, two decimals from 68 to 108,
    // and Hz from 109.
    ASSERT_EQ(GetParam().expected.size(), 128u);
    ExpectWholeTable(GetParam());
}

// ValuesIn takes the vector that WholeTables returns when the tests are registered, and
// WholeTableName turns each entry into the suffix of that instance's test name.
INSTANTIATE_TEST_SUITE_P(AllTables, EffectValueTexts, ::testing::ValuesIn(WholeTables()),
                         WholeTableName);

// Unit and precision changes, fixed values among computed ones, and the first selections.
const Entry kIrregular[] = {
    {&SampleHoldValues, "SampleHoldValues", 0, "44.1 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 64, "11.0 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 67, "10.0 KHz"},  // exactly 10000 Hz
    {&SampleHoldValues, "SampleHoldValues", 68, "9.68 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 77, "7.00 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 80, "6.20 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 88, "4.30 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 106, "1.30 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 108, "1.07 KHz"},
    {&SampleHoldValues, "SampleHoldValues", 109, "971.7 Hz"},
    {&SampleHoldValues, "SampleHoldValues", 119, "218.0 Hz"},
    {&SampleHoldValues, "SampleHoldValues", 124, "43.0 Hz"},
    {&SampleHoldValues, "SampleHoldValues", 127, "2.6 Hz"},  // no zero fill shows
    {&VocoderFreqValues, "VocoderFreqValues", 0, "10.9 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 22, "38.8 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 34, "77.7 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 41, "116.5 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 42, "123.4 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 44, "138.6 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 46, "155.5 Hz"},  // from the computed entry 44
    {&VocoderFreqValues, "VocoderFreqValues", 52, "220.0 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 53, "233.0 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 56, "277.2 Hz"},  // from the computed entry 53
    {&VocoderFreqValues, "VocoderFreqValues", 57, "293.6 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 64, "440.0 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 65, "466.1 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 69, "587.3 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 70, "622.3 Hz"},  // from the computed entry 69
    {&VocoderFreqValues, "VocoderFreqValues", 72, "698.5 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 77, "932.3 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 78, "987.8 Hz"},
    {&VocoderFreqValues, "VocoderFreqValues", 79, "1.04 KHz"},
    {&VocoderFreqValues, "VocoderFreqValues", 80, "1.10 KHz"},
    {&VocoderFreqValues, "VocoderFreqValues", 118, "9.95 KHz"},
    {&VocoderFreqValues, "VocoderFreqValues", 119, "10.5 KHz"},
    {&VocoderFreqValues, "VocoderFreqValues", 127, "16.7 KHz"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 0, "-128"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 31, "-35"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 32, "-32"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 63, "-1"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 64, "0"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 65, "1"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 95, "31"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 96, "35"},
    {&VocoderOffsetValues, "VocoderOffsetValues", 127, "128"},
    {&ReverbSizeValues, "ReverbSizeValues", 0, "3.0 m"},
    {&ReverbSizeValues, "ReverbSizeValues", 3, "3.4 m"},
    {&ReverbSizeValues, "ReverbSizeValues", 53, "10.0 m"},
    {&ReverbSizeValues, "ReverbSizeValues", 64, "11.5 m"},
    {&ReverbSizeValues, "ReverbSizeValues", 124, "19.6 m"},
    {&ReverbSizeValues, "ReverbSizeValues", 127, "20.0 m"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 0, "0.0 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 1, "2.3 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 2, "4.7 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 3, "7.0 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 10, "23.6 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 64, "151.1 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 100, "236.2 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 126, "297.6 ms"},
    {&ReverbPreDelayValues, "ReverbPreDelayValues", 127, "300.0 ms"},
    {&DelayTimeValues, "DelayTimeValues", 0, "1.4 ms"},
    {&DelayTimeValues, "DelayTimeValues", 13, "17.0 ms"},
    {&DelayTimeValues, "DelayTimeValues", 32, "95.7 ms"},
    {&DelayTimeValues, "DelayTimeValues", 53, "260.0 ms"},
    {&DelayTimeValues, "DelayTimeValues", 103, "978.0 ms"},
    {&DelayTimeValues, "DelayTimeValues", 104, "997.0 ms"},
    {&DelayTimeValues, "DelayTimeValues", 105, "1.01 s"},
    {&DelayTimeValues, "DelayTimeValues", 119, "1.30 s"},
    {&DelayTimeValues, "DelayTimeValues", 127, "1.48 s"},
    {&Delay51TapValues, "Delay51TapValues", 0, "0.0%"},
    {&Delay51TapValues, "Delay51TapValues", 12, "6.0%"},
    {&Delay51TapValues, "Delay51TapValues", 13, "6.2%"},
    {&Delay51TapValues, "Delay51TapValues", 14, "6.5%"},
    {&Delay51TapValues, "Delay51TapValues", 18, "8.3%"},
    {&Delay51TapValues, "Delay51TapValues", 36, "16.6%"},
    {&Delay51TapValues, "Delay51TapValues", 57, "33.3%"},
    {&Delay51TapValues, "Delay51TapValues", 82, "66.0%"},
    {&Delay51TapValues, "Delay51TapValues", 83, "66.6%"},
    {&Delay51TapValues, "Delay51TapValues", 84, "68.0%"},
    {&Delay51TapValues, "Delay51TapValues", 87, "74.0%"},
    {&Delay51TapValues, "Delay51TapValues", 88, "75.0%"},
    {&Delay51TapValues, "Delay51TapValues", 89, "76.0%"},
    {&Delay51TapValues, "Delay51TapValues", 120, "150.0%"},
    {&Delay51TapValues, "Delay51TapValues", 121, "175.0%"},
    {&Delay51TapValues, "Delay51TapValues", 127, "400.0%"},
};

// Spot-checks the entries in kIrregular one by one: the points where units or precision change and
// the first selections. A failure here names the exact boundary, while the whole-table test
// reports only a mismatch.
TEST(EffectValueTextEntries, IrregularEntriesAndUnitChanges) {
    FillEffectTables();
    ExpectEntries(kIrregular);
}

// Vector equality compares the sizes as well as every text, so an extra or missing entry in either
// table also fails.
TEST(EffectValueTextEntries, FilterTableIsACopyOfTheVocoderTable) {
    FillEffectTables();
    EXPECT_EQ(Delay51FilterValues, VocoderFreqValues);
}

// The first fill is snapshotted by value before the tables are dirtied, so the second fill must
// reproduce it exactly.
TEST(EffectValueTextEntries, RefillingReplacesInsteadOfAppending) {
    FillEffectTables();
    const std::vector<ValueNameTable> first = {
        SampleHoldValues,     VocoderFreqValues, VocoderOffsetValues, ReverbSizeValues,
        ReverbPreDelayValues, DelayTimeValues,   Delay51FilterValues, Delay51TapValues};
    // An extra trailing entry is removed only if the fill clears the table or assigns to it rather
    // than appending.
    SampleHoldValues.push_back("stale");
    Delay51FilterValues.push_back("stale");
    // Growing the table to 200 entries checks that refilling also shrinks a table back to its own
    // length.
    Delay51TapValues.assign(200, "stale");
    FillEffectTables();
    const std::vector<ValueNameTable> second = {
        SampleHoldValues,     VocoderFreqValues, VocoderOffsetValues, ReverbSizeValues,
        ReverbPreDelayValues, DelayTimeValues,   Delay51FilterValues, Delay51TapValues};
    // The five tables left untouched must also come out the same after a second fill.
    EXPECT_EQ(first, second);
}

}  // namespace
