// The exact value of every rule and the split of its error, against a table
// worked out independently in Python (fractions, Bernoulli polynomials,
// mpmath's Hurwitz zeta and digamma): tests/exact_rules_table.py.  Values
// compared bit for bit, fractions as text, and in every row the two parts
// of the error add up to the total within their three roundings.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "exact/exact_rules.h"
#include "tests/model/exact_model.h"

namespace qx::exact {
namespace {

struct Expected {
    Status status;
    const char* bits;
};

struct RuleRow {
    Rule rule;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    Extended computed;
    Expected value;
    const char* fraction;
    Expected method, rounding, total;
};

const RuleRow kRows[] = {
#include "exact_rules_table.inc"
};

// The bits as the table writes them: sign and exponent : significand.
std::string Show(const Outcome& o) {
    return std::to_string(static_cast<int>(o.status)) + " " +
           (o.status == Status::Finite ? model::BitPattern(o.value) : "");
}

std::string Show(const Expected& e) {
    return std::to_string(static_cast<int>(e.status)) + " " + (e.status == Status::Finite ? e.bits : "");
}

std::string Describe(const RuleRow& r) {
    char text[160];
    std::snprintf(text, sizeof text, "%s k=%d a=%La b=%La n=%d", std::string(RuleName(r.rule)).c_str(), r.k, r.a, r.b,
                  r.n);
    return text;
}

TEST(ExactRules, EveryRuleMatchesTheIndependentTable) {
    for (const RuleRow& r : kRows) {
        SCOPED_TRACE(Describe(r));
        const RuleExact e = RuleValue(r.rule, r.k, r.a, r.b, r.n);
        EXPECT_EQ(Show(e.value), Show(r.value));
        EXPECT_EQ(e.fraction, r.fraction);
        if (e.value.status == Status::Unavailable) {
            EXPECT_FALSE(e.reason.empty());
        }
    }
}

TEST(ExactRules, ErrorSplitMatchesTheIndependentTable) {
    for (const RuleRow& r : kRows) {
        SCOPED_TRACE(Describe(r));
        const ErrorSplit s = SplitError(r.rule, r.computed, r.k, r.a, r.b, r.n);
        EXPECT_EQ(Show(s.method), Show(r.method));
        EXPECT_EQ(Show(s.rounding), Show(r.rounding));
        EXPECT_EQ(Show(s.total), Show(r.total));
    }
}

// Half a unit in the last place of x (of the smallest subnormal for 0), as
// an exact MPFR number.
void HalfUlp(mpfr_t out, Extended x) {
    int e = 0;
    std::frexp(x, &e);  // x in [2^(e−1), 2^e)
    const long exponent = x == 0 ? -16445 : std::max(e - 1, -16382) - 63;
    mpfr_set_ui_2exp(out, 1, exponent - 1, MPFR_RNDN);
}

// |method + rounding − total| ≤ the three half units: each part is the exact
// difference rounded once, and the exact differences add up.
TEST(ExactRules, TheTwoPartsAddUpToTheTotalInEveryRow) {
    mpfr_t sum, bound, half;
    mpfr_inits2(40000, sum, bound, half, static_cast<mpfr_ptr>(nullptr));
    for (const RuleRow& r : kRows) {
        const ErrorSplit s = SplitError(r.rule, r.computed, r.k, r.a, r.b, r.n);
        if (s.method.status != Status::Finite || s.rounding.status != Status::Finite) continue;
        SCOPED_TRACE(Describe(r));
        ASSERT_EQ(s.total.status, Status::Finite);
        mpfr_set_ld(sum, s.method.value, MPFR_RNDN);
        mpfr_set_ld(half, s.rounding.value, MPFR_RNDN);
        mpfr_add(sum, sum, half, MPFR_RNDN);
        mpfr_set_ld(half, s.total.value, MPFR_RNDN);
        mpfr_sub(sum, sum, half, MPFR_RNDN);
        mpfr_abs(sum, sum, MPFR_RNDN);
        mpfr_set_ui(bound, 0, MPFR_RNDN);
        for (Extended part : {s.method.value, s.rounding.value, s.total.value}) {
            HalfUlp(half, part);
            mpfr_add(bound, bound, half, MPFR_RNDN);
        }
        EXPECT_LE(mpfr_cmp(sum, bound), 0);
    }
    mpfr_clears(sum, bound, half, static_cast<mpfr_ptr>(nullptr));
}

TEST(ExactRules, SaysWhyARuleCannotBeHad) {
    EXPECT_EQ(RuleValue(Rule::Simpson, 2, 0, 1, 3).reason, "la regola delle parabole richiede un numero pari di passi");
    for (std::int32_t n : {0, -4}) {
        const RuleExact e = RuleValue(Rule::Left, 2, 0, 1, n);
        EXPECT_EQ(e.value.status, Status::Unavailable);
        EXPECT_FALSE(e.reason.empty());
    }
    const RuleExact huge = RuleValue(Rule::Left, 100000, 0, 1, 2147483647);
    EXPECT_EQ(huge.value.status, Status::Unavailable);
    EXPECT_FALSE(huge.reason.empty());
}

}  // namespace
}  // namespace qx::exact
