// The explorer's pictures, made by the tool's own picture request so that
// they are the tool's pictures: the chosen rules' shapes over the curve for
// one request, and the convergence plot (method, rounding and total error
// of each chosen rule against n, the crossing marked) for several.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/picture_data.h"
#include "tools/options.h"
#include "tools/report.h"

namespace qx::explorer {

// The tool's options for a request of the explorer: exact values, the
// chosen rules, the digits asked for.
calc::Options OptionsFor(RuleSet chosen, calc::Digits digits);

// Nothing when the request failed as a whole: the last good picture stays.
// Numbers are written with `separator`, in both pictures.
std::optional<plot::Picture> RectanglesOf(const calc::Row& row, RuleSet chosen, calc::Digits digits,
                                          const std::string& separator);

// Nothing until two rows have been computed.
std::optional<plot::Picture> ErrorsOf(const std::vector<calc::Row>& rows, RuleSet chosen, const std::string& separator);

}  // namespace qx::explorer
