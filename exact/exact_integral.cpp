#include "exact/exact_integral.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>

namespace qx::exact {
namespace {

// Precision of the first try and of the last: a Ziv loop doubles the
// working precision until the approximation's error bound settles the
// rounding.  At the last one the bound is below 2^-130000 of the value, far
// beneath the smallest Extended, so only a true value lying exactly on a
// rounding boundary could still be undecided; it is then rounded as it is.
constexpr mpfr_prec_t kFirstPrecision = 128;
constexpr mpfr_prec_t kLastPrecision = mpfr_prec_t{1} << 17;

// Extended in MPFR's terms (value = 0.1… × 2^exponent): the largest finite
// value has exponent 16384, the smallest subnormal 2^-16445 exponent −16444.
constexpr mpfr_exp_t kExtendedMaxExponent = 16384;
constexpr mpfr_exp_t kExtendedSubnormalBits = 16445;  // bits at exponent e: e + this, at most 64
constexpr mpfr_prec_t kExtendedBits = 64;

class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    Real(Extended x) : Real(kExtendedBits) { mpfr_set_ld(value_, x, MPFR_RNDN); }  // exact
    ~Real() { mpfr_clear(value_); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    mpfr_ptr operator*() { return value_; }
    mpfr_srcptr operator*() const { return value_; }

private:
    mpfr_t value_;
};

// The work needs the widest exponent range (b^(k+1) for |k| near 2^31 lies
// far beyond any float format); MPFR's setting is per thread, so it is put
// back afterwards, and so are MPFR's cached constants let go.
class WideExponents {
public:
    WideExponents() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    ~WideExponents() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_free_cache();
    }

private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
};

// An approximation with |error| ≤ 2^(exponent(value) − goodBits), or exact.
struct Approximation {
    explicit Approximation(mpfr_prec_t precision) : value(precision) {}
    Real value;
    long goodBits = 0;
    bool exact = false;
};

bool ZeroIntegral(std::int32_t k, Extended a, Extended b) {
    const bool evenPower = (static_cast<std::int64_t>(k) + 1) % 2 == 0;
    return a == b || (k != -1 && evenPower && a == -b);
}

bool PoleInRange(std::int32_t k, Extended a, Extended b) {
    return k <= -1 && std::min(a, b) <= 0 && std::max(a, b) >= 0;
}

// (b^(k+1) − a^(k+1)) / (k+1), with an error bound that follows the
// cancellation in the difference.
void ApproximatePowerRule(std::int32_t k, Extended a, Extended b, mpfr_prec_t precision, Approximation& q) {
    const long power = static_cast<long>(k) + 1;
    Real pa(precision), pb(precision), d(precision);
    const int ta = mpfr_pow_si(*pa, *Real(a), power, MPFR_RNDN);
    const int tb = mpfr_pow_si(*pb, *Real(b), power, MPFR_RNDN);
    const int td = mpfr_sub(*d, *pb, *pa, MPFR_RNDN);
    const int tq = mpfr_div_si(*q.value, *d, power, MPFR_RNDN);
    q.exact = ta == 0 && tb == 0 && td == 0 && tq == 0;
    if (mpfr_zero_p(*d)) {
        q.goodBits = 0;  // all cancelled: more precision needed
        return;
    }
    mpfr_exp_t widest = mpfr_get_exp(*d);
    if (!mpfr_zero_p(*pa)) widest = std::max(widest, mpfr_get_exp(*pa));
    if (!mpfr_zero_p(*pb)) widest = std::max(widest, mpfr_get_exp(*pb));
    // Three roundings of at most half an ulp at `widest` make the difference
    // good to precision − 1 − cancelled bits; the division costs two more.
    q.goodBits = static_cast<long>(precision) - 3 - static_cast<long>(widest - mpfr_get_exp(*d));
}

// ln(b/a) for a, b of the same sign: near 1 as log1p((b − a)/a), the
// difference being exact, so that b close to a loses nothing.
void ApproximateLogarithm(Extended a, Extended b, mpfr_prec_t precision, Approximation& q) {
    const Real ra(a), rb(b);
    const mpfr_exp_t spread = std::abs(mpfr_get_exp(*ra) - mpfr_get_exp(*rb));
    Real difference(kExtendedBits + 2 + static_cast<mpfr_prec_t>(spread));
    mpfr_sub(*difference, *rb, *ra, MPFR_RNDN);  // exact at this precision
    Real ratio(precision);
    mpfr_div(*ratio, *difference, *ra, MPFR_RNDN);
    if (mpfr_cmp_d(*ratio, 0.5) < 0 && mpfr_cmp_d(*ratio, -0.5) > 0) {
        mpfr_log1p(*q.value, *ratio, MPFR_RNDN);  // condition number below 1.5 here
    } else {
        mpfr_div(*ratio, *rb, *ra, MPFR_RNDN);
        mpfr_log(*q.value, *ratio, MPFR_RNDN);  // |result| ≥ ln 1.5 here
    }
    q.exact = false;  // a ≠ b, so the logarithm is transcendental
    q.goodBits = static_cast<long>(precision) - 3;
}

void ApproximateIntegral(std::int32_t k, Extended a, Extended b, mpfr_prec_t precision, Approximation& q) {
    if (k == -1) {
        ApproximateLogarithm(a, b, precision, q);
    } else {
        ApproximatePowerRule(k, a, b, precision, q);
    }
}

// Rounds the approximation once to Extended, or returns false when its error
// bound leaves the rounding open (unless `last`, see kLastPrecision).
bool RoundOnce(const Approximation& x, bool last, Outcome& out) {
    const mpfr_srcptr v = *x.value;
    if (mpfr_zero_p(v)) {
        if (!x.exact && !last) return false;
        out = {Status::Finite, 0};
        return true;
    }
    const mpfr_exp_t e = mpfr_get_exp(v);
    if (e > kExtendedMaxExponent) {
        out = {Status::BeyondRange, 0};
        return true;
    }
    const mpfr_exp_t kept = std::min<mpfr_exp_t>(kExtendedBits, e + kExtendedSubnormalBits);
    if (kept <= 0) {
        // Below the smallest subnormal: MPFR's own conversion rounds it to 0
        // or that subnormal.
        out = {Status::Finite, mpfr_get_ld(v, MPFR_RNDN)};
        return true;
    }
    if (!x.exact && !last && !mpfr_can_round(v, x.goodBits, MPFR_RNDN, MPFR_RNDN, kept)) return false;
    Real rounded(static_cast<mpfr_prec_t>(kept));
    mpfr_set(*rounded, v, MPFR_RNDN);
    const Extended value = mpfr_get_ld(*rounded, MPFR_RNDN);  // exact: it fits
    out = std::isinf(value) ? Outcome{Status::BeyondRange, 0} : Outcome{Status::Finite, value};
    return true;
}

// sum − q, with the error bound of q carried over.
void Subtract(Extended sum, const Approximation& q, mpfr_prec_t precision, Approximation& e) {
    const int te = mpfr_sub(*e.value, *Real(sum), *q.value, MPFR_RNDN);
    e.exact = q.exact && te == 0;
    if (mpfr_zero_p(*e.value) || (!q.exact && q.goodBits <= 0)) {
        e.goodBits = 0;
        return;
    }
    const mpfr_exp_t ee = mpfr_get_exp(*e.value);
    mpfr_exp_t bound = ee - static_cast<mpfr_exp_t>(precision) - 1;
    if (!q.exact) bound = std::max(bound, mpfr_get_exp(*q.value) - q.goodBits);
    e.goodBits = static_cast<long>(ee - (bound + 1));
}

}  // namespace

Outcome Integral(std::int32_t k, Extended a, Extended b) {
    if (PoleInRange(k, a, b)) return {Status::NoFiniteIntegral, 0};
    if (ZeroIntegral(k, a, b)) return {Status::Finite, 0};
    const WideExponents range;
    Outcome out;
    for (mpfr_prec_t p = kFirstPrecision;; p *= 2) {
        Approximation q(p);
        ApproximateIntegral(k, a, b, p, q);
        if (RoundOnce(q, p >= kLastPrecision, out)) return out;
    }
}

Outcome ErrorOf(Extended sum, std::int32_t k, Extended a, Extended b) {
    if (PoleInRange(k, a, b)) return {Status::NoFiniteIntegral, 0};
    if (ZeroIntegral(k, a, b)) return {Status::Finite, sum};
    const WideExponents range;
    Outcome out;
    for (mpfr_prec_t p = kFirstPrecision;; p *= 2) {
        Approximation q(p), e(p);
        ApproximateIntegral(k, a, b, p, q);
        Subtract(sum, q, p, e);
        if (RoundOnce(e, p >= kLastPrecision, out)) return out;
    }
}

}  // namespace qx::exact
