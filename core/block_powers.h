// The powers of a whole block of abscissae at once, for the engine: bit for
// bit what Power gives for each, only faster.  Three things make it so.  The
// abscissae are made here, by the same repeated addition as the serial pass,
// which then need not store them: an 80-bit store beside the serial pass's
// loads costs it as much again.  The logarithm of the next abscissa is
// issued before the exponential of the current one, so that the unit's
// microcode for the two overlaps.  And 2^m is built as a number from the
// integer m where a double holds it exactly, which is cheaper than fscale
// and, the product being exact, gives the same bits.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx {

// Stores into powers[0, count) the powers x_i^exponent of the abscissae
// x_i = x_(i−1) + step, x_0 = `x` excluded: the first power is that of
// x + step.  Returns true if one of them is the pole (0 with a negative
// exponent); such entries are 0.  Overflow leaves the unit's sticky flag, as
// Power's does; the caller checks.
bool PowersOfChain(Extended x, Extended step, std::int64_t count, std::int32_t exponent, Extended* powers);

}  // namespace qx
