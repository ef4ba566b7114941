/*
 * Computes Σ_{i<m} (u + i·v)^k exactly, either in closed form or term by term. For k ≥ 0 within
 * the bounds, MakeIndexSums builds the index power sums by a recurrence, IndexPowerSums keeps them
 * per m, and ClosedForm expands the binomial against them. Otherwise TermByTerm adds the powers
 * one by one, halving the range. PowerSum chooses between the two from LargestBits and the size
 * bounds, and returns nothing when both are exceeded.
 */
#include "exact/power_sums.h"

#include <cstdlib>

namespace qx::exact {
namespace {

mpz_class Big(std::int64_t x) {
    return mpz_class(static_cast<long>(x));
}

// Σ_{i<m} i^j for every j ≤ k from Σ_{s≤j} C(j+1, s) P_s(m) = m^(j+1), which
// telescopes Σ_{i<m} ((i+1)^(j+1) − i^(j+1)); every P_j is an integer, so
// the division by j + 1 is exact.
std::vector<mpz_class> MakeIndexSums(std::int64_t m, int k) {
    std::vector<mpz_class> sums(static_cast<std::size_t>(k) + 1);
    std::vector<mpz_class> row{1, 1};  // C(1, ·)
    mpz_class mPower = Big(m);
    // P_0(m) counts the m terms, with 0^0 = 1.
    sums[0] = mPower;
    for (int j = 1; j <= k; ++j) {
        std::vector<mpz_class> next(row.size() + 1, 1);  // C(j+1, ·) by Pascal
        for (std::size_t s = 1; s < row.size(); ++s) next[s] = row[s - 1] + row[s];
        row.swap(next);
        mPower *= Big(m);
        mpz_class rest = mPower;
        for (int s = 0; s < j; ++s) rest -= row[static_cast<std::size_t>(s)] * sums[static_cast<std::size_t>(s)];
        // Example for j = 1, m = 3: row is {1, 2, 1}, so rest = 9 − 1·3 = 6, and 6 / 2 = 3 = 0 + 1
        // + 2.
        mpz_divexact_ui(rest.get_mpz_t(), rest.get_mpz_t(), static_cast<unsigned long>(j) + 1);
        sums[static_cast<std::size_t>(j)] = rest;
    }
    return sums;
}

// Σ_j C(k, j) u^(k−j) v^j P_j(m).
mpz_class ClosedForm(const mpz_class& u, const mpz_class& v, int k, const std::vector<mpz_class>& index) {
    std::vector<mpz_class> uPowers(static_cast<std::size_t>(k) + 1);
    uPowers[0] = 1;
    for (int j = 1; j <= k; ++j) uPowers[static_cast<std::size_t>(j)] = uPowers[static_cast<std::size_t>(j) - 1] * u;
    mpz_class total = 0, binomial = 1, vPower = 1;
    for (int j = 0; j <= k; ++j) {
        total += binomial * uPowers[static_cast<std::size_t>(k - j)] * vPower * index[static_cast<std::size_t>(j)];
        vPower *= v;
        // C(k, j)·(k − j)/(j + 1) = C(k, j + 1), an integer, so the division is exact. At j = k
        // the factor is 0, and no later step reads it.
        binomial *= k - j;
        mpz_divexact_ui(binomial.get_mpz_t(), binomial.get_mpz_t(), static_cast<unsigned long>(j) + 1);
    }
    return total;
}

// Σ_{first ≤ i < last} (u + i·v)^k, halving the range so that the fractions
// (k < 0) meet as products of equal size, reduced once at the end.
mpq_class TermByTerm(const mpz_class& u, const mpz_class& v, std::int64_t first, std::int64_t last, std::int32_t k) {
    if (last - first == 1) {
        mpz_class power;
        const mpz_class x = u + Big(first) * v;
        mpz_pow_ui(power.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(std::abs(static_cast<long>(k))));
        mpq_class term = k >= 0 ? mpq_class(power) : mpq_class(mpz_class(1), power);
        // For k < 0 with a negative base and odd |k|, the denominator comes out negative.
        term.canonicalize();  // the sign into the numerator
        return term;
    }
    const std::int64_t middle = first + (last - first) / 2;
    const mpq_class left = TermByTerm(u, v, first, middle, k), right = TermByTerm(u, v, middle, last, k);
    // Left unreduced here; PowerSum canonicalizes the full sum once.
    mpq_class sum(left.get_num() * right.get_den() + right.get_num() * left.get_den(),
                  left.get_den() * right.get_den());
    return sum;
}

}  // namespace

const std::vector<mpz_class>& IndexPowerSums::For(std::int64_t m, int k) {
    auto found = sums_.find(m);
    // A cached vector shorter than k + 1 is rebuilt and replaced for that m.
    if (found == sums_.end() || static_cast<int>(found->second.size()) <= k)
        found = sums_.insert_or_assign(m, MakeIndexSums(m, k)).first;
    return found->second;
}

long LargestBits(const mpz_class& u, const mpz_class& v, std::int64_t m) {
    const mpz_class last = u + Big(m - 1) * v;
    // |u + i·v| is linear in i, so its largest value is at i = 0 or i = m − 1.
    return static_cast<long>(std::max(mpz_sizeinbase(u.get_mpz_t(), 2), mpz_sizeinbase(last.get_mpz_t(), 2)));
}

std::optional<mpq_class> PowerSum(const mpz_class& u, const mpz_class& v, std::int64_t m, std::int32_t k,
                                  IndexPowerSums& indexSums) {
    if (m <= 0) return mpq_class(0);
    const long bits = LargestBits(u, v, m);
    const long magnitude = std::abs(static_cast<long>(k));
    const bool directFits = m <= kMaxDirectTerms && m * magnitude * bits <= kMaxDirectBits;
    const bool closedFits = k >= 0 && k <= kMaxClosedPower && magnitude * magnitude * bits <= kMaxClosedWork;
    // When both methods fit, the closed form is used only when m > k + 1. Example: k = 2, m = 3
    // goes term by term.
    if (closedFits && (!directFits || m > k + 1)) return mpq_class(ClosedForm(u, v, k, indexSums.For(m, k)));
    if (!directFits) return std::nullopt;
    mpq_class sum = TermByTerm(u, v, 0, m, k);
    sum.canonicalize();
    return sum;
}

}  // namespace qx::exact
