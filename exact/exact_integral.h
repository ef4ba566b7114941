// The exact integral of x^k over [a, b] and the exact error of a rectangle
// sum against it, each rounded once to Extended.  a and b are taken as the
// Extended values they are (not as decimal texts), so the result is the true
// integral over exactly the interval the sums ran on.  Plain C++ over MPFR.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx::exact {

enum class Status {
    Finite,            // value holds the correctly rounded result
    NoFiniteIntegral,  // k ≤ −1 and 0 lies in [a, b] (either order)
    BeyondRange,       // finite, but beyond the Extended range once rounded
    Unavailable,       // cannot be had for this request (see the caller's reason)
};

struct Outcome {
    Status status = Status::Finite;
    Extended value = 0;
};

// (b^(k+1) − a^(k+1)) / (k+1) for k ≠ −1, ln(b/a) for k = −1; b < a gives the
// signed integral of that direction.  Correctly rounded to nearest even,
// subnormal results included, whatever cancellation b close to a or a large
// |k| brings.
Outcome Integral(std::int32_t k, Extended a, Extended b);

// sum − the exact integral, correctly rounded: the error of a rectangle sum
// with no rounding of the exact value in between.
Outcome ErrorOf(Extended sum, std::int32_t k, Extended a, Extended b);

}  // namespace qx::exact
