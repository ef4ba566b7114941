// Standard output with every failure seen: a full disk, a closed output or a
// broken pipe makes the tool fail (exit 1) with a message naming what failed,
// instead of losing the results silently.
#pragma once

#include <string_view>

namespace qx::calc {

// Writes and pushes the text out at once, so that a failure shows here and a
// table's rows appear as they are computed.  False after a failure; the
// message has then been printed on standard error.
bool WriteOut(std::string_view text);

// Prints "quadrivex-calc: MESSAGE" on standard error, its control
// characters escaped.
void Complain(std::string_view message);

}  // namespace qx::calc
