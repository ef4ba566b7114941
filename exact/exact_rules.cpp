/*
 * Computes the exact value of a rectangle rule and splits a computed sum's error into a method
 * part and a rounding part. Evaluate plans the rule's sample runs on the request's grid and tries
 * a closed-form rational sum first. Without one, it falls back to an Arb ball plan for k ≤
 * kMaxBallPower, or else marks the rule unavailable. RuleValue rounds the exact value and adds a
 * short fraction text. SplitError takes the total from ErrorOf, the method part as exact rule
 * minus exact integral, and the rounding part as computed minus exact rule.
 */
#include "exact/exact_rules.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "exact/ball_sums.h"
#include "exact/extended_rounding.h"
#include "exact/power_sums.h"
#include "exact/rule_plan.h"

namespace qx::exact {
namespace {

// This limit counts the numerator and denominator digits together, without the sign or the slash.
constexpr std::size_t kMaxFractionDigits = 40;
// Beyond the rational's bounds a k ≥ 0 goes to the balls up to this k: Arb's
// ζ(−k, q) costs about k² and loses about k bits to cancellation.
constexpr std::int32_t kMaxBallPower = 512;
// Fractions and powers of two larger than this many bits are not written out
// to be measured (40 digits are at most 133 bits once reduced).
constexpr std::size_t kMaxFractionWork = 1 << 20;

// The exact rule: a rational q · 2^shift where it can be written out, else
// the plan for a ball (k < 0, or k ≤ kMaxBallPower), else why not.
struct ExactRule {
    // Rational holds q and shift; Ball uses only plan; Pole and Unavailable carry no value, and
    // Unavailable adds a reason.
    enum class Kind { Rational, Ball, Pole, Unavailable };
    Kind kind = Kind::Rational;
    mpq_class q;
    long shift = 0;
    Plan plan;
    std::string reason;
};

struct Request {
    std::int32_t k;
    Extended a, b;
    Grid grid;
};

// Adds weight · PowerSum over each term's run, sharing one IndexPowerSums across the terms. It
// returns nullopt as soon as any run has no closed form, so the caller falls back to balls.
std::optional<mpq_class> TermsSum(const std::vector<Term>& terms, const Grid& g, std::int32_t k) {
    IndexPowerSums indexSums;
    mpq_class total = 0;
    for (const Term& term : terms) {
        std::optional<mpq_class> s = PowerSum(g.Numerator(term.t0), g.beta * mpz_class(static_cast<long>(term.stride)),
                                              term.count, k, indexSums);
        if (!s) return std::nullopt;
        total += term.weight * *s;
    }
    return total;
}

// β/n · (2n)^(−k)
mpq_class StepFactor(const Grid& g, std::int32_t k) {
    mpz_class power;
    const mpz_class twoN = 2 * mpz_class(static_cast<long>(g.n));
    // k ≥ 0 puts (2n)^|k| in the denominator and k < 0 puts it in the numerator; β=3, n=2, k=1
    // gives 3/(2·4) = 3/8.
    mpz_pow_ui(power.get_mpz_t(), twoN.get_mpz_t(), static_cast<unsigned long>(std::abs(static_cast<long>(k))));
    mpq_class factor = k >= 0 ? mpq_class(g.beta, g.n * power) : mpq_class(g.beta * power, g.n);
    factor.canonicalize();
    return factor;
}

ExactRule Evaluate(Rule rule, const Request& r) {
    ExactRule e;
    // The grid exponent E is raised like x^(k+1), so the rule's value is q · 2^(E(k+1)).
    const long shift = r.grid.exponent * (static_cast<long>(r.k) + 1);
    e.plan = PlanRule(rule, r.k, r.a, r.b, r.grid);
    switch (e.plan.kind) {
    case Plan::Kind::Zero:
        return e;
    case Plan::Kind::Pole:
        e.kind = ExactRule::Kind::Pole;
        return e;
    case Plan::Kind::Unavailable:
        e.kind = ExactRule::Kind::Unavailable;
        e.reason = e.plan.reason;
        return e;
    case Plan::Kind::Terms:
        break;
    }
    if (std::optional<mpq_class> s = TermsSum(e.plan.terms, r.grid, r.k)) {
        e.q = *s * StepFactor(r.grid, r.k);
        e.shift = shift;
        return e;
    }
    // This test includes every negative k.
    if (r.k < 0 || r.k <= kMaxBallPower) {
        e.kind = ExactRule::Kind::Ball;
        return e;
    }
    e.kind = ExactRule::Kind::Unavailable;
    e.reason = "esponente troppo grande per il valore esatto di questa regola";
    return e;
}

std::string FractionText(const mpq_class& q, long shift) {
    const std::size_t bits = mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
    if (bits > kMaxFractionWork || static_cast<std::size_t>(std::abs(shift)) > kMaxFractionWork) return {};
    mpq_class exact = q;  // the power of two may still cancel: both keep the fraction reduced
    if (shift >= 0) {
        mpq_mul_2exp(exact.get_mpq_t(), exact.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
    } else {
        mpq_div_2exp(exact.get_mpq_t(), exact.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
    }
    // sizeinbase may say one digit too many, never too few
    if (mpz_sizeinbase(exact.get_num_mpz_t(), 10) + mpz_sizeinbase(exact.get_den_mpz_t(), 10) > kMaxFractionDigits + 2)
        return {};
    const std::string digits = mpz_class(abs(exact.get_num())).get_str();
    const bool whole = exact.get_den() == 1;
    const std::string den = whole ? std::string() : exact.get_den().get_str();
    if (digits.size() + den.size() > kMaxFractionDigits) return {};
    // q = 3/4 with shift 1 gives the text 3/2; with shift 2 the denominator cancels and the text
    // is 3.
    return (exact < 0 ? "-" : "") + digits + (whole ? "" : "/" + den);
}

constexpr const char* kUnsettled = "precisione insufficiente per arrotondare il valore esatto";

Outcome FromBall(const std::optional<Outcome>& rounded) {
    return rounded ? *rounded : Outcome{Status::Unavailable, 0};
}

Request MakeRequest(std::int32_t k, Extended a, Extended b, std::int32_t n) {
    return {k, a, b, Grid(a, b, n)};
}

// The exact rule as a ball at each working precision, made once: both
// parts of the split need it, and each Ziv loop usually stops at the first.
class RuleBalls {
public:
    RuleBalls(const ExactRule& e, const Request& r) : e_(e), r_(r) {}
    // Keeps one ball per precision, so MethodError and RoundingError share the rule's evaluation.
    // The returned pointer stays valid while this object lives, because each Ball sits in its own
    // heap block.
    arb_srcptr At(slong prec) {
        std::unique_ptr<Ball>& ball = balls_[prec];
        if (!ball) {
            ball = std::make_unique<Ball>();
            // A rational rule reaches here only from MethodError with k = −1, where the logarithm
            // forces the ball path.
            if (e_.kind == ExactRule::Kind::Rational) {
                BallRational(ball->get(), e_.q, e_.shift, prec);
            } else {
                BallRule(ball->get(), e_.plan.terms, r_.grid, r_.k, prec);
            }
        }
        return ball->get();
    }

private:
    const ExactRule& e_;
    const Request& r_;
    std::map<slong, std::unique_ptr<Ball>> balls_;
};

// computed − exact rule
Outcome RoundingError(const ExactRule& e, Extended computed, RuleBalls& rule) {
    if (!std::isfinite(computed)) return {Status::Unavailable, 0};
    if (e.kind == ExactRule::Kind::Rational) {
        // computed = c · 2^shift exactly, c rational
        const Grid dyadic(computed, 0, 1);  // computed = α · 2^E
        mpq_class c(dyadic.alpha);
        // Aligns computed to the rule's power of two, so the difference is one rational times
        // 2^shift; E = 3 and shift = 1 give c = α·4.
        const long up = dyadic.exponent - e.shift;
        if (up >= 0) {
            mpq_mul_2exp(c.get_mpq_t(), c.get_mpq_t(), static_cast<mp_bitcnt_t>(up));
        } else {
            mpq_div_2exp(c.get_mpq_t(), c.get_mpq_t(), static_cast<mp_bitcnt_t>(-up));
        }
        return RoundRational(c - e.q, e.shift);
    }
    const Grid dyadic(computed, 0, 1);
    // A ball rule is subtracted again at each Ziv precision until the difference can be rounded.
    return FromBall(ZivRound([&](Ball& x, slong prec) {
        BallRational(x.get(), mpq_class(dyadic.alpha), dyadic.exponent, prec);
        arb_sub(x.get(), x.get(), rule.At(prec), prec);
    }));
}

// 2^(E(k+1)) · ((α+β)^(k+1) − α^(k+1)) / (k+1) without the power of two.
mpq_class RationalIntegral(const Grid& g, std::int32_t k) {
    const long p = static_cast<long>(k) + 1;
    auto power = [&](const mpz_class& x) {
        mpz_class y;
        mpz_pow_ui(y.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(std::abs(p)));
        mpq_class result = p >= 0 ? mpq_class(y) : mpq_class(mpz_class(1), y);
        result.canonicalize();
        return result;
    };
    // MethodError calls this only for k ≠ −1, so p is never 0. For p < 0 the powers are
    // reciprocals: k = −2 gives 1/α − 1/(α+β) after dividing by −1.
    mpq_class integral = (power(g.alpha + g.beta) - power(g.alpha)) / mpq_class(p);
    return integral;
}

// exact rule − exact integral
Outcome MethodError(const ExactRule& e, const Request& r, RuleBalls& rule) {
    if (r.k <= -1 && std::min(r.a, r.b) <= 0 && std::max(r.a, r.b) >= 0) return {Status::NoFiniteIntegral, 0};
    if (r.a == r.b) return {Status::Finite, 0};
    if (e.kind == ExactRule::Kind::Rational && r.k != -1)
        return RoundRational(e.q - RationalIntegral(r.grid, r.k), e.shift);
    return FromBall(ZivRound([&](Ball& x, slong prec) {
        BallIntegral(x.get(), r.grid, r.k, prec);
        // Rule minus integral, the sign in which the method error is reported.
        arb_sub(x.get(), rule.At(prec), x.get(), prec);
    }));
}

Outcome Failed(const ExactRule& e) {
    return {e.kind == ExactRule::Kind::Pole ? Status::NoFiniteIntegral : Status::Unavailable, 0};
}

constexpr const char* kNoSteps = "il numero dei passi deve essere positivo";

}  // namespace

RuleExact RuleValue(Rule rule, std::int32_t k, Extended a, Extended b, std::int32_t n) {
    // n ≤ 0 is refused before a Grid is built from it.
    if (n <= 0) return {{Status::Unavailable, 0}, {}, kNoSteps};
    const Request r = MakeRequest(k, a, b, n);
    const ExactRule e = Evaluate(rule, r);
    switch (e.kind) {
    case ExactRule::Kind::Rational:
        return {RoundRational(e.q, e.shift), FractionText(e.q, e.shift), {}};
    case ExactRule::Kind::Ball: {
        const Outcome value =
            FromBall(ZivRound([&](Ball& x, slong prec) { BallRule(x.get(), e.plan.terms, r.grid, r.k, prec); }));
        // Unavailable from the Ziv loop is reported with the kUnsettled reason.
        return {value, {}, value.status == Status::Unavailable ? kUnsettled : ""};
    }
    case ExactRule::Kind::Pole:
        return {Failed(e), {}, {}};
    case ExactRule::Kind::Unavailable:
        return {Failed(e), {}, e.reason};
    }
    return {};
}

ErrorSplit SplitError(Rule rule, Extended computed, std::int32_t k, Extended a, Extended b, std::int32_t n) {
    ErrorSplit split;
    // The total does not depend on the rule, so it is filled even when n ≤ 0 or the rule fails.
    split.total = ErrorOf(computed, k, a, b);
    if (n <= 0) {
        split.method = split.rounding = {Status::Unavailable, 0};
        return split;
    }
    const Request r = MakeRequest(k, a, b, n);
    const ExactRule e = Evaluate(rule, r);
    if (e.kind == ExactRule::Kind::Pole || e.kind == ExactRule::Kind::Unavailable) {
        split.method = split.rounding = Failed(e);
        return split;
    }
    // One RuleBalls serves both parts, so for a ball rule the precisions MethodError builds can be
    // reused by RoundingError.
    RuleBalls balls(e, r);
    split.method = MethodError(e, r, balls);
    split.rounding = RoundingError(e, computed, balls);
    return split;
}

}  // namespace qx::exact
