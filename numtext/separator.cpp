#include "numtext/separator.h"

#include "numtext/utf8.h"

namespace qx::numtext {
namespace {
std::string& Setting() {
    static std::string separator = ".";
    return separator;
}
}  // namespace

std::string SeparatorFromLocaleSymbol(std::string_view symbol) {
    if (CharacterCount(symbol) != 1) return ".";
    return std::string(symbol);
}

const std::string& DecimalSeparator() {
    return Setting();
}

void SetDecimalSeparator(std::string_view symbol) {
    Setting() = SeparatorFromLocaleSymbol(symbol);
}

}  // namespace qx::numtext
