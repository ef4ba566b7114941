/*
 * Computes the step width and where each abscissa chain starts, checking every rounded result for
 * a pending x87 fault; the unchecked width repeats the same two roundings without checks.
 */
#include "core/abscissa.h"

#include "core/fpu.h"

namespace qx {

namespace {

Extended Width(const NumericState& state) {
    return state.B - state.A;
}

Extended Divided(Extended width, const NumericState& state) {
    return width / static_cast<Extended>(state.Steps);
}

}  // namespace

Extended StepWidth(const NumericState& state) {
    const Extended width = Width(state);
    // Checked before dividing, so a fault of the subtraction itself is reported.
    fpu::RaiseFaults(width);
    const Extended h = Divided(width, state);
    fpu::RaiseFaults(h);
    return h;
}

Extended UncheckedStepWidth(const NumericState& state) {
    return Divided(Width(state), state);
}

ChainPoint ChainStart(Chain chain, const NumericState& state, Extended h) {
    ChainPoint start;
    switch (chain) {
    case Chain::Left:
        start.x = state.A - h;
        break;
    case Chain::Right:
        start.x = state.A;
        break;
    case Chain::Midpoint:
        // Not started: the first NextSample returns A + h/2 without adding h.
        start = {state.A + h / 2, false};
        break;
    }
    fpu::RaiseFaults(start.x);
    return start;
}

}  // namespace qx
