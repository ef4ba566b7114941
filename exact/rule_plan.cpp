#include "exact/rule_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::exact {
namespace {

// x = ±mantissa·2^exponent with the mantissa odd (x ≠ 0).
struct Dyadic {
    mpz_class mantissa;
    long exponent = std::numeric_limits<long>::max();
};

Dyadic Decompose(Extended x) {
    Dyadic d;
    if (x == 0) return d;
    int e = 0;
    const Extended fraction = std::frexp(std::fabs(x), &e);
    auto bits = static_cast<unsigned long long>(std::ldexp(fraction, 64));  // exact: 64 significant bits
    const int zeros = __builtin_ctzll(bits);
    bits >>= zeros;
    d.mantissa = static_cast<unsigned long>(bits);
    if (x < 0) d.mantissa = -d.mantissa;
    d.exponent = static_cast<long>(e) - 64 + zeros;
    return d;
}

mpz_class Scaled(const Dyadic& d, long exponent) {
    if (d.mantissa == 0) return 0;
    return d.mantissa << static_cast<mp_bitcnt_t>(d.exponent - exponent);
}

Term Nodes(std::int64_t first, std::int64_t count) {
    return {1, 2 * first, 2, count};
}

void AddNodes(std::vector<Term>& terms, std::int64_t first, std::int64_t last) {
    if (last >= first) terms.push_back(Nodes(first, last - first + 1));
}

bool HitsZero(const Grid& g, const Term& term) {
    // N(t) = 0 at t = −2αn/β: on the term's samples?
    const mpz_class num = -2 * g.alpha * mpz_class(static_cast<long>(g.n));
    if (mpz_divisible_p(num.get_mpz_t(), g.beta.get_mpz_t()) == 0) return false;
    const mpz_class offset = num / g.beta - term.t0;
    if (mpz_divisible_ui_p(offset.get_mpz_t(), static_cast<unsigned long>(term.stride)) == 0) return false;
    const mpz_class i = offset / term.stride;
    return i >= 0 && i < term.count;
}

Plan Terms(std::vector<Term> terms) {
    return {Plan::Kind::Terms, std::move(terms), {}};
}

Plan Simpson(std::int64_t n) {
    if (n % 2 != 0) return {Plan::Kind::Unavailable, {}, "la regola delle parabole richiede un numero pari di passi"};
    const std::int64_t last = 2 * n;
    return Terms({{mpq_class(2, 3), 0, 4, n / 2 + 1},
                  {mpq_class(4, 3), 2, 4, n / 2},
                  {mpq_class(-1, 3), 0, 2, 1},
                  {mpq_class(-1, 3), last, 2, 1}});
}

// The zero of x on the node index scale: i* = −αn/β, as floor and ceiling.
struct Crossing {
    std::int64_t floor = 0;
    std::int64_t ceil = 0;
    bool inside = false;   // 0 < i* < n and not a node: one step straddles 0
    std::int64_t far = 0;  // on that step, the node farther from 0
};

std::int64_t Clamp(const mpz_class& x, std::int64_t n) {
    if (x < -1) return -1;
    if (x > n + 1) return n + 1;
    return x.get_si();
}

Crossing CrossingOf(const Grid& g) {
    mpq_class s(-g.alpha * mpz_class(static_cast<long>(g.n)), g.beta);
    s.canonicalize();
    mpz_class fl, cl;
    mpz_fdiv_q(fl.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
    mpz_cdiv_q(cl.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
    Crossing c{Clamp(fl, g.n), Clamp(cl, g.n), false, 0};
    c.inside = fl != cl && fl >= 0 && cl <= g.n;
    if (c.inside) c.far = (mpq_class(cl) - s > s - mpq_class(fl)) ? c.ceil : c.floor;
    return c;
}

// For even k: on every step the end nearer to 0 (a straddling step adds
// f(0) = 0 for k > 0), and the end farther from it.
std::vector<Term> NearEnds(const Crossing& c, std::int64_t n) {
    std::vector<Term> terms;
    AddNodes(terms, 1, std::min(c.floor, n));
    AddNodes(terms, std::max<std::int64_t>(c.ceil, 0), n - 1);
    return terms;
}

std::vector<Term> FarEnds(const Crossing& c, std::int64_t n) {
    std::vector<Term> terms;
    AddNodes(terms, 0, std::min(c.floor, n) - 1);
    AddNodes(terms, std::max<std::int64_t>(c.ceil + 1, 1), n);
    if (c.inside) terms.push_back(Nodes(c.far, 1));
    return terms;
}

Plan LowerOrUpper(bool lower, std::int32_t k, Extended a, Extended b, const Grid& g) {
    const std::int64_t n = g.n;
    if (k == 0) return Terms({Nodes(0, n)});
    // For k < 0 a step whose closed interval holds 0 has no finite bound,
    // and the steps cover [a, b]: its lower and upper sums are the pole.
    if (k < 0 && std::min(a, b) <= 0 && std::max(a, b) >= 0) return {Plan::Kind::Pole, {}, {}};
    const bool straddles = std::min(a, b) < 0 && std::max(a, b) > 0;
    const bool odd = k % 2 != 0;
    if (straddles && odd) {
        // x^k rises for odd k > 0, so the step's minimum is at its left or
        // right end as h's sign says.
        return Terms({Nodes(lower == (g.beta > 0) ? 0 : 1, n)});
    }
    // x^k = σ·|x|^k with one σ over [a, b] (a straddling interval only for
    // even k); |x|^k grows with |x| for k > 0.  So the minimum of each step
    // is at its end nearer to 0 or at the farther one.
    const bool negativeSide = std::max(a, b) <= 0;
    const bool positive = !(negativeSide && odd);
    const bool near = lower == (positive == (k > 0));
    // A straddling step's nearest point is 0 itself: f(0) = 0 adds nothing.
    const Crossing c = CrossingOf(g);
    return Terms(near ? NearEnds(c, n) : FarEnds(c, n));
}

Plan Basic(Rule rule, const Grid& g) {
    const std::int64_t n = g.n;
    switch (rule) {
    case Rule::Left:
        return Terms({Nodes(0, n)});
    case Rule::Right:
        return Terms({Nodes(1, n)});
    case Rule::Midpoint:
        return Terms({{1, 1, 2, n}});
    case Rule::Trapezoid:
        return Terms({Nodes(0, n + 1), {mpq_class(-1, 2), 0, 2, 1}, {mpq_class(-1, 2), 2 * n, 2, 1}});
    case Rule::Simpson:
        return Simpson(n);
    default:
        return {};
    }
}

bool SymmetricZero(Rule rule, std::int32_t k, Extended a, Extended b) {
    // Odd powers on [−c, c]: the samples of these rules pair off.
    return k % 2 != 0 && a == -b && (rule == Rule::Midpoint || rule == Rule::Trapezoid || rule == Rule::Simpson);
}

}  // namespace

Grid::Grid(Extended a, Extended b, std::int64_t steps) : n(steps) {
    const Dyadic da = Decompose(a), db = Decompose(b);
    exponent = std::min(da.exponent, db.exponent);
    if (exponent == std::numeric_limits<long>::max()) exponent = 0;
    alpha = Scaled(da, exponent);
    beta = Scaled(db, exponent) - alpha;
}

mpz_class Grid::Numerator(std::int64_t t) const {
    return 2 * alpha * mpz_class(static_cast<long>(n)) + beta * mpz_class(static_cast<long>(t));
}

Plan PlanRule(Rule rule, std::int32_t k, Extended a, Extended b, const Grid& grid) {
    if (rule == Rule::Simpson && grid.n % 2 != 0) return Simpson(grid.n);
    if (a == b) return {k < 0 && a == 0 ? Plan::Kind::Pole : Plan::Kind::Zero, {}, {}};
    Plan plan = (rule == Rule::Lower || rule == Rule::Upper) ? LowerOrUpper(rule == Rule::Lower, k, a, b, grid)
                                                             : Basic(rule, grid);
    if (plan.kind != Plan::Kind::Terms) return plan;
    if (k < 0 && std::any_of(plan.terms.begin(), plan.terms.end(), [&](const Term& t) { return HitsZero(grid, t); }))
        return {Plan::Kind::Pole, {}, {}};
    if (SymmetricZero(rule, k, a, b)) return {Plan::Kind::Zero, {}, {}};
    return plan;
}

}  // namespace qx::exact
