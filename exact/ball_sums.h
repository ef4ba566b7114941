// The exact rule and the exact integral as Arb balls at a working
// precision, for the requests whose rational is too large to write out
// (k < 0 with many steps, k ≥ 0 beyond the closed forms' bounds).
// Σ_{i<m} (q + i)^k is ζ(−k, q) − ζ(−k, q + m) for k ≠ −1 and ψ(q + m) − ψ(q)
// for k = −1 (Hurwitz zeta, digamma), over samples of one sign (the negative
// ones reflected).  For k < 0 every sample must miss 0.
#pragma once

#include <arb.h>

#include <cstdint>
#include <vector>

#include "exact/rule_plan.h"

namespace qx::exact {

void BallRule(arb_t out, const std::vector<Term>& terms, const Grid& grid, std::int32_t k, slong precision);

// The integral of x^k over [a, b] (no pole inside).
void BallIntegral(arb_t out, const Grid& grid, std::int32_t k, slong precision);

// A rational q · 2^shift as a ball.
void BallRational(arb_t out, const mpq_class& q, long shift, slong precision);

}  // namespace qx::exact
