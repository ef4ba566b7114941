#include "tools/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numtext/display.h"

namespace qx::calc {
namespace {

// glibc prints every digit of a long double exactly and rounds the last one
// correctly (to nearest even on a tie).
std::string FullDigits(Extended value, std::string_view separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return "INF";
    if (value == 0) return "0";  // a zero sum is zero, whichever way its last rounding went
    const std::string sign = std::signbit(value) ? "-" : "";
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kFullDigits - 1, std::fabs(value));  // d.ddd…e±X
    std::string digits(1, text[0]);
    const char* p = text + 2;
    while (*p != 'e') digits += *p++;
    const int exponent = std::atoi(p + 1) + 1;  // as 0.ddd… × 10^exponent
    digits.erase(digits.find_last_not_of('0') + 1);
    return sign + numtext::LayOutDigits(digits, exponent, kFullDigits, separator);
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
        return FullDigits(value, separator);
    case Digits::Hex:
        return Hexadecimal(value);
    case Digits::Window:
        break;
    }
    return numtext::FormatGeneral(value, separator);
}

}  // namespace qx::calc
