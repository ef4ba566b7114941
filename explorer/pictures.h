// The explorer's pictures as the tool's painting routine takes them: the
// rectangles of one request, and the errors against n.  Texts in Italian
// with the locale's separator, the rules named only for what they are.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/picture.h"
#include "tools/options.h"
#include "tools/report.h"

namespace qx::explorer {

// Nothing when the row has no picture: the request failed, or one of the
// end sums has no value.
std::optional<plot::Picture> RectanglesOf(const calc::Row& row, calc::Digits digits);

// Where the rounding error of the left-end sum first exceeds its method
// error, once the method error had been the larger: the n past which a
// smaller step stops helping.  Nothing when the rows never cross.
std::optional<std::int32_t> CrossingOf(const std::vector<calc::Row>& rows, Rule rule);

// |sum − exact| of both end sums against n; the crossing in the title.
plot::Picture ErrorsOf(const std::vector<calc::Row>& rows);

}  // namespace qx::explorer
