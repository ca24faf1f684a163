// The locale-free number formatter against the C library's printf in the "C" locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <random>
#include <string>

#include "tables/Format.h"

namespace {

// Formats one value through the C library; snprintf cuts longer output to fit the 512-byte buffer
// and always ends it with a NUL, so the returned string is exactly what printf wrote.
std::string Printf(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// One expectation for FormatFixed. Width 0 asks for no fill, and the width counts the sign and the
// point: 2.6 at width 5 becomes "002.6", and -2.5 becomes "-02.5".
struct FixedCase {
    double value;
    int decimals;
    int width;
    const char* text;
};

// Exact ties go to the even digit; values just off a tie go by their exact binary value.
const FixedCase kFixedCases[] = {
    {6.25, 1, 0, "6.2"},    {18.75, 1, 0, "18.8"},      {0.25, 1, 0, "0.2"},
    {0.35, 1, 0, "0.3"},    {0.45, 1, 0, "0.5"},        {2.5, 0, 0, "2"},
    {3.5, 0, 0, "4"},       {0.125, 2, 0, "0.12"},      {0.375, 2, 0, "0.38"},
    {2.675, 2, 0, "2.67"},  {1.005, 2, 0, "1.00"},      {1.07, 2, 0, "1.07"},
    {7.0, 2, 0, "7.00"},    {0.0, 1, 0, "0.0"},         {300.0, 1, 0, "300.0"},
    {0.05, 1, 0, "0.1"},    {0.15, 1, 0, "0.1"},        {-1.25, 1, 0, "-1.2"},
    {2.6, 1, 3, "2.6"},     {2.6, 1, 5, "002.6"},       {-2.5, 1, 5, "-02.5"},
    {971.7, 1, 3, "971.7"}, {44100.0, 1, 0, "44100.0"}, {1e20, 1, 0, "100000000000000000000.0"},
};

TEST(FormatFixed, RoundsTheExactBinaryValueTiesToEven) {
    for (const FixedCase& c : kFixedCases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.text)
            << c.value << " with " << c.decimals << " decimals, width " << c.width;
    }
}

TEST(FormatFixed, AgreesWithPrintfInTheCLocale) {
    // printf writes a decimal point only in a locale that uses one, so the comparison below is
    // meaningful only while LC_NUMERIC is still "C".
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> spread(0.0, 50000.0);
    for (int n = 0; n < 20000; ++n) {
        // Quarters and eighths hit exact ties; the rest are arbitrary.
        const double value = n % 2 == 0 ? spread(random) : (n / 2 % 4000) / 8.0;
        EXPECT_EQ(FormatFixed(value, 1), Printf("%.1f", value)) << value;
        EXPECT_EQ(FormatFixed(value, 2), Printf("%.2f", value)) << value;
        // With one decimal and no sign, every text has at least three characters, as in "0.1", so
        // width 3 never adds a zero here; this checks that the fill leaves such texts unchanged.
        EXPECT_EQ(FormatFixed(value, 1, 3), Printf("%03.1f", value)) << value;
    }
}

TEST(FormatInt, WritesPlainDecimalWithZeroFill) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-128), "-128");
    EXPECT_EQ(FormatInt(128), "128");
    EXPECT_EQ(FormatInt(5, 2), "05");
    EXPECT_EQ(FormatInt(64, 2), "64");
    EXPECT_EQ(FormatInt(100, 2), "100");
    EXPECT_EQ(FormatInt(-5, 3), "-05");
    // The most negative 64-bit value has no positive 64-bit counterpart, yet all of its digits
    // must still come out.
    EXPECT_EQ(FormatInt(-9223372036854775807LL - 1), "-9223372036854775808");
}

}  // namespace
