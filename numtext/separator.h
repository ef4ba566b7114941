// The decimal separator shared by real entry and result display: one
// character, taken from the system locale, '.' when the locale offers none.
// Kept as the UTF-8 bytes of that one character.  Nothing here holds one:
// whoever reads or shows numbers keeps its own and passes it along, so that
// no window, test or tool can change another's behind its back.
#pragma once

#include <string>
#include <string_view>

namespace qx::numtext {

// The separator for a locale's decimal symbol: the symbol itself when it is
// exactly one character, otherwise '.'.
std::string SeparatorFromLocaleSymbol(std::string_view symbol);

}  // namespace qx::numtext
