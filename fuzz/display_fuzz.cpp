// Display: any extended value (10 bytes, the integer bit made to match the
// exponent as arithmetic always leaves it; an 11th byte picks the
// separator) against the model: exact decimal exponent, 18 digits through
// the power tables rounded at each step, the 15-digit cut.  The model's 18
// digits must also be within one unit of the exactly rounded ones, so a
// wrong table or scaling shows even where the cut hides it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/fpu.h"
#include "fuzz/check.h"
#include "numtext/display.h"
#include "tests/model/exact_model.h"

namespace {

long double ValueFrom(const std::uint8_t* bytes) {
    unsigned char raw[16] = {};
    std::memcpy(raw, bytes, 10);
    const bool zeroExponent = raw[8] == 0 && (raw[9] & 0x7F) == 0;
    raw[7] = zeroExponent ? raw[7] & 0x7F : raw[7] | 0x80;
    long double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

// The digits as an integer at the smaller of the two exponents.
unsigned __int128 At(const qx::model::Digits& d, int exponent) {
    unsigned __int128 v = std::stoull(d.digits);
    for (int e = exponent; e < d.exponent; ++e) v *= 10;
    return v;
}

void CheckTableDigitsNearExact(long double value) {
    using namespace qx;
    const model::Digits table = model::TableDigits(value);
    const model::Digits exact = model::ExactDigits(value);
    const int low = std::min(table.exponent, exact.exponent);
    const unsigned __int128 a = At(table, low), b = At(exact, low);
    fuzz::Check(std::max(table.exponent, exact.exponent) - low <= 1 && (a > b ? a - b : b - a) <= 1,
                "table digits of " + fuzz::Shown(value), table.digits + " E" + std::to_string(table.exponent),
                exact.digits + " E" + std::to_string(exact.exponent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    if (size < 10) return 0;
    static const char* const kSeparators[] = {".", ",", "\u066B"};
    const std::string separator = kSeparators[size > 10 ? data[10] % 3 : 0];
    const long double value = ValueFrom(data);

    const fpu::Scope environment;
    const std::string got = numtext::FormatGeneral(value, separator);
    const std::string expected = model::Display(value, separator);
    fuzz::Check(got == expected, "FormatGeneral " + fuzz::Shown(value), got, expected);
    if (std::fpclassify(value) == FP_NORMAL) CheckTableDigitsNearExact(value);
    return 0;
}
