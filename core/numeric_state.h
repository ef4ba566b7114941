// The numbers one compute request works on.  The request fills the entries
// step by step and the sums' results only when both succeed, so after a
// failure the fields show how far it got.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx {

struct NumericState {
    Extended A = 0;          // lower bound a
    Extended B = 0;          // upper bound b
    Extended Integral1 = 0;  // left-end (inscribed) rectangle sum
    Extended Integral2 = 0;  // right-end (circumscribed) rectangle sum
    std::int32_t Exponent = 0;
    std::int32_t Steps = 0;
};

}  // namespace qx
