// Extended → result text: general format with 15 significant digits, plain
// when the leading digit stands for 10^−4…10^14 (0.0001 to
// 999999999999999), scientific otherwise (1E-5, 1,5E20).  The 18 digits the
// cut to 15 starts from are those of the magnitude scaled by the power of
// ten its exact decimal exponent asks for, rounded once.  Zero and denormals show "0", infinities "INF", NaN "NAN".
#pragma once

#include <string>
#include <string_view>

#include "core/extended.h"

namespace qx::numtext {

std::string FormatGeneral(Extended value, std::string_view separator);

// "NAN" for NaN, "INF" for an infinity of either sign, empty for a finite
// value: what every form of a result shows for those.
std::string_view NonFiniteText(Extended value);

// Significant digits d1d2… (d1 not zero, no trailing zeros) of the value
// 0.d1d2… × 10^exponent, laid out as the result display does: plain for
// exponents −3 … plainDigits, scientific (1,5E20) beyond.
std::string LayOutDigits(std::string_view digits, int exponent, int plainDigits, std::string_view separator);

}  // namespace qx::numtext
