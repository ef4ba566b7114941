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

#include "core/abscissa.h"
#include "core/extended.h"

namespace qx {

struct ChainPowers {
    bool pole = false;   // one abscissa was 0 with a negative exponent; its entry is 0
    Extended first = 0;  // the first and the last abscissa powered
    Extended last = 0;
};

// Stores into powers[0, count) the powers x_i^exponent of the next `count`
// abscissae of the chain at `from` (core/abscissa.h), count ≥ 1.  Overflow
// leaves the unit's sticky flag, as Power's does; the caller checks.
ChainPowers PowersAlong(ChainPoint from, Extended step, std::int64_t count, std::int32_t exponent, Extended* powers);

// The same from a chain that has read `x`: the first power is that of x + step.
// Returns true for the pole.
bool PowersOfChain(Extended x, Extended step, std::int64_t count, std::int32_t exponent, Extended* powers);

}  // namespace qx
