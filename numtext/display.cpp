#include "numtext/display.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "numtext/pow10.h"

namespace qx::numtext {
namespace {

constexpr int kWorkingDigits = 18;
constexpr int kShownDigits = 15;
[[maybe_unused]] constexpr Extended kTenTo17 = 1e17L;  // read by the assertion alone
constexpr Extended kTenTo18 = 1e18L;

// magnitude = 0.digits × 10^exponent, digits without leading zero.
struct Decimal {
    std::string digits;
    int exponent;
};

// The decimal exponent from the binary one: exact, or one too small.
int EstimatedExponent(Extended magnitude) {
    constexpr Extended kLog10Of2 = 0.301029995663981195213738894724493027L;
    return static_cast<int>(std::floor(std::ilogb(magnitude) * kLog10Of2)) + 1;
}

// magnitude · 10^(18 − exponent), rounded to an integer.
Extended ScaledDigits(Extended magnitude, int exponent) {
    return std::rint(ScaleByPowerOfTen(magnitude, kWorkingDigits - exponent));
}

// Exactly 18 significant digits.  The exponent is made exact before the
// digits are kept: a scaling that rounds to more than 10^18 proves the
// estimate one too small (magnitude ≥ 10^estimate), and the digits are then
// scaled again from the magnitude, never from those 19 digits: rounding 19
// digits and then once more to 18 can push the 16th digit from 4 to 5.
Decimal EighteenDigits(Extended magnitude) {
    int exponent = EstimatedExponent(magnitude);
    Extended scaled = ScaledDigits(magnitude, exponent);
    if (scaled > kTenTo18) {
        ++exponent;
        scaled = ScaledDigits(magnitude, exponent);
    }
    if (scaled == kTenTo18) {
        // A real carry: the digits of a magnitude just below 10^exponent
        // rounded up to 10^18 (a magnitude a hair above it, whose first
        // scaling rounded to exactly 10^18, has the same digits 10^17).  The
        // display rule divides by ten and rounds to an integer again; since
        // 10^18 / 10 is exactly 10^17, that second rounding changes nothing.
        scaled = std::rint(scaled / 10);
        ++exponent;
    }
    // The scaling is off by far less than half a unit of the 18th digit, so
    // an exact exponent always leaves 18 digits.
    assert(scaled >= kTenTo17 && scaled < kTenTo18);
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

std::string_view NonFiniteText(Extended value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return "INF";
    return {};
}

std::string FormatGeneral(Extended value, std::string_view separator) {
    if (const std::string_view special = NonFiniteText(value); !special.empty()) return std::string(special);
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

}  // namespace qx::numtext
