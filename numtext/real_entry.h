// Entry text → extended.  Accepted: leading spaces, an optional sign, digits
// with at most one decimal separator (at least one digit or the separator),
// an optional exponent 'E'/'e' with optional sign and digits, trailing
// spaces.  A value beyond the extended range is invalid; one too small for
// it reads as 0 or a denormal.
#pragma once

#include <optional>
#include <string_view>

#include "core/extended.h"

namespace qx::numtext {

std::optional<Extended> ParseReal(std::string_view text, std::string_view separator);

// As ParseReal with the program's separator, raising EConvertError for an
// invalid text.
Extended TextToReal(std::string_view text);

}  // namespace qx::numtext
