// A rule in exact arithmetic as data: which samples of x^k it adds and
// with which weights.  a and b are dyadic (they are Extended values), so
// with a = α·2^E and b = (α + β)·2^E every sample of a rule lies on the
// half-step grid
//   x(t) = (2αn + tβ) · 2^E / (2n),   t = 0, 1, …, 2n,
// nodes at even t, midpoints at odd t.  A rule is then a list of terms, each
// a weight times Σ_{i<count} x(t0 + i·stride)^k, and its value is
//   h · Σ weight · Σ x^k  =  2^(E(k+1)) · β/n · (2n)^(−k) · Σ weight · Σ N(t)^k
// with the integer N(t) = 2αn + tβ.  Plain C++ over GMP.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/rule.h"

namespace qx::exact {

// a = alpha·2^exponent, b = (alpha + beta)·2^exponent, both integers as
// small as the common exponent allows.
struct Grid {
    mpz_class alpha;
    mpz_class beta;
    long exponent = 0;
    std::int64_t n = 0;

    Grid(Extended a, Extended b, std::int64_t steps);
    // N(t) = 2αn + tβ, the numerator of the sample at half-step index t.
    mpz_class Numerator(std::int64_t t) const;
};

// weight · Σ_{i<count} x(t0 + i·stride)^k
struct Term {
    mpq_class weight;
    std::int64_t t0 = 0;
    std::int64_t stride = 2;
    std::int64_t count = 0;
};

struct Plan {
    enum class Kind { Terms, Zero, Pole, Unavailable };
    Kind kind = Kind::Terms;
    std::vector<Term> terms;
    std::string reason;  // for Unavailable, in Italian
};

// The terms of `rule` for x^k on the grid of a, b, n (n ≥ 1); Zero when the
// value is exactly 0 by the rule's symmetry or a = b; Pole when a sample (or
// for the lower and upper sums, a step's closed interval) touches the pole
// of x^k, k < 0.
Plan PlanRule(Rule rule, std::int32_t k, Extended a, Extended b, const Grid& grid);

}  // namespace qx::exact
