// What a harness does when a result disagrees with its model: print both
// and abort, so that libFuzzer keeps the input as a reproducer.
#pragma once

#include <string>
#include <string_view>

namespace qx::fuzz {

[[noreturn]] void Fail(std::string_view what, std::string_view got, std::string_view expected);

inline void Check(bool ok, std::string_view what, std::string_view got, std::string_view expected) {
    if (!ok) Fail(what, got, expected);
}

// A text shown with its bytes escaped, for the report.
std::string Shown(std::string_view text);

// An extended value as its 80 bits (model::BitPattern) and its display.
std::string Shown(long double value);

}  // namespace qx::fuzz
