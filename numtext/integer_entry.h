// Entry text → 32-bit signed integer.  Accepted: leading spaces, then either
// an optional sign and decimal digits, or '$' and at most eight significant
// hexadecimal digits read as a signed 32-bit pattern; nothing after them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx::numtext {

std::optional<std::int32_t> ParseInteger(std::string_view text);

// As ParseInteger, raising EConvertError for an invalid text.
std::int32_t TextToInteger(std::string_view text);

}  // namespace qx::numtext
