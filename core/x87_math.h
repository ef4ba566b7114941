// The natural logarithm and exponential as the x87 unit computes them, one
// instruction at a time, every step rounded to extended.  Power relies on
// these exact roundings; any faster path must agree with them bit for bit.
#pragma once

#include "core/extended.h"

namespace qx::x87 {

inline Extended LoadLn2() {
    Extended c;
    asm("fldln2" : "=t"(c));
    return c;
}

inline Extended LoadLog2e() {
    Extended c;
    asm("fldl2e" : "=t"(c));
    return c;
}

// The same constants, and 1, loaded afresh where they are used, for the
// engine's block loops (core/block_powers.cpp).  Kept in the unit's eight
// registers they crowd out the values in flight, and the compiler then
// spills them as 80-bit values, which costs more than these one-instruction
// loads.  Volatile, so that they are not gathered into one load and spilled
// all the same.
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

// y · log2(x) in one instruction.
inline Extended YLog2X(Extended y, Extended x) {
    Extended r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// Nearest integer under the current rounding mode.
inline Extended RoundToInteger(Extended x) {
    Extended r;
    asm("frndint" : "=t"(r) : "0"(x));
    return r;
}

// 2^f − 1 for |f| ≤ 1.
inline Extended TwoToXMinusOne(Extended f) {
    Extended r;
    asm("f2xm1" : "=t"(r) : "0"(f));
    return r;
}

// x · 2^trunc(n), rounded once.
inline Extended Scale(Extended x, Extended n) {
    Extended r;
    asm("fscale" : "=t"(r) : "0"(x), "u"(n));
    return r;
}

// ln x = ln 2 · log2 x, for x > 0.
inline Extended Ln(Extended x) {
    return YLog2X(LoadLn2(), x);
}

// e^y = 2^z with z = y · log2 e split into its nearest integer m and the rest
// f; 2^f is (2^f − 1) + 1, and m scales it in one step, so only a result
// beyond the extended range overflows.
inline Extended Exp(Extended y) {
    const Extended z = y * LoadLog2e();
    const Extended m = RoundToInteger(z);
    const Extended f = z - m;
    const Extended twoToF = TwoToXMinusOne(f) + 1;
    return Scale(twoToF, m);
}

}  // namespace qx::x87
