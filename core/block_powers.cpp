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
    if (i < -1022 || i > 1022) [[unlikely]] return x87::Scale(t, m);
    const std::uint64_t bits = static_cast<std::uint64_t>(i + 1023) << 52;
    double twoToM;
    std::memcpy(&twoToM, &bits, sizeof twoToM);
    return t * static_cast<Extended>(twoToM);
}

// The unit's constants, loaded afresh where they are used.  Kept in the
// unit's eight registers they crowd out the values in flight, and the
// compiler then spills ln 2 and reloads the abscissa as 80-bit values, which
// costs more than these one-instruction loads.  Volatile, so that they are
// not gathered into one load and spilled all the same.
inline Extended FreshLn2() {
    Extended c;
    asm volatile("fldln2" : "=t"(c));
    return c;
}

inline Extended FreshLog2e() {
    Extended c;
    asm volatile("fldl2e" : "=t"(c));
    return c;
}

inline Extended FreshOne() {
    Extended c;
    asm volatile("fld1" : "=t"(c));
    return c;
}

inline Extended Magnitude(Extended x) {
    Extended r;
    asm("fabs" : "=t"(r) : "0"(x));
    return r;
}

// What the loop needs to know of an abscissa besides its power, read from
// its bits as integers so that the abscissa itself need not stay in a
// register: the sign, whether it is zero, and whether it is an infinity or
// a NaN, which the plain loop takes instead.
enum Kind : unsigned { kFinite = 0, kNegative = 1, kZero = 2, kSpecial = 4 };

inline unsigned KindOf(const Extended* x) {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(x) + 8, sizeof signAndExponent);
    std::memcpy(&significand, x, sizeof significand);
    const unsigned exponent = signAndExponent & 0x7fffu;
    if (exponent == 0x7fffu) return kSpecial;
    if (exponent == 0 && significand == 0) return kZero;
    return signAndExponent >> 15;
}

// ln |x| as Power takes it; 0 is taken as 1 so that it raises no flag.
inline Extended LnOfMagnitude(const Extended* x, unsigned kind) {
    const Extended magnitude = (kind & kZero) != 0 ? FreshOne() : Magnitude(*x);
    return x87::YLog2X(FreshLn2(), magnitude);
}

// The same operations as Power's exponential part, in the same order.
inline Extended RaiseByLn(Extended ln, Extended k) {
    const Extended z = (ln * k) * FreshLog2e();
    const Extended m = x87::RoundToInteger(z);
    const Extended twoToF = x87::TwoToXMinusOne(z - m) + FreshOne();
    return ScaleByTwoToThe(twoToF, m);
}

// The plain form, one value after the other, for the rest of a block from an
// infinity or a NaN on: such values never come in a request that runs, and
// this way they need no care in the fast loop.
bool PlainPowersInPlace(Extended* values, std::int64_t count, std::int32_t exponent) {
    const Extended k = static_cast<Extended>(exponent);
    const bool odd = (exponent & 1) != 0;
    bool pole = false;
    for (std::int64_t i = 0; i < count; ++i) {
        const Extended x = values[i];
        Extended magnitude = x < 0 ? -x : x;
        if (x == 0) magnitude = 1;
        Extended r = RaiseByLn(x87::YLog2X(x87::LoadLn2(), magnitude), k);
        if (x < 0 && odd) r = -r;
        if (x == 0) {
            r = 0;
            pole = pole || exponent < 0;
        }
        values[i] = r;
    }
    return pole;
}

}  // namespace

bool PowersInPlace(Extended* values, std::int64_t count, std::int32_t exponent) {
    if (count <= 0) return false;
    if (exponent == 0) {
        std::fill(values, values + count, Extended{1});
        return false;
    }
    const Extended k = static_cast<Extended>(exponent);
    const bool odd = (exponent & 1) != 0;
    const bool pole = exponent < 0;
    // Every kind seen so far, for the pole.
    unsigned seen = 0;
    unsigned kindNext = KindOf(values);
    Extended lnNext = LnOfMagnitude(values, kindNext);
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned kind = kindNext;
        const Extended ln = lnNext;
        // The logarithm of the next value goes out before the exponential
        // of this one, so that the unit's microcode for the two overlaps.
        if (i + 1 < count) {
            kindNext = KindOf(values + i + 1);
            lnNext = LnOfMagnitude(values + i + 1, kindNext);
        }
        Extended r = RaiseByLn(ln, k);
        seen |= kind;
        if (kind != kFinite) [[unlikely]] {
            if ((kind & kSpecial) != 0) {
                const bool rest = PlainPowersInPlace(values + i, count - i, exponent);
                return rest || (pole && (seen & kZero) != 0);
            }
            if (odd && (kind & kNegative) != 0) r = -r;
            if ((kind & kZero) != 0) r = 0;
        }
        values[i] = r;
    }
    return pole && (seen & kZero) != 0;
}

}  // namespace qx
