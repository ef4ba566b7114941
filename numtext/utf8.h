// Counting characters in UTF-8 text.  Texts are kept as the bytes they came
// in; each byte that is not part of a valid UTF-8 sequence (a stray
// continuation byte, a cut-off or overlong sequence, 0xFF) counts as one
// character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx::numtext {

std::size_t CharacterCount(std::string_view text);

}  // namespace qx::numtext
