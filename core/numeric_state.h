// The numbers one compute request works on.  The request fills the entries
// step by step and each sum's result as soon as that sum succeeds, the
// inscribed one first, so after a failure the fields show how far it got: a
// failed circumscribed sum leaves Integral1 filled, a cancelled request
// leaves both results as they were.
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
