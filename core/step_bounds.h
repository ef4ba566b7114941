// The lowest and highest value of x^k over one step, from the powers at its
// two ends: x^k is monotone between them except for an even k > 0 on a step
// that holds 0, where the lowest value is 0 itself.  (For k < 0 the ends are
// taken as they are; a step across the pole has no finite bound at all.)
// Shared by the reference and the engine, so that ties and signed zeros
// are resolved the same way in both.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx {

inline bool StepHoldsZero(Extended u, Extended v) {
    return (u <= 0 && v >= 0) || (u >= 0 && v <= 0);
}

inline bool EvenPositive(std::int32_t exponent) {
    return exponent > 0 && (exponent & 1) == 0;
}

// The smaller and the larger of the powers pu, pv at a step's two ends.
inline Extended LowerEnd(Extended pu, Extended pv) {
    return pv < pu ? pv : pu;
}

inline Extended StepMaximum(Extended pu, Extended pv) {
    return pv > pu ? pv : pu;
}

// Ends u, v and their powers pu, pv.
inline Extended StepMinimum(Extended u, Extended v, Extended pu, Extended pv, std::int32_t exponent) {
    if (EvenPositive(exponent) && StepHoldsZero(u, v)) return 0;
    return LowerEnd(pu, pv);
}

}  // namespace qx
