// Exact sums of powers along an arithmetic progression of integers,
//   S = Σ_{i<m} (u + i·v)^k,
// for the exact value of a rule.  For k ≥ 0 in closed form through the
// binomial expansion and the index power sums Σ_{i<m} i^j, so the cost does
// not grow with m; any k term by term (k < 0 gives a rational), only for
// small m.  Each has a size bound beyond which it declines: the numbers grow
// as k times the bits of the largest |u + i·v|.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qx::exact {

// The closed form's limits: k ≤ kMaxClosedPower and k² · bits ≤
// kMaxClosedWork, where bits is the size of the largest |u + i·v|: about k
// products of numbers of up to k · bits, which keeps one rule well under
// 0.1 s.
inline constexpr int kMaxClosedPower = 256;
inline constexpr long kMaxClosedWork = 1L << 24;
// Term by term: at most this many terms, and m · |k| · bits (the size of the
// sum's numerator and denominator together) ≤ kMaxDirectBits.
inline constexpr std::int64_t kMaxDirectTerms = 4096;
inline constexpr long kMaxDirectBits = 1L << 18;

// Σ_{i<m} i^j for j = 0 … k (with 0^0 = 1), for one m, made once and kept:
// the terms of one rule often share m.
class IndexPowerSums {
public:
    const std::vector<mpz_class>& For(std::int64_t m, int k);

private:
    std::map<std::int64_t, std::vector<mpz_class>> sums_;
};

// Bits of the largest |u + i·v|, i < m.
long LargestBits(const mpz_class& u, const mpz_class& v, std::int64_t m);

// S exactly, or nothing when beyond the bounds above.
std::optional<mpq_class> PowerSum(const mpz_class& u, const mpz_class& v, std::int64_t m, std::int32_t k,
                                  IndexPowerSums& indexSums);

}  // namespace qx::exact
