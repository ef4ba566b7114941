#include "core/block_powers.h"

#include <algorithm>
#include <cstring>

#include "core/x87_math.h"

namespace qx {
namespace {

// The integer m of an integer-valued extended, taken whole: |m| reaches
// 2^45 for the largest exponents, far past 32 bits.
inline std::int64_t ToInteger(Extended m) {
    std::int64_t i;
    asm("fistpll %0" : "=m"(i) : "t"(m) : "st");
    return i;
}

// t · 2^m, rounded once, as fscale gives it.
inline Extended ScaleByTwoToThe(Extended t, Extended m) {
    const std::int64_t i = ToInteger(m);
    if (i < -1022 || i > 1022) return x87::Scale(t, m);
    const std::uint64_t bits = static_cast<std::uint64_t>(i + 1023) << 52;
    double twoToM;
    std::memcpy(&twoToM, &bits, sizeof twoToM);
    return t * static_cast<Extended>(twoToM);
}

// ln |x| as Power takes it; 0 is taken as 1 so that it raises no flag.
inline Extended LnOfMagnitude(Extended ln2, Extended x) {
    Extended magnitude = x < 0 ? -x : x;
    if (x == 0) magnitude = 1;
    return x87::YLog2X(ln2, magnitude);
}

}  // namespace

bool PowersInPlace(Extended* values, std::int64_t count, std::int32_t exponent) {
    if (count <= 0) return false;
    if (exponent == 0) {
        std::fill(values, values + count, Extended{1});
        return false;
    }
    const Extended k = static_cast<Extended>(exponent);
    const Extended ln2 = x87::LoadLn2();
    const Extended log2e = x87::LoadLog2e();
    const bool odd = (exponent & 1) != 0;
    bool pole = false;
    Extended lnNext = LnOfMagnitude(ln2, values[0]);
    for (std::int64_t i = 0; i < count; ++i) {
        const Extended x = values[i];
        const Extended ln = lnNext;
        if (i + 1 < count) lnNext = LnOfMagnitude(ln2, values[i + 1]);
        // The same operations as Power's, in the same order.
        const Extended z = (ln * k) * log2e;
        const Extended m = x87::RoundToInteger(z);
        const Extended twoToF = x87::TwoToXMinusOne(z - m) + 1;
        Extended r = ScaleByTwoToThe(twoToF, m);
        if (x < 0 && odd) r = -r;
        if (x == 0) {
            r = 0;
            pole = pole || exponent < 0;
        }
        values[i] = r;
    }
    return pole;
}

}  // namespace qx
