// Rounding exact values and Arb balls once to Extended: to nearest even,
// subnormal results on their own fixed grid, overflow as BeyondRange.  And
// Ziv's loop over balls: try a working precision, double it until every
// point of the ball rounds to the same Extended, give up past a cap.
#pragma once

#include <arb.h>
#include <gmpxx.h>
#include <mpfr.h>

#include <optional>

#include "exact/exact_integral.h"

namespace qx::exact {

// MPFR's widest exponent range for the life of the object (the setting is
// per thread, so it is put back afterwards).
class WideMpfrRange {
public:
    WideMpfrRange();
    ~WideMpfrRange();
    WideMpfrRange(const WideMpfrRange&) = delete;
    WideMpfrRange& operator=(const WideMpfrRange&) = delete;

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// q · 2^shift, correctly rounded.
Outcome RoundRational(const mpq_class& q, long shift);

// The Extended every point of the ball rounds to, or nothing when they
// differ (or the ball holds 0 and is not exactly 0).
std::optional<Outcome> RoundBall(const arb_t x);

class Ball {
public:
    Ball() { arb_init(value_); }
    ~Ball() { arb_clear(value_); }
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;
    arb_ptr get() { return value_; }
    arb_srcptr get() const { return value_; }

private:
    arb_t value_;
};

// The first precision suffices almost always; the cap keeps a request that
// cannot be settled (a true value on a rounding boundary, or a cancellation
// deeper than ~16000 bits) from running on.
inline constexpr slong kFirstBallPrecision = 128;
inline constexpr slong kLastBallPrecision = 1 << 14;

// approximate(Ball&, slong precision) fills the ball for that precision.
// Nothing when even the last precision leaves the rounding open.
template <class Approximate>
std::optional<Outcome> ZivRound(const Approximate& approximate) {
    for (slong precision = kFirstBallPrecision; precision <= kLastBallPrecision; precision *= 2) {
        Ball x;
        approximate(x, precision);
        if (std::optional<Outcome> rounded = RoundBall(x.get())) return rounded;
    }
    return std::nullopt;
}

}  // namespace qx::exact
