/*
 * Scales integers by a ratio through a 64-bit product, rounding half away from zero, and scales
 * rectangles edge by edge so that shared edges stay shared.
 */
#include "classlib/scaling.h"

#include <cstdint>
#include <cstdlib>

namespace qx::classlib {

int MulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = std::abs(std::int64_t{denominator}) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // The magnitude is rounded first and the sign put back after: 5·3/2 gives (15+1)/2 = 8, and
    // −5·3/2 gives −8.
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{denominator});
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect ScaleByEdges(const QRect& rect, int numerator, int denominator) {
    // QRect's right() is inclusive; the edge is one past it.
    const int left = MulDiv(rect.x(), numerator, denominator);
    const int top = MulDiv(rect.y(), numerator, denominator);
    const int right = MulDiv(rect.x() + rect.width(), numerator, denominator);
    const int bottom = MulDiv(rect.y() + rect.height(), numerator, denominator);
    // Sizes come from scaled edges: x 1 and width 1 at 3/2 give edges 2 and 3, and a neighbour
    // starting at 2 also starts at 3, so the two stay flush.
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace qx::classlib
