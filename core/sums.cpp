#include "core/sums.h"

#include <algorithm>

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

// A fault that happened before the pole is the one to report.
[[noreturn, gnu::noinline]] void ThrowPole() {
    fpu::RaisePendingFaults();
    throw EZeroDivide();
}

Extended StepWidth(const NumericState& state) {
    const Extended width = state.B - state.A;
    fpu::RaiseFaults(width);
    const Extended h = width / static_cast<Extended>(state.Steps);
    fpu::RaiseFaults(h);
    return h;
}

Extended FirstAbscissa(SampleEnd end, const NumericState& state, Extended h) {
    // The loop adds h before each sample.
    const Extended x = end == SampleEnd::Left ? state.A - h : state.A;
    fpu::RaiseFaults(x);
    return x;
}

}  // namespace

Extended Power(Extended x, std::int32_t exponent) {
    if (exponent < 0 && x == 0) ThrowPole();
    return PowerAwayFromPole(x, exponent);
}

RectangleSum::RectangleSum(SampleEnd end, const NumericState& state)
    : h_(StepWidth(state)),
      x_(FirstAbscissa(end, state, h_)),
      exponent_(state.Exponent),
      passes_(std::max<std::int32_t>(state.Steps, 0)),
      remaining_(passes_) {}

void RectangleSum::Advance(std::int64_t count) {
    count = std::min(count, remaining_);
    const Extended h = h_;
    const std::int32_t k = exponent_;
    Extended x = x_;
    Extended s = s_;
    for (std::int64_t i = 0; i < count; ++i) {
        x = x + h;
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
    return RunToEnd(RectangleSum(SampleEnd::Left, state));
}

Extended CircumscribedSum(const NumericState& state) {
    return RunToEnd(RectangleSum(SampleEnd::Right, state));
}

}  // namespace qx
