// The layout's integer scaling against values worked out by hand, so that a
// change of rounding rule cannot hide behind the helpers checking themselves.
// Each expected value is the exact rational quotient value · numerator /
// denominator, rounded half away from zero on paper: integer arithmetic
// alone, so no processor or floating-point unit enters the rows.
#include <gtest/gtest.h>

#include <QRect>

#include "classlib/scaling.h"

namespace qx::classlib {
namespace {

struct MulDivRow {
    int value, numerator, denominator, expected;
};

TEST(Scaling, MulDivRoundsHalvesAwayFromZero) {
    const MulDivRow rows[] = {
        {-13, 120, 96, -16},  // −16.25: the form font at 120 pixels per inch
        {13, 120, 96, 16},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {7, 1, -2, -4},
        {-7, -1, 2, 4},
        {1, 2, 3, 1},
        {1, 1, 3, 0},
        {-1, 1, 3, 0},
        {-2, 1, 3, -1},
        {0, 5, 7, 0},
        {2147483647, 2, 2, 2147483647},  // the product is formed wider than int
        {-2147483647, 3, 4, -1610612735},
    };
    for (const MulDivRow& r : rows)
        EXPECT_EQ(MulDiv(r.value, r.numerator, r.denominator), r.expected)
            << r.value << " * " << r.numerator << " / " << r.denominator;
}

TEST(Scaling, ScaleByEdgesScalesEdgesNotSizes) {
    // 96·20/16 = 120, (96 + 328)·20/16 = 530, 24·20/16 = 30, 44·20/16 = 55.
    EXPECT_EQ(ScaleByEdges(QRect(96, 24, 328, 20), 20, 16), QRect(120, 30, 410, 25));
    // Right edge 361·17/16 = 383.56 → 384 and left 343.19 → 343: width 41,
    // where the width scaled alone would give 40.
    EXPECT_EQ(ScaleByEdges(QRect(323, 64, 38, 24), 17, 16), QRect(343, 68, 41, 26));
    // Negative edges round away from zero too: −7.5 → −8.
    EXPECT_EQ(ScaleByEdges(QRect(-10, -10, 5, 5), 3, 2), QRect(-15, -15, 7, 7));
    EXPECT_EQ(ScaleByEdges(QRect(24, 216, 65, 33), 16, 16), QRect(24, 216, 65, 33));
}

}  // namespace
}  // namespace qx::classlib
