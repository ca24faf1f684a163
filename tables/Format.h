#pragma once
// Number formatting for the value texts. The results never depend on the C library's
// locale: the desktop may have set one with a decimal comma.

#include <string>

// Like printf "%0<width>.<decimals>f": the exact binary value rounded to the given number of
// decimals, an exact tie going to the even digit; '.' as the decimal point; zero-filled on
// the left (after any sign) to at least width characters.
std::string FormatFixed(double value, int decimals, int width = 0);

// Like printf "%0<width>d": decimal digits, a leading '-' for negatives, zero-filled on the
// left (after the sign) to at least width characters.
std::string FormatInt(long long value, int width = 0);
