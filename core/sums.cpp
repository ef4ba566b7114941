#include "core/sums.h"

#include <algorithm>

#include "core/abscissa.h"
#include "core/fpu.h"
#include "core/x87_math.h"
#include "errors/errors.h"

namespace qx {
namespace {

// x^k for every x but the pole 0^k, k < 0.
inline Extended PowerAwayFromPole(Extended x, std::int32_t exponent) {
    if (exponent == 0) return 1;
    if (x == 0) return 0;
    const bool negative = x < 0;
    if (negative) x = -x;
    Extended r = x87::Exp(x87::Ln(x) * static_cast<Extended>(exponent));
    if (negative && (exponent & 1)) r = -r;
    return r;
}

}  // namespace

// A fault that happened before the pole is the one to report.  Kept out of
// line so that the rare throw adds no code, and no spilled registers, to the
// loop it is called from.
[[noreturn, gnu::noinline]] void ThrowPole() {
    fpu::RaisePendingFaults();
    throw EZeroDivide();
}

namespace {

// Both sums' chains start one addition before their first sample.
Extended ChainOrigin(Sum which, const NumericState& state, Extended h) {
    return ChainStart(which == Sum::Inscribed ? Chain::Left : Chain::Right, state, h).x;
}

}  // namespace

Extended Power(Extended x, std::int32_t exponent) {
    if (exponent < 0 && x == 0) ThrowPole();
    return PowerAwayFromPole(x, exponent);
}

RectangleSum::RectangleSum(Sum which, const NumericState& state)
    : h_(StepWidth(state)),
      x_(ChainOrigin(which, state, h_)),
      exponent_(state.Exponent),
      passes_(std::max<std::int32_t>(state.Steps, 0)),
      remaining_(passes_) {}

RectangleSum::RectangleSum(const NumericState& state, SumPoint point, std::int64_t passesDone)
    : h_(StepWidth(state)),
      x_(point.x),
      s_(point.s),
      exponent_(state.Exponent),
      passes_(std::max<std::int32_t>(state.Steps, 0)),
      remaining_(passes_ - passesDone) {}

void RectangleSum::Advance(std::int64_t count) {
    count = std::min(count, remaining_);
    // Locals, not the members: a member must be up to date in memory wherever
    // the loop may be left (the pole's throw), so each pass would store x and
    // s as 80-bit values; locals stay in the unit's registers and are stored
    // once per chunk.
    const Extended h = h_;
    const std::int32_t k = exponent_;
    Extended x = x_;
    Extended s = s_;
    for (std::int64_t i = 0; i < count; ++i) {
        x = NextAbscissa(x, h);
        if (k < 0 && x == 0) [[unlikely]] {
            fpu::RaiseFaults(x, s);
            ThrowPole();
        }
        s = PowerAwayFromPole(x, k) + s;
    }
    fpu::RaiseFaults(x, s);
    x_ = x;
    s_ = s;
    remaining_ -= count;
}

Extended RectangleSum::Result() const {
    const Extended r = h_ * s_;
    fpu::RaiseFaults(r);
    return r;
}

namespace {
Extended RunToEnd(RectangleSum sum) {
    while (sum.Remaining() > 0) sum.Advance(kFaultCheckInterval);
    return sum.Result();
}
}  // namespace

Extended InscribedSum(const NumericState& state) {
    return RunToEnd(RectangleSum(Sum::Inscribed, state));
}

Extended CircumscribedSum(const NumericState& state) {
    return RunToEnd(RectangleSum(Sum::Circumscribed, state));
}

}  // namespace qx
