#include "numtext/display.h"

#include <cmath>
#include <cstdint>

#include "numtext/pow10.h"
#include "numtext/separator.h"

namespace qx::numtext {
namespace {

constexpr int kWorkingDigits = 18;
constexpr int kShownDigits = 15;

// magnitude = 0.digits × 10^exponent, digits without leading zero.
struct Decimal {
    std::string digits;
    int exponent;
};

// Exactly 18 significant digits.  The first guess of the decimal exponent
// comes from the binary one and is never too large, at most one too small.
Decimal EighteenDigits(Extended magnitude) {
    constexpr Extended kLog10Of2 = 0.301029995663981195213738894724493027L;
    const int binary = std::ilogb(magnitude);
    int exponent = static_cast<int>(std::floor(binary * kLog10Of2)) + 1;
    Extended scaled = std::rint(ScaleByPowerOfTen(magnitude, kWorkingDigits - exponent));
    if (scaled < 1e17L) {  // not expected; keeps the digit count exact regardless
        --exponent;
        scaled = std::rint(ScaleByPowerOfTen(magnitude, kWorkingDigits - exponent));
    }
    while (scaled >= 1e18L) {
        scaled = std::rint(scaled / 10);
        ++exponent;
    }
    return {std::to_string(static_cast<std::uint64_t>(scaled)), exponent};
}

// Cuts to 15 digits, rounding on the 16th alone, and drops trailing zeros.
void RoundToShown(Decimal& d) {
    const bool roundUp = d.digits[kShownDigits] >= '5';
    d.digits.resize(kShownDigits);
    if (roundUp) {
        int i = kShownDigits - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits[i];
            d.digits.resize(i + 1);
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

std::string Scientific(const Decimal& d, std::string_view separator) {
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) {
        out += separator;
        out.append(d.digits, 1);
    }
    out += 'E';
    out += std::to_string(d.exponent - 1);
    return out;
}

std::string Plain(const Decimal& d, std::string_view separator) {
    if (d.exponent <= 0) {
        std::string out = "0";
        out += separator;
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
        return out;
    }
    const auto whole = static_cast<std::size_t>(d.exponent);
    if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
    std::string out = d.digits.substr(0, whole);
    out += separator;
    out.append(d.digits, whole);
    return out;
}

}  // namespace

std::string FormatGeneral(Extended value, std::string_view separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return "INF";
    if (std::fpclassify(value) != FP_NORMAL) return "0";

    Decimal d = EighteenDigits(std::fabs(value));
    RoundToShown(d);
    const std::string text = LayOutDigits(d.digits, d.exponent, kShownDigits, separator);
    return std::signbit(value) ? "-" + text : text;
}

std::string LayOutDigits(std::string_view digits, int exponent, int plainDigits, std::string_view separator) {
    const Decimal d{std::string(digits), exponent};
    return (exponent > plainDigits || exponent < -3) ? Scientific(d, separator) : Plain(d, separator);
}

std::string RealToText(Extended value) {
    return FormatGeneral(value, DecimalSeparator());
}

}  // namespace qx::numtext
