// Display texts of the effect parameters that stand for physical quantities: rates,
// frequencies, offsets, room sizes, pre-delays, delay times and tap percentages.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tables/Format.h"
#include "tables/Globals.h"
#include "tables/TableFills.h"

namespace {

// Each table filled in this file has this many entries; the static_asserts tie the literal lists
// to it.
constexpr std::size_t kEntries = 128;

void FillSampleHoldValues() {
    static const float kHertz[] = {
        44100,  43400,  42700,  42000,  41300,  40700,  40000,  39400,  38700,  38100, 37400,
        36800,  36200,  35500,  34900,  34300,  33700,  33100,  32500,  31900,  31300, 30800,
        30200,  29600,  29100,  28500,  28000,  27400,  26900,  26300,  25800,  25300, 24800,
        24200,  23700,  23200,  22700,  22200,  21800,  21300,  20800,  20300,  19900, 19400,
        18900,  18500,  18000,  17600,  17200,  16700,  16300,  15900,  15500,  15100, 14700,
        14300,  13900,  13500,  13100,  12800,  12400,  12000,  11700,  11300,  11000, 10600,
        10300,  10000,  9680,   9360,   9050,   8740,   8440,   8140,   7840,   7560,  7270,
        7000,   6720,   6460,   6200,   5940,   5690,   5450,   5210,   4970,   4740,  4520,
        4300,   4090,   3880,   3680,   3480,   3290,   3110,   2930,   2750,   2580,  2420,
        2260,   2110,   1960,   1810,   1680,   1550,   1420,   1300,   1180,   1070,  971.7f,
        872.1f, 777.9f, 689.1f, 605.6f, 527.6f, 454.9f, 387.6f, 325.7f, 269.1f, 218,   172.2f,
        131.9f, 96.9f,  67.2f,  43,     24.2f,  10.7f,  2.6f};
    static_assert(std::size(kHertz) == kEntries, "one number per value");
    SampleHoldValues.clear();
    SampleHoldValues.reserve(kEntries);
    for (const float f : kHertz) {
        // The float is widened to double unchanged; rounding to the shown decimals hides its
        // binary error, so 971.7f, slightly off 971.7, still prints "971.7".
        const double hz = f;
        // Three formats by size: 10000 and above in kHz with one decimal (44100 gives "44.1 KHz"),
        // above 1000 in kHz with two decimals (9680 gives "9.68 KHz"), and the rest in Hz with one
        // decimal.
        if (f >= 10000) {
            SampleHoldValues.push_back(FormatFixed(hz / 1000, 1) + " KHz");
        } else if (f > 1000) {
            SampleHoldValues.push_back(FormatFixed(hz / 1000, 2) + " KHz");
        } else {
            SampleHoldValues.push_back(FormatFixed(hz, 1, 3) + " Hz");
        }
    }
}

// Sets entries first..last, each from its predecessor times ratio; the product is formed in
// double and stored in single precision.
void Run(float (&numbers)[kEntries], std::size_t first, std::size_t last, double ratio) {
    for (std::size_t n = first; n <= last; ++n) {
        // Requires first >= 1, since each entry reads the one before it; the float entry times the
        // double ratio is computed in double and narrowed to float on storing.
        numbers[n] = static_cast<float>(numbers[n - 1] * ratio);
    }
}

void FillVocoderFreqValues() {
    // Every entry is set before formatting: entry 0 directly, entries 1 to 77 by runs and direct
    // assignments, and 78 to 127 from kTop.
    float hz[kEntries] = {};
    // The replacements after a run leave the entries that followed the replaced one as the
    // run computed them; only a later run starts from a replaced value.
    hz[0] = 10.88f;
    // E.g. hz[1] = 10.88 * 1.0596 ≈ 11.528, shown as "11.5 Hz".
    Run(hz, 1, 22, 1.0596);
    hz[22] = 38.84f;
    Run(hz, 23, 34, 1.0596);
    hz[34] = 77.72f;
    Run(hz, 35, 41, 1.05958);
    // Entry 42 follows the run that ended at 41 and is set directly, so the next run starts from
    // 123.41.
    hz[42] = 123.41f;
    Run(hz, 43, 57, 1.0595);
    // Entries 45 to 52 keep what the run derived from the old entry 44, and 54 to 56 what it
    // derived from the old 53.
    hz[44] = 138.6f;
    hz[53] = 233.0f;
    hz[57] = 293.6f;
    Run(hz, 58, 65, 1.0595);
    hz[65] = 466.12f;
    Run(hz, 66, 72, 1.0595);
    hz[69] = 587.3f;
    hz[72] = 698.52f;
    Run(hz, 73, 77, 1.05945);
    hz[77] = 932.3f;
    static const float kTop[] = {
        987.8f, 1040, 1100,  1170,  1240,  1310,  1390,  1480,  1560,  1660,  1760, 1860, 1970,
        2090,   2210, 2340,  2480,  2630,  2790,  2960,  3130,  3320,  3520,  3720, 3950, 4180,
        4430,   4690, 4970,  5270,  5580,  5920,  6270,  6640,  7040,  7450,  7900, 8370, 8870,
        9390,   9950, 10500, 11000, 11800, 12500, 13200, 14000, 14900, 15800, 16700};
    static_assert(std::size(kTop) == kEntries - 78, "entries 78..127");
    // The copy fills entries 78 to 127, which is why the last run stops at 77.
    std::copy(std::begin(kTop), std::end(kTop), hz + 78);

    VocoderFreqValues.clear();
    VocoderFreqValues.reserve(kEntries);
    for (const float f : hz) {
        const double value = f;
        // Below 1000 the value is shown in Hz with one decimal, below 10000 in kHz with two (1040
        // gives "1.04 KHz"), and above that in kHz with one (10500 gives "10.5 KHz").
        if (f < 1000) {
            VocoderFreqValues.push_back(FormatFixed(value, 1) + " Hz");
        } else if (f < 10000) {
            VocoderFreqValues.push_back(FormatFixed(value / 1000, 2) + " KHz");
        } else {
            VocoderFreqValues.push_back(FormatFixed(value / 1000, 1) + " KHz");
        }
    }
}

void FillVocoderOffsetValues() {
    VocoderOffsetValues.clear();
    VocoderOffsetValues.reserve(kEntries);
    // 32 + 64 + 32 = 128 entries: -128 to -35 in steps of 3, then -32 to 31, then 35 to 128 in
    // steps of 3; entry 64 reads "0".
    for (int i = 0; i <= 31; ++i) VocoderOffsetValues.push_back(FormatInt(-128 + 3 * i));
    for (int v = -32; v <= 31; ++v) VocoderOffsetValues.push_back(FormatInt(v));
    for (int i = 0; i <= 31; ++i) VocoderOffsetValues.push_back(FormatInt(35 + 3 * i));
}

void FillReverbSizeValues() {
    // The steps are irregular; the list defines them.
    static const float kMetres[] = {
        3.0f,  3.1f,  3.2f,  3.4f,  3.5f,  3.6f,  3.8f,  3.9f,  4.0f,  4.2f,  4.3f,  4.4f,  4.6f,
        4.7f,  4.8f,  5.0f,  5.1f,  5.2f,  5.4f,  5.5f,  5.6f,  5.8f,  5.9f,  6.0f,  6.2f,  6.3f,
        6.4f,  6.6f,  6.7f,  6.8f,  7.0f,  7.1f,  7.2f,  7.4f,  7.5f,  7.6f,  7.8f,  7.9f,  8.0f,
        8.2f,  8.3f,  8.4f,  8.6f,  8.7f,  8.8f,  9.0f,  9.1f,  9.2f,  9.4f,  9.5f,  9.6f,  9.8f,
        9.9f,  10.0f, 10.2f, 10.3f, 10.4f, 10.6f, 10.7f, 10.8f, 11.0f, 11.1f, 11.3f, 11.4f, 11.5f,
        11.7f, 11.8f, 11.9f, 12.1f, 12.2f, 12.3f, 12.5f, 12.6f, 12.7f, 12.9f, 13.0f, 13.1f, 13.3f,
        13.4f, 13.5f, 13.7f, 13.8f, 13.9f, 14.1f, 14.2f, 14.3f, 14.5f, 14.6f, 14.7f, 14.9f, 15.0f,
        15.1f, 15.3f, 15.4f, 15.5f, 15.7f, 15.8f, 15.9f, 16.1f, 16.2f, 16.3f, 16.5f, 16.6f, 16.7f,
        16.9f, 17.0f, 17.1f, 17.3f, 17.4f, 17.5f, 17.7f, 17.8f, 17.9f, 18.1f, 18.2f, 18.3f, 18.5f,
        18.6f, 18.7f, 18.9f, 19.0f, 19.1f, 19.3f, 19.4f, 19.6f, 19.7f, 19.8f, 20.0f};
    static_assert(std::size(kMetres) == kEntries, "one number per value");
    ReverbSizeValues.clear();
    ReverbSizeValues.reserve(kEntries);
    // Each size prints with one decimal, e.g. "3.0 m" for entry 0 and "20.0 m" for entry 127.
    for (const float f : kMetres) ReverbSizeValues.push_back(FormatFixed(f, 1) + " m");
}

void FillReverbPreDelayValues() {
    ReverbPreDelayValues.clear();
    ReverbPreDelayValues.reserve(kEntries);
    for (int i = 0; i <= 127; ++i) {
        // A single-precision product divided by a double constant; n counts tenths of a ms.
        const double q = static_cast<float>(i) * 300.0f / 12.7;
        const int n = static_cast<int>(q);
        ReverbPreDelayValues.push_back(FormatFixed(n / 10.0, 1) + " ms");
    }
}

void FillDelayTimeValues() {
    static const float kMilliseconds[] = {
        1.4f,   1.5f,   1.8f,   2.3f,   2.9f,   3.7f,   4.7f,   5.9f,   7.3f,   8.9f,   10.6f,
        12.6f,  14.7f,  17.0f,  19.5f,  22.1f,  25.0f,  28.0f,  31.2f,  34.7f,  38.2f,  42.0f,
        46.0f,  50.1f,  54.4f,  59.0f,  63.6f,  68.5f,  73.6f,  78.8f,  84.3f,  89.9f,  95.7f,
        101.7f, 107.8f, 114.2f, 120.7f, 127.4f, 134.3f, 141.4f, 148.7f, 156.2f, 163.8f, 171.6f,
        179.6f, 187.8f, 196.2f, 204.8f, 213.5f, 222.4f, 231.5f, 240.8f, 250.3f, 260.0f, 269.8f,
        279.9f, 290.1f, 300.5f, 311.1f, 321.8f, 332.8f, 343.9f, 355.3f, 366.8f, 378.5f, 390.3f,
        402.4f, 414.6f, 427.1f, 439.7f, 452.5f, 465.4f, 478.6f, 492.0f, 505.5f, 519.2f, 533.1f,
        547.2f, 561.5f, 575.9f, 590.5f, 605.4f, 620.4f, 635.6f, 650.9f, 666.5f, 682.2f, 698.1f,
        714.3f, 730.5f, 747.0f, 763.7f, 780.5f, 797.6f, 814.8f, 832.2f, 849.8f, 867.5f, 885.5f,
        903.6f, 921.9f, 940.4f, 959.1f, 978.0f, 997.0f, 1010,   1030,   1050,   1070,   1090,
        1110,   1130,   1150,   1170,   1190,   1210,   1230,   1260,   1280,   1300,   1320,
        1340,   1370,   1390,   1410,   1430,   1460,   1480};
    static_assert(std::size(kMilliseconds) == kEntries, "one number per value");
    DelayTimeValues.clear();
    DelayTimeValues.reserve(kEntries);
    for (const float v : kMilliseconds) {
        const double ms = v;
        // Below 1000 the value is shown in ms with one decimal ("1.4 ms"); from 1000 on it is
        // shown in seconds with two decimals ("1.01 s" for 1010, "1.48 s" for 1480).
        if (v < 1000) {
            DelayTimeValues.push_back(FormatFixed(ms, 1) + " ms");
        } else {
            DelayTimeValues.push_back(FormatFixed(ms / 1000, 2) + " s");
        }
    }
}

void FillDelay51FilterValues() {
    Delay51FilterValues.clear();
    Delay51FilterValues.reserve(kEntries);
    // This copies the vocoder frequency texts as they stand when it runs; InitValueNameTables
    // calls FillSampleVocoderReverbSize first, and without that this table would come out empty.
    Delay51FilterValues.insert(Delay51FilterValues.end(), VocoderFreqValues.begin(),
                               VocoderFreqValues.end());
}

void FillDelay51TapValues() {
    std::vector<float> percent;
    percent.reserve(kEntries);
    // The runs together add 40 + 3 + 30 + 1 + 20 + 2 + 20 + 12 = 128 values.
    for (int i = 0; i <= 39; ++i) percent.push_back(static_cast<float>(i) / 2);
    percent.insert(percent.end(), {6.2f, 8.3f, 16.6f});
    for (int v = 20; v <= 49; ++v) percent.push_back(static_cast<float>(v));
    percent.push_back(33.3f);
    for (int v = 50; v <= 88; v += 2) percent.push_back(static_cast<float>(v));
    percent.insert(percent.end(), {66.6f, 75.0f});
    for (int v = 90; v <= 109; ++v) percent.push_back(static_cast<float>(v));
    percent.insert(percent.end(), {110, 120, 130, 140, 150, 175, 200, 225, 250, 300, 350, 400});
    // The sort moves the values added out of order into place: 6.2 lands between 6.0 and 6.5, 33.3
    // between 33 and 34, and 66.6 and 75.0 among the even steps. No value occurs twice.
    std::sort(percent.begin(), percent.end());

    Delay51TapValues.clear();
    Delay51TapValues.reserve(kEntries);
    // Each value gets one decimal: 0 gives "0.0%", 0.5 gives "0.5%", and 400 gives "400.0%".
    for (const float v : percent) Delay51TapValues.push_back(FormatFixed(v, 1) + "%");
}

}  // namespace

// Fills tables 24 to 27; the vocoder frequency table filled here is the one
// FillDelay51FilterValues copies later.
void FillSampleVocoderReverbSize() {
    FillSampleHoldValues();
    FillVocoderFreqValues();
    FillVocoderOffsetValues();
    FillReverbSizeValues();
}

// The filter step copies VocoderFreqValues, so this group must run after
// FillSampleVocoderReverbSize.
void FillPreDelayAndDelayTexts() {
    FillReverbPreDelayValues();
    FillDelayTimeValues();
    FillDelay51FilterValues();
    FillDelay51TapValues();
}
