// The exact value of each rule and the split of a computed rule's error
// into the method's part and the rounding's part.  The rule is taken in
// exact arithmetic on the Extended values a and b as read: exact step
// h = (b − a)/n, exact nodes a + i·h, exact midpoints a + (i + ½)·h.  So
//   computed − integral = (exact rule − integral) + (computed − exact rule)
//                       =  method error           +  rounding error,
// each part correctly rounded once to Extended.  Plain C++ (GMP, MPFR, Arb).
#pragma once

#include <cstdint>
#include <string>

#include "core/extended.h"
#include "core/rule.h"
#include "exact/exact_integral.h"

namespace qx::exact {

struct RuleExact {
    // Finite: the correctly rounded exact rule.  NoFiniteIntegral: a sample
    // of the rule lies on the pole (for the lower and upper sums: a step on
    // which x^k has no finite minimum or maximum).  BeyondRange: finite but
    // beyond the Extended range.  Unavailable: the rule cannot be had
    // (Cavalieri–Simpson with n odd, n ≤ 0, or beyond what can be settled;
    // `reason` says which, in Italian).
    Outcome value;
    // The exact rule is always rational (also for k < 0); its reduced
    // fraction when it has at most 40 digits in all, numerator and
    // denominator together, sign excluded: "7/32", "-7/32", an integer
    // without a denominator ("3"), "0".  Empty otherwise.
    std::string fraction;
    std::string reason;
};

// How each request is settled (see power_sums.h for the bounds; bits is the
// size of the largest sample's numerator on the grid, ~100 for everyday a, b):
// - k ≥ 0: the rational in closed form, whatever n, for k ≤ 256 while
//   k²·bits ≤ 2^24; else term by term for n ≤ 4096 while n·k·bits ≤ 2^18;
//   beyond both, for k ≤ 512, an Arb ball through ζ(−k, q); else Unavailable.
// - k < 0: the rational term by term for n ≤ 4096 while n·|k|·bits ≤ 2^18;
//   otherwise an Arb ball (Hurwitz zeta, digamma) from 128 bits doubling up
//   to 16384, Unavailable if even that leaves the rounding open.
RuleExact RuleValue(Rule rule, std::int32_t k, Extended a, Extended b, std::int32_t n);

// Each part is the exact difference rounded once, so
// |method + rounding − total| is within half a unit of each of the three.
// A part takes the exact rule's status when that is not Finite; method is
// NoFiniteIntegral when the integral has none (the rule may still be
// finite, and then so is rounding).
struct ErrorSplit {
    Outcome method;    // exact rule − exact integral
    Outcome rounding;  // computed − exact rule
    Outcome total;     // computed − exact integral, as ErrorOf gives it
};

ErrorSplit SplitError(Rule rule, Extended computed, std::int32_t k, Extended a, Extended b, std::int32_t n);

}  // namespace qx::exact
