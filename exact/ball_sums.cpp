/*
 * Evaluates the exact rule and the exact integral as Arb balls by turning each arithmetic run of
 * samples into a Hurwitz zeta or digamma difference. SignedSum splits a run at zero into a
 * reflected negative part and a positive part and hands both to PositiveSum, which adds short runs
 * term by term. BallRule weights each plan term's run and then applies the grid's step factor and
 * power of two once. BallIntegral uses the closed antiderivative.
 */
#include "exact/ball_sums.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <cstdlib>

#include "exact/extended_rounding.h"

namespace qx::exact {
namespace {

// Owns an fmpz for one expression, so that Arb's fmpz arguments can be built from GMP integers or
// longs; it cannot be copied, so each value is cleared exactly once.
class Integer {
public:
    explicit Integer(const mpz_class& x) {
        fmpz_init(value_);
        fmpz_set_mpz(value_, x.get_mpz_t());
    }
    explicit Integer(long x) { fmpz_init_set_si(value_, x); }
    ~Integer() { fmpz_clear(value_); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    const fmpz* get() const { return value_; }

private:
    fmpz_t value_;
};

constexpr std::int64_t kDirectTerms = 8;  // fewer terms than this: add them one by one

// Σ_{i<m} (u + i·v)^k for u, v > 0 (k ≠ 0).
void PositiveSum(arb_t out, const mpz_class& u, const mpz_class& v, std::int64_t m, std::int32_t k, slong prec) {
    arb_zero(out);
    if (m <= 0) return;
    if (m < kDirectTerms) {
        const Integer power(static_cast<long>(k));
        Ball x;
        for (std::int64_t i = 0; i < m; ++i) {
            arb_set_fmpz(x.get(), Integer(mpz_class(u + v * mpz_class(static_cast<long>(i)))).get());
            arb_pow_fmpz(x.get(), x.get(), power.get(), prec);
            arb_add(out, out, x.get(), prec);
        }
        return;
    }
    Ball q, qm, first, last;
    // Σ (u+iv)^k = v^k Σ (q+i)^k with q = u/v, so the difference below runs over unit steps that
    // start at q.
    arb_fmpz_div_fmpz(q.get(), Integer(u).get(), Integer(v).get(), prec);
    arb_add_si(qm.get(), q.get(), static_cast<slong>(m), prec);
    if (k == -1) {
        arb_digamma(first.get(), qm.get(), prec);
        arb_digamma(last.get(), q.get(), prec);
        arb_sub(out, first.get(), last.get(), prec);
        // Digamma gives Σ 1/(q+i), and dividing by v restores 1/(u+iv) = (1/v)·1/(q+i).
        arb_div_fmpz(out, out, Integer(v).get(), prec);
        return;
    }
    Ball s, scale;
    // ζ(−k, q) − ζ(−k, q+m) = Σ_{i<m} (q+i)^k; for example, k=2, q=1, m=2 gives 1 + 4 = 5.
    arb_set_si(s.get(), -static_cast<slong>(k));
    arb_hurwitz_zeta(first.get(), s.get(), q.get(), prec);
    arb_hurwitz_zeta(last.get(), s.get(), qm.get(), prec);
    arb_sub(out, first.get(), last.get(), prec);
    arb_set_fmpz(scale.get(), Integer(v).get());
    arb_pow_fmpz(scale.get(), scale.get(), Integer(static_cast<long>(k)).get(), prec);
    arb_mul(out, out, scale.get(), prec);
}

// Σ_{i<m} (u + i·v)^k, samples of either sign (none 0 for k < 0).
void SignedSum(arb_t out, mpz_class u, mpz_class v, std::int64_t m, std::int32_t k, slong prec) {
    bool negate = false;
    if (v < 0) {  // (u + i·v)^k = (−1)^k (−u + i·(−v))^k
        u = -u;
        v = -v;
        negate = (k % 2 != 0);
    }
    // The first `below` samples are negative; reflected they run upwards
    // from −(u + (below − 1)·v).
    mpz_class negativeCount;
    const mpz_class minusU = -u;
    // The ceiling of −u/v counts the samples below 0: u=−5, v=2 gives ceil(5/2)=3, for the samples
    // −5, −3, −1.
    mpz_cdiv_q(negativeCount.get_mpz_t(), minusU.get_mpz_t(), v.get_mpz_t());
    // Clamped to 0..m, so an all-positive run reflects nothing and an all-negative run reflects
    // every sample.
    const std::int64_t below = negativeCount <= 0 ? 0 : (negativeCount >= m ? m : negativeCount.get_si());
    Ball upper;
    // Reflected, the negatives become an upward run with the same step: −1, −3, −5 become 1, 3, 5
    // starting at −(u+(below−1)v). With below = 0, PositiveSum returns 0 at once.
    PositiveSum(out, -(u + v * mpz_class(static_cast<long>(below - 1))), v, below, k, prec);
    // (−x)^k = (−1)^k x^k, so odd powers negate the reflected part.
    if (k % 2 != 0) arb_neg(out, out);
    // A sample on 0 (only for k > 0 here) adds 0, and ζ(s, 0) is not defined.
    mpz_class start = u + v * mpz_class(static_cast<long>(below));
    std::int64_t rest = m - below;
    if (start == 0 && rest > 0) {
        start += v;
        --rest;
    }
    PositiveSum(upper.get(), start, v, rest, k, prec);
    arb_add(out, out, upper.get(), prec);
    if (negate) arb_neg(out, out);
}

}  // namespace

void BallRational(arb_t out, const mpq_class& q, long shift, slong precision) {
    fmpq_t f;
    fmpq_init(f);
    fmpq_set_mpq(f, q.get_mpq_t());
    arb_set_fmpq(out, f, precision);
    fmpq_clear(f);
    arb_mul_2exp_si(out, out, shift);
}

// 2^(E(k+1)) · β/n · (2n)^(−k) · Σ weight · Σ N(t)^k
void BallRule(arb_t out, const std::vector<Term>& terms, const Grid& g, std::int32_t k, slong prec) {
    arb_zero(out);
    Ball sum, weight;
    for (const Term& term : terms) {
        SignedSum(sum.get(), g.Numerator(term.t0), g.beta * mpz_class(static_cast<long>(term.stride)), term.count, k,
                  prec);
        BallRational(weight.get(), term.weight, 0, prec);
        arb_addmul(out, sum.get(), weight.get(), prec);
    }
    Ball scale;
    arb_set_ui(scale.get(), 2 * static_cast<ulong>(g.n));
    arb_pow_fmpz(scale.get(), scale.get(), Integer(-static_cast<long>(k)).get(), prec);
    arb_mul(out, out, scale.get(), prec);
    arb_mul_fmpz(out, out, Integer(g.beta).get(), prec);
    arb_div_si(out, out, static_cast<slong>(g.n), prec);
    // Scaling by 2^e is exact in Arb, so the power of two adds no width to the ball.
    arb_mul_2exp_si(out, out, g.exponent * (static_cast<long>(k) + 1));
}

// 2^(E(k+1)) · ((α+β)^(k+1) − α^(k+1)) / (k+1), or ln(1 + β/α) for k = −1.
void BallIntegral(arb_t out, const Grid& g, std::int32_t k, slong prec) {
    if (k == -1) {
        arb_fmpz_div_fmpz(out, Integer(g.beta).get(), Integer(g.alpha).get(), prec);
        // ln((α+β)/α) is taken as log1p(β/α); the grid's power of two cancels in the ratio, so no
        // shift is applied.
        arb_log1p(out, out, prec);
        return;
    }
    const Integer power(static_cast<long>(k) + 1);
    Ball low;
    arb_set_fmpz(out, Integer(mpz_class(g.alpha + g.beta)).get());
    arb_pow_fmpz(out, out, power.get(), prec);
    arb_set_fmpz(low.get(), Integer(g.alpha).get());
    arb_pow_fmpz(low.get(), low.get(), power.get(), prec);
    arb_sub(out, out, low.get(), prec);
    arb_div_si(out, out, static_cast<slong>(k) + 1, prec);
    arb_mul_2exp_si(out, out, g.exponent * (static_cast<long>(k) + 1));
}

}  // namespace qx::exact
