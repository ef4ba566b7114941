// Entry text → extended.  Accepted: leading spaces, an optional sign, digits
// with at most one decimal separator (at least one digit or the separator),
// an optional exponent 'E'/'e' with optional sign and digits, trailing
// spaces.  A value beyond the extended range is invalid; one too small for
// it reads as 0 or a denormal.  Exponent digits are taken only while the
// exponent read so far is below 500, and a digit left over makes the text
// invalid whatever the value: 1e0500 is 10^500 and 1e-4999 reads as 0, but
// 1e5000, 1e-5000 and even 0e5000 are invalid.
#pragma once

#include <optional>
#include <string_view>

#include "core/extended.h"

namespace qx::numtext {

std::optional<Extended> ParseReal(std::string_view text, std::string_view separator);

// As ParseReal, raising EConvertError for an invalid text.
Extended TextToReal(std::string_view text, std::string_view separator);

}  // namespace qx::numtext
