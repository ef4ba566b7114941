// The shapes each rule lays over the steps, in data coordinates: a
// rectangle per step for the sums and the midpoints, a trapezoid with its
// slanted top, the parabola arc of Cavalieri–Simpson over each pair of
// steps.  With more steps than the page has columns, per column the outline
// a person would see there instead, so that n = 10^8 costs what n = 1000 does.
#pragma once

#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "core/rule.h"
#include "plot/picture_data.h"

namespace qx::plot {

struct DataPoint {
    Extended x, y;
};

// One closed outline standing on y = 0: from (first.x, 0) along `top` to
// (last.x, 0).
struct Shape {
    std::vector<DataPoint> top;
};

// x^k as the sums compute it; NaN at the pole.
Extended Height(Extended x, std::int32_t k);

// The shapes of `rule` over the steps; `columns` is the number of page
// columns [a, b] spans, which decides between per step and per column.
std::vector<Shape> RuleShapes(const RectanglePicture& picture, Rule rule, int columns);

}  // namespace qx::plot
