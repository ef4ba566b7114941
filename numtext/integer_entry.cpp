/*
 * Reads an entry text as a signed 32-bit integer. ParseInteger skips leading spaces, then picks
 * hexadecimal after '$' or signed decimal otherwise, and refuses anything left over. TextToInteger
 * wraps it and turns a refusal into the quoted conversion error.
 */
#include "numtext/integer_entry.h"

#include <cstddef>

#include "numtext/convert_error.h"
#include "numtext/scan.h"

namespace qx::numtext {
namespace {

std::optional<std::int32_t> ParseHex(Scanner& in) {
    std::uint32_t value = 0;
    bool any = false;
    int digit;
    while ((digit = HexDigitValue(in.Peek())) >= 0) {
        in.Skip();
        // Checked before the shift, since a value above 0x0FFFFFFF would lose its top bits.
        // Leading zeros keep the value at 0, so any number of them is accepted.
        if (value > 0x0FFFFFFFu) return std::nullopt;  // a ninth significant digit
        value = value << 4 | static_cast<std::uint32_t>(digit);
        any = true;
    }
    if (!any) return std::nullopt;
    // The bits are taken as a signed pattern: $FFFFFFFF gives −1 and $80000000 gives −2147483648.
    // No sign is read after '$'.
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(Scanner& in) {
    const bool negative = in.Peek() == '-';
    if (negative || in.Peek() == '+') in.Skip();
    // Magnitude up to 2^31, so that -2147483648 reads too.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    bool any = false;
    while (IsDecimalDigit(in.Peek())) {
        magnitude = magnitude * 10 + (in.Take() - '0');
        // Stopping as soon as the magnitude passes 2^31 keeps the next multiplication well inside
        // int64, whatever the number of digits.
        if (magnitude > kLimit) return std::nullopt;
        any = true;
    }
    if (!any) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 passes the magnitude check, but only its negative fits in int32.
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    Scanner in(text);
    in.SkipSpaces();
    std::optional<std::int32_t> value;
    if (in.Peek() == '$') {
        in.Skip();
        value = ParseHex(in);
    } else {
        value = ParseDecimal(in);
    }
    // Trailing spaces or any other characters refuse the text. An empty text, a lone sign or a
    // lone '$' fail earlier because they have no digits.
    if (!value || !in.AtEnd()) return std::nullopt;
    return value;
}

std::int32_t TextToInteger(std::string_view text) {
    if (const auto value = ParseInteger(text)) return *value;
    throw InvalidInteger(text);
}

}  // namespace qx::numtext
