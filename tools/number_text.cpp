#include "tools/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numtext/display.h"

namespace qx::calc {
namespace {

// glibc prints every digit of a long double exactly and rounds the last one
// correctly (to nearest even on a tie).
std::string SignificantDigits(Extended value, int count, std::string_view separator) {
    if (const std::string_view special = numtext::NonFiniteText(value); !special.empty()) return std::string(special);
    if (value == 0) return "0";  // a zero sum is zero, whichever way its last rounding went
    const std::string sign = std::signbit(value) ? "-" : "";
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", count - 1, std::fabs(value));  // d.ddd…e±X
    std::string digits(1, text[0]);
    const char* p = text + 2;
    while (*p != 'e') digits += *p++;
    const int exponent = std::atoi(p + 1) + 1;  // as 0.ddd… × 10^exponent
    digits.erase(digits.find_last_not_of('0') + 1);
    return sign + numtext::LayOutDigits(digits, exponent, count, separator);
}

std::string Hexadecimal(Extended value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

}  // namespace

std::string ValueText(Extended value, Digits digits, std::string_view separator) {
    switch (digits) {
    case Digits::Full:
        return SignificantDigits(value, kFullDigits, separator);
    case Digits::Hex:
        return Hexadecimal(value);
    case Digits::Window:
        break;
    }
    return numtext::FormatGeneral(value, separator);
}

std::string ExactValueText(Extended value, Digits digits, std::string_view separator) {
    constexpr int kWindowDigits = 15;
    if (digits == Digits::Window && std::fpclassify(value) == FP_SUBNORMAL)
        return SignificantDigits(value, kWindowDigits, separator);
    return ValueText(value, digits, separator);
}

}  // namespace qx::calc
