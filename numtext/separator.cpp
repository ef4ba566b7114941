/*
 * Picks the decimal separator: the locale symbol if it is one character, else '.'.
 */
#include "numtext/separator.h"

#include "numtext/utf8.h"

namespace qx::numtext {

std::string SeparatorFromLocaleSymbol(std::string_view symbol) {
    if (CharacterCount(symbol) != 1) return ".";
    return std::string(symbol);
}

}  // namespace qx::numtext
