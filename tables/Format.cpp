/*
 * Formats numbers through std::to_chars, which does not consult the C locale, and then left-pads
 * the digits with zeros after any minus sign through ZeroFill.
 */
#include "tables/Format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Inserts zeros after the sign until the text is width characters long.
std::string ZeroFill(std::string text, int width) {
    // A width of zero or less, or a text already at least that long, comes back unchanged.
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
    const std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    // The zeros go after a leading '-': "-5" at width 4 becomes "-005".
    text.insert(at, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

}  // namespace

std::string FormatFixed(double value, int decimals, int width) {
    // Non-finite values get fixed texts and are never zero-filled.
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return "nan";
        return value < 0 ? "-inf" : "inf";
    }
    if (decimals < 0) decimals = 0;
    // The largest double has 309 integer digits; the decimals come on top.
    std::string buffer(static_cast<std::size_t>(decimals) + 320, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // If to_chars fails, the result is an empty text.
    if (result.ec != std::errc()) return std::string();
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return ZeroFill(std::move(buffer), width);
}

std::string FormatInt(long long value, int width) {
    // 24 characters hold any long long; the longest, the most negative value, takes 20.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ZeroFill(std::string(buffer, result.ptr), width);
}
