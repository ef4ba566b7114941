// Texts from the command line shown on a terminal: their control characters
// escaped, so that an argument can neither move the cursor nor retitle or
// reprogram the terminal (ESC, BEL, CSI and the like), whatever it holds.
#pragma once

#include <string>
#include <string_view>

namespace qx::calc {

// C0 controls and DEL as \t, \n, \r or \xHH; the C1 controls U+0080…U+009F
// written in UTF-8 as \u0080…\u009F.  Everything else, other bytes beyond
// ASCII included, is kept as it is, and so are the characters of `keep`
// (those a table's own field encoding writes safely).
std::string EscapeControls(std::string_view text, std::string_view keep = {});

}  // namespace qx::calc
