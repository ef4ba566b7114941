// The tool's ways of showing an Extended: the window's 15 digits; 21
// significant digits, correctly rounded, which read back as the same
// Extended; or the exact binary value in C's hexadecimal form.
#pragma once

#include <string>
#include <string_view>

#include "core/extended.h"
#include "tools/options.h"

namespace qx::calc {

inline constexpr int kFullDigits = 21;

// Hexadecimal always uses '.', as C reads it back, and keeps the sign of a
// zero.  Full digits show denormals as they are, which the window's form
// rounds to "0", and any zero as "0".
std::string ValueText(Extended value, Digits digits, std::string_view separator);

// As ValueText, but a denormal in the window's form shows its 15 significant
// digits instead of "0": an exact value or error below the smallest normal
// number is still a value, not nothing.
std::string ExactValueText(Extended value, Digits digits, std::string_view separator);

}  // namespace qx::calc
