// Integer scaling as the stored layout needs it: a · numerator / denominator
// rounded half away from zero, and rectangles scaled by their edges so that
// neighbouring controls stay flush.
#pragma once

#include <QRect>

namespace qx::classlib {

int MulDiv(int value, int numerator, int denominator);

// Left/top and right/bottom edges scaled; the size is their difference.
QRect ScaleByEdges(const QRect& rect, int numerator, int denominator);

}  // namespace qx::classlib
