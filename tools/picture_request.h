// The picture the rows make, as plain data for the painting module: one
// row the rectangles of every chosen rule, several rows without --exact one
// panel per n, several with --exact the convergence plot of each rule's
// method, rounding and total error.  Every row and rule that cannot be drawn
// is named in the picture with its error, never left out silently.
#pragma once

#include <string>
#include <vector>

#include "plot/picture_data.h"
#include "tools/options.h"
#include "tools/report.h"

namespace qx::calc {

// The picture; or `nothing` to draw, with `failure` saying why (empty when
// the request's own error has said it already).
struct PictureRequest {
    plot::Picture picture;
    bool nothing = false;
    std::string failure;
};

PictureRequest PictureOf(const Options& options, const std::vector<Row>& rows, const std::string& separator);

}  // namespace qx::calc
