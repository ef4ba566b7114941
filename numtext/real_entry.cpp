#include "numtext/real_entry.h"

#include <cmath>
#include <cstdint>

#include "numtext/convert_error.h"
#include "numtext/pow10.h"
#include "numtext/scan.h"

namespace qx::numtext {
namespace {

// The digits are gathered as one integer value · 10^power.  Past this size
// a further digit could overflow the accumulator; such digits only move the
// power, which keeps texts of any length readable.  Ordinary texts never get
// near it.
constexpr Extended kSaturated = 1e4900L;

// Exponent digits are read only while the exponent is below this.
constexpr int kExponentReadLimit = 500;

struct Mantissa {
    Extended value = 0;
    std::int64_t power = 0;
    bool any = false;

    void AddDigit(char digit, bool fraction) {
        any = true;
        if (value < kSaturated) {
            value = value * 10 + (digit - '0');
            if (fraction) --power;
        } else if (!fraction) {
            ++power;
        }
    }
};

// 'E' or 'e', an optional sign and digits (none means 0).
std::int64_t ReadExponent(Scanner& in) {
    if (!in.TakeIf('E') && !in.TakeIf('e')) return 0;
    const bool negative = in.TakeIf('-');
    if (!negative) in.TakeIf('+');
    int exponent = 0;
    while (exponent < kExponentReadLimit && IsDecimalDigit(in.Peek())) {
        exponent = exponent * 10 + (in.Take() - '0');
    }
    return negative ? -exponent : exponent;
}

}  // namespace

std::optional<Extended> ParseReal(std::string_view text, std::string_view separator) {
    Scanner in(text);
    in.SkipSpaces();
    const bool negative = in.TakeIf('-');
    if (!negative) in.TakeIf('+');

    Mantissa m;
    while (IsDecimalDigit(in.Peek())) m.AddDigit(in.Take(), false);
    if (in.TakeIf(separator)) {
        m.any = true;
        while (IsDecimalDigit(in.Peek())) m.AddDigit(in.Take(), true);
    }
    if (!m.any) return std::nullopt;

    m.power += ReadExponent(in);
    in.SkipSpaces();
    if (!in.AtEnd()) return std::nullopt;

    const Extended value = ScaleByPowerOfTen(m.value, m.power);
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

Extended TextToReal(std::string_view text, std::string_view separator) {
    if (const auto value = ParseReal(text, separator)) return *value;
    throw InvalidFloat(text);
}

}  // namespace qx::numtext
