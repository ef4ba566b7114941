// Errors for entry texts that are not numbers.  The text goes into the
// message as data, never as a format: whatever the user typed shows exactly
// as typed.
#pragma once

#include <string_view>

#include "errors/errors.h"

namespace qx::numtext {

// Messages longer than this many characters are replaced by a fixed one.
inline constexpr std::size_t kMaxMessageLength = 4096;

EConvertError InvalidInteger(std::string_view text);
EConvertError InvalidFloat(std::string_view text);

}  // namespace qx::numtext
