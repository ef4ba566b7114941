// The abscissae every rule reads, defined here once: the step h = (B − A)/n
// and three chains, each advancing by repeated addition of h, never as
// a + i·h, so that every rule's samples carry the same accumulated rounding.
//
//   Left      a, a + h, …, a + (n − 1)·h   reached from A − h
//   Right     a + h, …, a + n·h (≈ b)      reached from A
//   Midpoint  a + h/2, …                   starting at A + h/2 itself
//
// Left and Right start one addition before their first sample, as the
// window's two sums always have; the midpoints start on their first sample.
// A ChainPoint holds both kinds: the last abscissa read, or, not yet
// started, the first one itself.
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "core/numeric_state.h"

namespace qx {

enum class Chain : std::uint8_t { Left, Right, Midpoint };

struct ChainPoint {
    Extended x = 0;
    bool started = true;  // x has been read: the next abscissa is x + h
};

// (B − A) / Steps, the subtraction first.  Raises EZeroDivide or EInvalidOp
// for Steps = 0 and EOverflow for a width beyond the range.
Extended StepWidth(const NumericState& state);

// The same two roundings, raising nothing: for the pictures, which draw only
// what the sums have computed on those entries and so on a width that is
// known to be finite.
Extended UncheckedStepWidth(const NumericState& state);

// Where a chain starts.  Raises EOverflow if that start is beyond the range.
ChainPoint ChainStart(Chain chain, const NumericState& state, Extended h);

// One step along any chain.
inline Extended NextAbscissa(Extended x, Extended h) {
    return x + h;
}

// The next abscissa of a chain, moving it on.
inline Extended NextSample(ChainPoint& point, Extended h) {
    if (point.started) point.x = NextAbscissa(point.x, h);
    point.started = true;
    return point.x;
}

}  // namespace qx
