// The powers of a whole block of abscissae at once, for the engine: bit for
// bit what Power gives for each, only faster.  Two things make it so.  The
// logarithm of the next abscissa is issued before the exponential of the
// current one, so that the unit's microcode for the two overlaps; and 2^m is
// built as a number from the integer m where a double holds it exactly,
// which is cheaper than fscale and, the product being exact, gives the same
// bits.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx {

// Replaces each of the `count` values by value^exponent.  Returns true if one
// of them is the pole (0 with a negative exponent); such entries are left 0.
// Overflow leaves the unit's sticky flag, as Power's does; the caller checks.
bool PowersInPlace(Extended* values, std::int64_t count, std::int32_t exponent);

}  // namespace qx
