// x^k and the two rectangle sums over [A, B] in n = Steps equal steps: the
// reference model, the one definition of the result.  Every intermediate
// value is rounded to extended; the abscissa advances by repeated addition
// of the step, exactly as a hand computation would, and each power is taken
// on its own through the unit's logarithm and exponential.  Faster paths
// (the engine) must agree with these bit for bit, errors included.
// Faults raise EZeroDivide, EInvalidOp or EOverflow.  Call them with the
// program's floating-point environment in force (fpu::Scope).
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "core/numeric_state.h"

namespace qx {

// x^k through the unit's logarithm and exponential, so even exact powers carry
// their rounding.  x^0 is 1 for every x; 0^k is 0 for k > 0 and a pole
// (EZeroDivide) for k < 0.
Extended Power(Extended x, std::int32_t exponent);

// The pole's error, EZeroDivide, unless a fault pending before it is to be
// reported first.
[[noreturn]] void ThrowPole();

// Which of the two sums: heights at the left ends of the steps (inscribed,
// stored in Integral1) or at the right ends (circumscribed, Integral2).
enum class Sum { Inscribed, Circumscribed };

// Where a sum stands between two passes: the last abscissa reached and the
// running sum of the powers so far.
struct SumPoint {
    Extended x;
    Extended s;
};

// One sum, run in chunks so that a caller can report progress or stop in
// between.  The result does not depend on how the passes are chunked.
class RectangleSum {
public:
    // Raises the faults of the step width and of the chain's start, one
    // addition before the first abscissa (core/abscissa.h).
    RectangleSum(Sum which, const NumericState& state);
    // The same sum picked up at `point` after `passesDone` passes.
    RectangleSum(const NumericState& state, SumPoint point, std::int64_t passesDone);

    std::int64_t Passes() const { return passes_; }
    std::int64_t Remaining() const { return remaining_; }
    Extended Step() const { return h_; }
    SumPoint Point() const { return {x_, s_}; }

    // Runs at most `count` further passes.
    void Advance(std::int64_t count);
    // h · s, once every pass has run.
    Extended Result() const;

private:
    Extended h_;
    Extended x_;
    Extended s_ = 0;
    std::int32_t exponent_;
    std::int64_t passes_;
    std::int64_t remaining_;
};

// Passes between two fault checks when a sum runs in one go.
inline constexpr std::int64_t kFaultCheckInterval = 4096;

Extended InscribedSum(const NumericState& state);
Extended CircumscribedSum(const NumericState& state);

}  // namespace qx
