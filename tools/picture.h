// The picture option: the rows made into a picture, which the painting
// module (loaded only now) writes.
#pragma once

#include <string>
#include <vector>

#include "core/numeric_state.h"
#include "tools/options.h"
#include "tools/report.h"

namespace qx::calc {

// False in a build without Qt's graphics (QUADRIVEX_PICTURES off).
bool PicturesAvailable();

// With one row the rectangles, with several the errors against n.  Returns
// the error message, empty on success; no file is left behind on failure.
std::string WritePictureOf(const Options& options, const NumericState& entries, const std::vector<Row>& rows,
                           const std::string& separator);

}  // namespace qx::calc
