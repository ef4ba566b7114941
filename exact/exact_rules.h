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
    // of the rule lies on the pole.  Unavailable: the rule cannot be had
    // (Cavalieri–Simpson with n odd, n ≤ 0, or beyond what can be settled;
    // `reason` says which, in Italian).
    Outcome value;
    // The reduced fraction ("7/32") when k ≥ 0 and it has at most 40 digits
    // in all; empty otherwise.
    std::string fraction;
    std::string reason;
};

RuleExact RuleValue(Rule rule, std::int32_t k, Extended a, Extended b, std::int32_t n);

struct ErrorSplit {
    Outcome method;    // exact rule − exact integral
    Outcome rounding;  // computed − exact rule
    Outcome total;     // computed − exact integral, as ErrorOf gives it
};

ErrorSplit SplitError(Rule rule, Extended computed, std::int32_t k, Extended a, Extended b, std::int32_t n);

}  // namespace qx::exact
