#include "exact/extended_rounding.h"

#include <algorithm>
#include <cmath>

namespace qx::exact {
namespace {

// Extended in MPFR's terms (value = 0.1… × 2^exponent): the largest finite
// value has exponent 16384; a value of exponent e keeps e + 16445 bits
// below 2^-16381 (the subnormals), at most 64.
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kSubnormalBits = 16445;
constexpr mpfr_prec_t kBits = 64;

class Mpfr {
public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Mpfr() { mpfr_clear(value_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr operator*() { return value_; }

private:
    mpfr_t value_;
};

// The value as an exact MPFR number scaled by 2^shift, or as a rational:
// both say their exponent, round themselves at a precision, and compare
// their magnitude with 2^-16446 (half the smallest subnormal).
struct ExactRational {
    const mpq_class& q;
    long shift;
    mpfr_exp_t Exponent() const {
        Mpfr t(kBits);
        mpfr_set_q(*t, q.get_mpq_t(), MPFR_RNDZ);  // truncation keeps the exponent
        return mpfr_get_exp(*t) + shift;
    }
    int Sign() const { return sgn(q); }
    void RoundInto(mpfr_ptr r) const {
        mpfr_set_q(r, q.get_mpq_t(), MPFR_RNDN);
        mpfr_mul_2si(r, r, shift, MPFR_RNDN);  // exact
    }
    int CompareHalfTiny() const {
        mpq_class half(1);
        const long e = -16446 - shift;
        if (e >= 0) {
            mpq_mul_2exp(half.get_mpq_t(), half.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
        } else {
            mpq_div_2exp(half.get_mpq_t(), half.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
        }
        return cmp(abs(q), half);
    }
};

struct ExactArf {
    const arf_struct* x;
    mpfr_exp_t Exponent() const {
        Mpfr t(kBits);
        arf_get_mpfr(*t, x, MPFR_RNDZ);
        return mpfr_get_exp(*t);
    }
    int Sign() const { return arf_sgn(x); }
    void RoundInto(mpfr_ptr r) const { arf_get_mpfr(r, x, MPFR_RNDN); }
    int CompareHalfTiny() const {
        arf_t half, magnitude;
        arf_init(half);
        arf_init(magnitude);
        arf_one(half);
        arf_mul_2exp_si(half, half, -16446);
        arf_abs(magnitude, x);
        const int c = arf_cmp(magnitude, half);
        arf_clear(half);
        arf_clear(magnitude);
        return c;
    }
};

template <class Value>
Outcome Round(const Value& v) {
    const WideMpfrRange range;
    if (v.Sign() == 0) return {Status::Finite, 0};
    const mpfr_exp_t e = v.Exponent();
    if (e > kMaxExponent) return {Status::BeyondRange, 0};
    const Extended sign = v.Sign() < 0 ? -1 : 1;
    const mpfr_exp_t kept = std::min<mpfr_exp_t>(kBits, e + kSubnormalBits);
    if (kept <= 0) {
        // Below the smallest subnormal: it or 0, the tie to the even 0.
        const bool up = kept == 0 && v.CompareHalfTiny() > 0;
        return {Status::Finite, sign * (up ? std::numeric_limits<Extended>::denorm_min() : 0)};
    }
    Mpfr r(static_cast<mpfr_prec_t>(kept));
    v.RoundInto(*r);
    if (mpfr_get_exp(*r) > kMaxExponent) return {Status::BeyondRange, 0};
    return {Status::Finite, mpfr_get_ld(*r, MPFR_RNDN)};  // exact: it fits
}

bool Same(const Outcome& x, const Outcome& y) {
    return x.status == y.status &&
           (x.status != Status::Finite || (x.value == y.value && std::signbit(x.value) == std::signbit(y.value)));
}

}  // namespace

WideMpfrRange::WideMpfrRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
}

WideMpfrRange::~WideMpfrRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
}

Outcome RoundRational(const mpq_class& q, long shift) {
    return Round(ExactRational{q, shift});
}

std::optional<Outcome> RoundBall(const arb_t x) {
    if (arb_is_zero(x)) return Outcome{Status::Finite, 0};
    if (arb_contains_zero(x)) return std::nullopt;
    // Normal results: Arb's own test.  Every result: both ends of the ball
    // round alike, and rounding is monotone, so every point between does.
    const Outcome middle = Round(ExactArf{arb_midref(x)});
    if (middle.status == Status::Finite && std::isnormal(middle.value) && !arb_can_round_arf(x, kBits, ARF_RND_NEAR))
        return std::nullopt;
    arf_t radius, low, high;
    arf_init(radius);
    arf_init(low);
    arf_init(high);
    arf_set_mag(radius, arb_radref(x));
    arf_sub(low, arb_midref(x), radius, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_add(high, arb_midref(x), radius, ARF_PREC_EXACT, ARF_RND_DOWN);
    const bool settled = Same(Round(ExactArf{low}), middle) && Same(Round(ExactArf{high}), middle);
    arf_clear(radius);
    arf_clear(low);
    arf_clear(high);
    if (!settled) return std::nullopt;
    return middle;
}

}  // namespace qx::exact
