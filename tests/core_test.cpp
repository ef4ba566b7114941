#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/abscissa.h"
#include "core/fpu.h"
#include "core/numeric_state.h"
#include "core/sums.h"
#include "core/x87_math.h"
#include "errors/errors.h"

namespace qx {
namespace {

class CoreTest : public ::testing::Test {
protected:
    fpu::Scope environment_;

    static NumericState State(std::int32_t k, Extended a, Extended b, std::int32_t n) {
        return {.A = a, .B = b, .Exponent = k, .Steps = n};
    }

    // After a fault the unit must be ready for the next request.
    static void ExpectCleanUnit() {
        EXPECT_EQ(fpu::Status() & fpu::kFaultFlags, 0);
        EXPECT_EQ(fpu::ControlWord(), fpu::kProgramControlWord);
    }
};

TEST_F(CoreTest, WorkedExampleMatchesHandComputation) {
    const NumericState s = State(2, 0, 1, 4);
    EXPECT_NEAR(static_cast<double>(InscribedSum(s)), 0.21875, 1e-17);
    EXPECT_NEAR(static_cast<double>(CircumscribedSum(s)), 0.46875, 1e-17);
}

TEST_F(CoreTest, PowerSignsAndSpecialBases) {
    EXPECT_NEAR(static_cast<double>(Power(2, 3)), 8.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Power(-2, 3)), -8.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Power(-2, 2)), 4.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Power(-2, -1)), -0.5, 1e-15);
    EXPECT_NEAR(static_cast<double>(Power(4, -2)), 0.0625, 1e-17);
    const Extended zero = Power(0, 3);
    EXPECT_EQ(zero, 0);
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_FALSE(std::signbit(Power(-0.0L, 3)));
}

TEST_F(CoreTest, ZerothPowerIsOneEverywhereIncludingZero) {
    for (const Extended x : {0.0L, -0.0L, 1e-4940L, -3.5L, 1e4931L})
        EXPECT_EQ(Power(x, 0), 1) << static_cast<double>(x);
    // The sample at 0 counts: the left sum of x^0 over [0, 1] is the full 1.
    EXPECT_EQ(InscribedSum(State(0, 0, 1, 4)), 1);
}

TEST_F(CoreTest, ZeroToNegativePowerIsAPole) {
    EXPECT_THROW(Power(0, -1), EZeroDivide);
    ExpectCleanUnit();
    EXPECT_THROW(InscribedSum(State(-1, 0, 1, 4)), EZeroDivide);
    ExpectCleanUnit();
    // The right ends never touch 0 here.
    EXPECT_GT(CircumscribedSum(State(-1, 0, 1, 4)), 0);
}

TEST_F(CoreTest, ExponentialOverflowsOnlyBeyondTheRange) {
    // log2(1e4932) rounds to 16384, yet 1e4932 itself is representable.
    const Extended big = Power(1e4932L, 1);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_NEAR(static_cast<double>(big / 1e4932L), 1.0, 1e-15);
    EXPECT_TRUE(std::isfinite(x87::Exp(11356.5L)));
    EXPECT_THROW(InscribedSum(State(2, 1.2e2466L, 1.3e2466L, 1)), EOverflow);
    ExpectCleanUnit();
}

TEST_F(CoreTest, VeryNegativeExponentsUnderflowQuietly) {
    EXPECT_EQ(Power(1e-3000L, 2), 0);
    EXPECT_GT(Power(1e-2470L, 2), 0);  // a denormal
    ExpectCleanUnit();
}

struct SumCase {
    const char* name;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    double inscribed, circumscribed;
};

void PrintTo(const SumCase& c, std::ostream* os) {
    *os << c.name;
}

class SumCases : public CoreTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SumCases, BothSums) {
    const SumCase& c = GetParam();
    const NumericState s = State(c.k, c.a, c.b, c.n);
    EXPECT_NEAR(static_cast<double>(InscribedSum(s)), c.inscribed, 1e-14);
    EXPECT_NEAR(static_cast<double>(CircumscribedSum(s)), c.circumscribed, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, SumCases,
                         ::testing::Values(SumCase{"OddPowerNegativeInterval", 3, -2, -1, 1, -8, -1},
                                           SumCase{"EvenPowerNegativeInterval", 2, -2, -1, 1, 4, 1},
                                           SumCase{"DecreasingPowerLeftSumIsLarger", 2, -1, 0, 2, 0.625, 0.125},
                                           SumCase{"ReversedBoundsGiveSignedSums", 2, 1, 0, 4, -0.46875, -0.21875},
                                           SumCase{"EmptyIntervalIsZero", 5, 3, 3, 10, 0, 0},
                                           SumCase{"OneStep", 1, 0, 2, 1, 0, 4},
                                           SumCase{"NegativeExponentAwayFromZero", -1, 1, 2, 1, 1, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, NoStepsGiveASignedZero) {
    // Without passes the result is h · 0, a zero with the sign of h.
    const Extended r = InscribedSum(State(2, 0, 1, -4));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(std::signbit(r));
    EXPECT_FALSE(std::signbit(CircumscribedSum(State(2, 1, 0, -4))));
}

TEST_F(CoreTest, FaultsRaiseTheirErrorsAndResetTheUnit) {
    EXPECT_THROW(InscribedSum(State(2, 0, 1, 0)), EZeroDivide);
    ExpectCleanUnit();
    EXPECT_THROW(InscribedSum(State(2, 1, 1, 0)), EInvalidOp);
    ExpectCleanUnit();
    // b − a beyond the range.
    EXPECT_THROW(InscribedSum(State(1, -1e4932L, 1e4932L, 3)), EOverflow);
    ExpectCleanUnit();
    // The first left end a − h beyond the range.
    EXPECT_THROW(InscribedSum(State(1, -1e4932L, 0, 1)), EOverflow);
    ExpectCleanUnit();
    // The running sum beyond the range, the powers themselves not.
    EXPECT_THROW(CircumscribedSum(State(1, 0, 1e4932L, 2)), EOverflow);
    ExpectCleanUnit();
    // The final product h · s.
    EXPECT_THROW(CircumscribedSum(State(1, 0, 1e2500L, 1000)), EOverflow);
    ExpectCleanUnit();
}

TEST_F(CoreTest, AnOverflowBeforeThePoleIsTheFaultReported) {
    // Right ends −d then 0: 1/(−d) overflows before the pole at 0 is reached.
    const Extended d = std::numeric_limits<Extended>::denorm_min();
    EXPECT_THROW(CircumscribedSum(State(-1, -2 * d, 0, 2)), EOverflow);
    ExpectCleanUnit();
}

TEST_F(CoreTest, ChunkingDoesNotChangeTheResult) {
    const NumericState s = State(3, -1.3L, 2.7L, 10007);
    const Extended whole = InscribedSum(s);
    for (const std::int64_t chunk : {1, 7, 1000, 20000}) {
        RectangleSum sum(Sum::Inscribed, s);
        while (sum.Remaining() > 0) sum.Advance(chunk);
        EXPECT_EQ(sum.Result(), whole) << chunk;
    }
}

// The pictures' step width is the sums' own to the bit, and it raises
// nothing: a width without a value is for the sums to report.  B/n − A/n,
// (B − A)·(1/n) and a width in double would each fail a row.
TEST_F(CoreTest, TheUncheckedStepWidthIsTheSumsOwn) {
    const NumericState cases[] = {
        State(2, 0.1L, 0.7L, 3),
        State(2, 2, 0, 5),
        State(3, -1.3L, 2.7L, 10007),
        State(1, 1, 1 + 0x1p-63L, 3),
        State(1, 0, 5, 3),
        State(1, -1e4931L, 1e4931L, 7),
        State(1, 0x1p-16440L, 1e-4930L, 3),
    };
    for (const NumericState& s : cases) {
        const Extended checked = StepWidth(s), unchecked = UncheckedStepWidth(s);
        EXPECT_EQ(std::memcmp(&checked, &unchecked, 10), 0) << s.A << " " << s.B << " " << s.Steps;
    }
    Extended h = 0;
    EXPECT_NO_THROW(h = UncheckedStepWidth(State(2, 0, 1, 0)));
    EXPECT_TRUE(std::isinf(h));
    EXPECT_NO_THROW(h = UncheckedStepWidth(State(1, -1e4932L, 1e4932L, 3)));
    EXPECT_TRUE(std::isinf(h));
    fpu::Reset();
}

}  // namespace
}  // namespace qx
