// What the convergence plot reads from the errors: each rule's order, where
// its rounding error overtakes its method error, and the texts for it.  Kept
// apart from the painting so that the tests can check the numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/rule.h"
#include "plot/picture_data.h"

namespace qx::plot {

// The power of 1/n the method error falls with: 1 for the end, lower and
// upper sums, 2 for midpoints and trapezoids, 4 for Cavalieri–Simpson.
int OrderOf(Rule rule);

// Where |rounding| first reaches |method| between two rows with both known
// and not zero, in log10 n and log10 |error| interpolated linearly on the
// log–log axes; `atFirst` when it already has at the first such row.
struct Crossing {
    Extended logN = 0, logError = 0;
    std::int32_t before = 0, after = 0;  // the rows it lies between
    bool atFirst = false;
};
std::optional<Crossing> CrossingOf(const std::vector<ErrorSample>& samples);

// 10^logN with two significant digits: "2,2·10^6", "450".
std::string RoundedPowerText(Extended logN, const std::string& separator);

}  // namespace qx::plot
