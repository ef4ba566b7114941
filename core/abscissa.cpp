#include "core/abscissa.h"

#include "core/fpu.h"

namespace qx {

Extended StepWidth(const NumericState& state) {
    const Extended width = state.B - state.A;
    fpu::RaiseFaults(width);
    const Extended h = width / static_cast<Extended>(state.Steps);
    fpu::RaiseFaults(h);
    return h;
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
        start = {state.A + h / 2, false};
        break;
    }
    fpu::RaiseFaults(start.x);
    return start;
}

}  // namespace qx
