// Extended → result text: general format with 15 significant digits, plain
// for decimal exponents −3…15 of the leading digit, scientific otherwise
// (1E-5, 1,5E20).  Zero and denormals show "0", infinities "INF", NaN "NAN".
#pragma once

#include <string>
#include <string_view>

#include "core/extended.h"

namespace qx::numtext {

std::string FormatGeneral(Extended value, std::string_view separator);

// With the program's separator.
std::string RealToText(Extended value);

}  // namespace qx::numtext
