// The decimal separator shared by real entry and result display: one
// character, taken from the system locale, '.' when the locale offers none.
// Kept as the UTF-8 bytes of that one character.
#pragma once

#include <string>
#include <string_view>

namespace qx::numtext {

// The separator for a locale's decimal symbol: the symbol itself when it is
// exactly one character, otherwise '.'.
std::string SeparatorFromLocaleSymbol(std::string_view symbol);

// The program-wide setting.  Read and written on the thread that converts.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string_view symbol);

}  // namespace qx::numtext
