// Counting characters in UTF-8 text.  Texts are kept as the bytes they came
// in; a byte that is not valid UTF-8 counts as one character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx::numtext {

std::size_t CharacterCount(std::string_view text);

}  // namespace qx::numtext
