// The exact integral against an oracle of its own: MPFR at a fixed, very
// high precision, rounded once by MPFR's conversion, with none of the code
// under test (no error bounds, no log1p, no retries).  Compared bit for bit.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "exact/exact_integral.h"
#include "tests/model/exact_model.h"

namespace qx::exact {
namespace {

// 65536 bits, far beyond the 64-bit significand of Extended; each expected value is rounded to
// Extended only once, in Rounded.
constexpr mpfr_prec_t kOraclePrecision = 1 << 16;

using model::HexBits;

class Oracle {
public:
    // Widens MPFR's exponent range to its limits so that bounds such as 1e-4000 and powers up to
    // 2^31 neither overflow nor underflow inside MPFR before the one final rounding. This range is
    // process-wide MPFR state and is not restored.
    Oracle() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_inits2(kOraclePrecision, a_, b_, t_, u_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Oracle() {
        mpfr_clears(a_, b_, t_, u_, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache();
    }

    // The integral into t_, to that precision.
    void Integral(std::int32_t k, Extended a, Extended b) {
        mpfr_set_ld(a_, a, MPFR_RNDN);
        mpfr_set_ld(b_, b, MPFR_RNDN);
        // For k = −1 the integral is ln(b/a). Taking the ratio, not a difference of logarithms,
        // also covers two negative bounds: for LogarithmOfNegatives, −1/−2 = 0.5 gives ln 0.5.
        if (k == -1) {
            mpfr_div(t_, b_, a_, MPFR_RNDN);
            mpfr_log(t_, t_, MPFR_RNDN);
            return;
        }
        // Passing k + 1 as long keeps k = 2147483647 from overflowing int, so the exponent there
        // is 2^31.
        mpfr_pow_si(t_, b_, k + 1L, MPFR_RNDN);
        mpfr_pow_si(u_, a_, k + 1L, MPFR_RNDN);
        mpfr_sub(t_, t_, u_, MPFR_RNDN);
        mpfr_div_si(t_, t_, k + 1L, MPFR_RNDN);
    }

    Extended Rounded() { return mpfr_get_ld(t_, MPFR_RNDN); }

    // Returns sum − integral. It overwrites t_, which must hold the integral left by Integral, so
    // Integral has to run again before each further call.
    Extended ErrorOf(Extended sum) {
        mpfr_set_ld(u_, sum, MPFR_RNDN);
        mpfr_sub(t_, u_, t_, MPFR_RNDN);
        return Rounded();
    }

private:
    mpfr_t a_, b_, t_, u_;
};

// One parameter row: the name is used only as the test's label.
struct ExactCase {
    const char* name;
    std::int32_t k;
    Extended a;
    Extended b;
};

void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << c.name;
}

const Extended kJustAboveOne = std::nextafter(1.0L, 2.0L);  // 1 + 2^-63

class ExactRows : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactRows, MatchTheOracleBitForBit) {
    const ExactCase& c = GetParam();
    Oracle oracle;
    oracle.Integral(c.k, c.a, c.b);
    // The value from the code under test, compared by hex bit pattern so that a zero's sign and
    // the last bit both count.
    const Outcome integral = Integral(c.k, c.a, c.b);
    ASSERT_EQ(integral.status, Status::Finite);
    EXPECT_EQ(HexBits(integral.value), HexBits(oracle.Rounded()));

    // The error of a sum a little off the exact value, and of one far off.
    for (const Extended sum : {oracle.Rounded(), std::nextafter(oracle.Rounded(), LDBL_MAX), c.b - c.a}) {
        // Restores t_, which the previous ErrorOf overwrote.
        oracle.Integral(c.k, c.a, c.b);
        const Outcome error = ErrorOf(sum, c.k, c.a, c.b);
        ASSERT_EQ(error.status, Status::Finite);
        EXPECT_EQ(HexBits(error.value), HexBits(oracle.ErrorOf(sum))) << "sum " << HexBits(sum);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Integrals, ExactRows,
    ::testing::Values(
        ExactCase{"Square", 2, 0, 1}, ExactCase{"ConstantIsTheWidth", 0, 0.1L, 0.3L}, ExactCase{"Cube", 3, -1, 2},
        ExactCase{"BAfterA", 2, 1, 0}, ExactCase{"CubeWithBCloseToA", 3, 1, kJustAboveOne},
        ExactCase{"SquareWithBCloseToATiny", 2, 1e-3000L, std::nextafter(1e-3000L, 1.0L)},
        ExactCase{"ReciprocalIsLogarithm", -1, 1, 2}, ExactCase{"LogarithmBAfterA", -1, 3, 0.5L},
        ExactCase{"LogarithmOfNegatives", -1, -2, -1}, ExactCase{"LogarithmWithBCloseToA", -1, 1, kJustAboveOne},
        ExactCase{"LogarithmFarApart", -1, 1e-4000L, 1e4000L}, ExactCase{"LargePower", 1000, 0, 1.01L},
        ExactCase{"LargeNegativePower", -1000, 1, 2}, ExactCase{"LargePowerCloseToOne", 1'000'000, 1, kJustAboveOne},
        ExactCase{"LargestPower", 2147483647, 0, 1}, ExactCase{"MostNegativePower", -2147483647 - 1, 1, 1.5L},
        ExactCase{"OddPowerAcrossZero", 3, -2, 1}, ExactCase{"SubnormalResult", 1, 0, 1e-2470L},
        ExactCase{"InverseSquare", -2, 3, 12}));

TEST(ExactIntegral, NoFiniteIntegralWhereThePoleIsInRange) {
    // Each row has a negative k with 0 inside [a, b] or at an end, in either order of the bounds,
    // including a zero signed −0.
    for (const auto& [k, a, b] :
         {std::tuple{-1, -1.0L, 2.0L}, {-1, 0.0L, 1.0L}, {-2, 1.0L, -1.0L}, {-3, 0.0L, 0.0L}, {-1, 2.0L, -0.0L}}) {
        EXPECT_EQ(Integral(k, a, b).status, Status::NoFiniteIntegral) << k << " " << a << " " << b;
        EXPECT_EQ(ErrorOf(1, k, a, b).status, Status::NoFiniteIntegral);
    }
}

TEST(ExactIntegral, ZeroWhereThePowersCancelExactly) {
    EXPECT_EQ(HexBits(Integral(2, 5, 5).value), "0x0p+0");
    EXPECT_EQ(HexBits(Integral(1, -3, 3).value), "0x0p+0");
    EXPECT_EQ(HexBits(ErrorOf(0.25L, 1, -3, 3).value), HexBits(0.25L));
    EXPECT_EQ(HexBits(ErrorOf(0.25L, -2, 3, 12).value), "0x0p+0") << "1/3 - 1/12 is exactly 1/4";
}

// BeyondRange means the true value exceeds Extended: for k = 1 and b = 1e4932, b²/2 ≈ 5e9863,
// while for b = 1e2466 it is ≈ 5e4931 and still fits.
TEST(ExactIntegral, BeyondTheExtendedRange) {
    EXPECT_EQ(Integral(1, 0, 1e4932L).status, Status::BeyondRange);
    EXPECT_EQ(Integral(3000, 0, 100).status, Status::BeyondRange);
    EXPECT_EQ(ErrorOf(-1e4932L, 0, 0, 1e4932L).status, Status::BeyondRange);
    EXPECT_EQ(Integral(1, 0, 1e2466L).status, Status::Finite);
}

}  // namespace
}  // namespace qx::exact
