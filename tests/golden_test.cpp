// Exact bits of Power and of both sums, pinned.  The rows are chosen so that
// they fail for the obvious other ways of computing the same thing: glibc's
// powl, a power by repeated multiplication, abscissae as a + i·h, the sum added
// in another order.  They do not hinge on the last bit of the unit's
// logarithm or exponential, which may differ between processor makers:
// the Power rows take powers of two (whose logarithm is exact) to large
// exponents, where the roundings of k·L and of z = y·log2 e are what shows;
// the sum rows keep their bits when either instruction's result moves by one
// unit in the last place.
//
// How the rows were derived: each expected value is the unit's own result,
// taken on an AMD EPYC (x86-64, precision control at 64 bits, round to
// nearest), and every one of them, Power and sums alike, agrees bit for bit
// with a model independent of this code: MPFR at 64 bits, each step rounded
// once as the unit rounds it (ln x as the 64-bit ln 2 times the exact log2 x,
// rounded; y = ln x · k; z = y · the 64-bit log2 e; m = z rounded to an
// integer; 2^(z − m) − 1 correctly rounded, plus 1, scaled by 2^m; the
// abscissa x + h and the running sum power + s rounded at each step, the sum
// times h at the end).  So a row checks the arithmetic, not merely that it
// did not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/fpu.h"
#include "core/numeric_state.h"
#include "core/rules.h"
#include "core/sums.h"
#include "tests/model/exact_model.h"

namespace qx {
namespace {

using model::HexBits;

using model::SameBits;

struct PowerRow {
    Extended x;
    std::int32_t k;
    Extended expected;
};

TEST(GoldenBits, Power) {
    const fpu::Scope environment;
    const PowerRow rows[] = {
        // Exact powers carry the roundings of k·L and z: neither 2^3333 nor
        // (−2^40)^301 comes out exact.
        {-2, 3333, -0x8.00000000000058cp+3330L},
        {0.5L, 9999, 0xf.fffffffffffd3a3p-10003L},
        {-0x1p40L, 301, -0x8.00000000000162ep+12037L},
        {-0.25L, 4001, -0xf.fffffffffffe9d2p-8006L},
        {1024, -1500, 0xf.fffffffffffd3a3p-15004L},
        {2, 16383, 0x8.00000000000162ep+16380L},
        {0x1p-100L, 150, 0x8.00000000000162ep-15003L},
        {0x1p-16000L, 1, 0xf.fffffffffffd3a3p-16004L},
        // And some do come out exact.
        {2, 10000, 0x1p10000L},
        {-2, -3, -0.125L},
    };
    for (const PowerRow& r : rows) {
        const Extended got = Power(r.x, r.k);
        EXPECT_TRUE(SameBits(got, r.expected))
            << HexBits(r.x) << "^" << r.k << " gave " << HexBits(got) << ", expected " << HexBits(r.expected);
    }
}

struct SumRow {
    const char* name;
    Sum sum;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    Extended expected;
};

void PrintTo(const SumRow& r, std::ostream* os) {
    *os << r.name;
}

class GoldenSums : public ::testing::TestWithParam<SumRow> {};

TEST_P(GoldenSums, Bits) {
    const SumRow& r = GetParam();
    const fpu::Scope environment;
    NumericState s;
    s.Exponent = r.k;
    s.A = r.a;
    s.B = r.b;
    s.Steps = r.n;
    const Extended got = r.sum == Sum::Inscribed ? InscribedSum(s) : CircumscribedSum(s);
    EXPECT_TRUE(SameBits(got, r.expected)) << "gave " << HexBits(got) << ", expected " << HexBits(r.expected);
}

// What each row catches, besides any change to the power itself:
//   SteepPole*                 powl, repeated multiplication, another order
//   CubeReciprocalNearThePole  powl, repeated multiplication, a + i·h
//   the others                 a + i·h and another order: the abscissae's
//                              accumulated rounding is what their bits show
INSTANTIATE_TEST_SUITE_P(
    Pinned, GoldenSums,
    ::testing::Values(
        SumRow{"SteepPoleInscribed", Sum::Inscribed, -3, -1.5L, 3.3L, 13, -0xe.ab29d9bbd8da768p+11L},
        SumRow{"SteepPoleCircumscribed", Sum::Circumscribed, -3, -1.5L, 3.3L, 13, -0xe.ab260558dffca6ep+11L},
        SumRow{"CubeReciprocalNearThePole", Sum::Inscribed, -3, -0.7L, 2, 30, 0xa.c87d8d094f1114ep+10L},
        SumRow{"CubeAwayFromThePole", Sum::Circumscribed, 3, 0x1p-20L, 1.1L, 100, 0xb.f2bf0273c49dd58p-5L},
        SumRow{"LinearInscribed", Sum::Inscribed, 1, -1.5L, 1, 100, -0xa.80000000000001bp-4L},
        SumRow{"LinearCircumscribed", Sum::Circumscribed, 1, -1.5L, 1, 100, -0x9.80000000000001dp-4L},
        SumRow{"SquareCircumscribed", Sum::Circumscribed, 2, -0.7L, 2, 100, 0xb.509a275e12dacedp-2L}),
    [](const auto& info) { return std::string(info.param.name); });

struct RuleRow {
    Rule rule;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    Extended expected;
};

// Each rule's bits, from its definition re-computed apart from this
// program: the step, the three chains and every sum in MPFR at 64 bits
// (each operation rounded to nearest, as the unit does), only the powers
// taken from Power itself; on an AMD EPYC.  k = 2 on [0, 1] comes out exact
// and can be checked by hand (7/32, 15/32, 21/64, 11/32, 1/3 rounded).  The
// rows catch: [2, 0] the chains that never agree, and b < a; k = 2 on
// [−1.5, 1.5] the middle step across 0, where the lower sum takes 0 and no
// end; k = −2 the falling power, whose lower sum is the right ends'; k = 1
// on [−1.5, 1] the chain itself: with abscissae a + i·h (and a + (i + ½)·h)
// every one of these rows changes.
TEST(GoldenBits, Rules) {
    const fpu::Scope environment;
    const RuleRow rows[] = {RuleRow{Rule::Left, 2, 0L, 1L, 4, 0xep-6L},
                            RuleRow{Rule::Right, 2, 0L, 1L, 4, 0xfp-5L},
                            RuleRow{Rule::Lower, 2, 0L, 1L, 4, 0xep-6L},
                            RuleRow{Rule::Upper, 2, 0L, 1L, 4, 0xfp-5L},
                            RuleRow{Rule::Midpoint, 2, 0L, 1L, 4, 0xa.8p-5L},
                            RuleRow{Rule::Trapezoid, 2, 0L, 1L, 4, 0xbp-5L},
                            RuleRow{Rule::Simpson, 2, 0L, 1L, 4, 0xa.aaaaaaaaaaaaaabp-5L},
                            RuleRow{Rule::Left, 3, 2L, 0L, 6, -0xa.e38e38e38e38e36p-1L},
                            RuleRow{Rule::Right, 3, 2L, 0L, 6, -0xb.1c71c71c71c71c6p-2L},
                            RuleRow{Rule::Lower, 3, 2L, 0L, 6, -0xb.1c71c71c71c71c6p-2L},
                            RuleRow{Rule::Upper, 3, 2L, 0L, 6, -0xa.e38e38e38e38e36p-1L},
                            RuleRow{Rule::Midpoint, 3, 2L, 0L, 6, -0xf.c71c71c71c71c74p-2L},
                            RuleRow{Rule::Trapezoid, 3, 2L, 0L, 6, -0x8.38e38e38e38e38cp-1L},
                            RuleRow{Rule::Simpson, 3, 2L, 0L, 6, -0xf.ffffffffffffffdp-2L},
                            RuleRow{Rule::Lower, 2, -1.5L, 1.5L, 3, 0x8p-4L},
                            RuleRow{Rule::Upper, 2, -1.5L, 1.5L, 3, 0x9.8p-1L},
                            RuleRow{Rule::Midpoint, 2, -1.5L, 1.5L, 3, 0x8p-2L},
                            RuleRow{Rule::Trapezoid, 2, -1.5L, 1.5L, 3, 0xbp-2L},
                            RuleRow{Rule::Left, -2, 0.5L, 2.5L, 10, 0x8.24361bc5bbb25afp-2L},
                            RuleRow{Rule::Right, -2, 0.5L, 2.5L, 10, 0xa.238f0870d7a63f3p-3L},
                            RuleRow{Rule::Lower, -2, 0.5L, 2.5L, 10, 0xa.238f0870d7a63f3p-3L},
                            RuleRow{Rule::Upper, -2, 0.5L, 2.5L, 10, 0x8.24361bc5bbb25afp-2L},
                            RuleRow{Rule::Midpoint, -2, 0.5L, 2.5L, 10, 0xc.995c5be8df29c55p-3L},
                            RuleRow{Rule::Trapezoid, -2, 0.5L, 2.5L, 10, 0xd.35fd9ffe27857aap-3L},
                            RuleRow{Rule::Simpson, -2, 0.5L, 2.5L, 10, 0xc.d63d09cfbad7311p-3L},
                            RuleRow{Rule::Lower, 1, -1.5L, 1L, 100, -0xa.80000000000001bp-4L},
                            RuleRow{Rule::Upper, 1, -1.5L, 1L, 100, -0x9.80000000000001dp-4L},
                            RuleRow{Rule::Midpoint, 1, -1.5L, 1L, 100, -0xa.00000000000001cp-4L},
                            RuleRow{Rule::Trapezoid, 1, -1.5L, 1L, 100, -0xa.00000000000001cp-4L},
                            RuleRow{Rule::Simpson, 1, -1.5L, 1L, 100, -0xa.00000000000001cp-4L}};
    for (const RuleRow& r : rows) {
        NumericState s;
        s.Exponent = r.k;
        s.A = r.a;
        s.B = r.b;
        s.Steps = r.n;
        const Extended got = RuleResult(r.rule, s);
        EXPECT_TRUE(SameBits(got, r.expected))
            << RuleName(r.rule) << " k=" << r.k << " [" << HexBits(r.a) << ", " << HexBits(r.b) << "] n=" << r.n
            << " gave " << HexBits(got) << ", expected " << HexBits(r.expected);
    }
}

}  // namespace
}  // namespace qx
