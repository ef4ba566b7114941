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
    if (i < -1022 || i > 1022) [[unlikely]]
        return x87::Scale(t, m);
    const std::uint64_t bits = static_cast<std::uint64_t>(i + 1023) << 52;
    double twoToM;
    std::memcpy(&twoToM, &bits, sizeof twoToM);
    return t * static_cast<Extended>(twoToM);
}

// What the loop keeps of an abscissa besides its logarithm.
enum Kind : unsigned { kPositive = 0, kNegative = 1, kZero = 2 };

inline unsigned KindOf(Extended x) {
    if (x == 0) return kZero;
    return x < 0 ? kNegative : kPositive;
}

// ln |x| as Power takes it; 0 is taken as 1 so that it raises no flag.
inline Extended LnOfMagnitude(Extended x, unsigned kind) {
    Extended magnitude = kind == kNegative ? -x : x;
    if (kind == kZero) magnitude = x87::FreshOne();
    return x87::YLog2X(x87::FreshLn2(), magnitude);
}

// The same operations as Power's exponential part, in the same order.
inline Extended RaiseByLn(Extended ln, Extended k) {
    const Extended z = (ln * k) * x87::FreshLog2e();
    const Extended m = x87::RoundToInteger(z);
    const Extended twoToF = x87::TwoToXMinusOne(z - m) + x87::FreshOne();
    return ScaleByTwoToThe(twoToF, m);
}

}  // namespace

ChainPowers PowersAlong(ChainPoint from, Extended step, std::int64_t count, std::int32_t exponent, Extended* powers) {
    ChainPowers result;
    Extended x = NextSample(from, step);
    result.first = x;
    if (exponent == 0) {
        for (std::int64_t i = 1; i < count; ++i) x = NextAbscissa(x, step);
        std::fill(powers, powers + count, Extended{1});
        result.last = x;
        return result;
    }
    const Extended k = static_cast<Extended>(exponent);
    const bool odd = (exponent & 1) != 0;
    bool zero = false;
    unsigned kindNext = KindOf(x);
    Extended lnNext = LnOfMagnitude(x, kindNext);
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned kind = kindNext;
        const Extended ln = lnNext;
        // The logarithm of the next abscissa goes out before the exponential
        // of this one, so that the unit's microcode for the two overlaps.
        if (i + 1 < count) {
            x = NextAbscissa(x, step);
            kindNext = KindOf(x);
            lnNext = LnOfMagnitude(x, kindNext);
        }
        Extended r = RaiseByLn(ln, k);
        if (kind != kPositive) [[unlikely]] {
            if (kind == kNegative && odd) r = -r;
            if (kind == kZero) {
                r = 0;
                zero = true;
            }
        }
        powers[i] = r;
    }
    result.pole = zero && exponent < 0;
    result.last = x;
    return result;
}

bool PowersOfChain(Extended x, Extended step, std::int64_t count, std::int32_t exponent, Extended* powers) {
    if (count <= 0) return false;
    return PowersAlong({x, true}, step, count, exponent, powers).pole;
}

}  // namespace qx
