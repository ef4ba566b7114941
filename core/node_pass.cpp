// The pass over the nodes: the serial run of the chains that says where
// each block starts, and each block's powers, taken by whichever worker is
// free.  The chains' loop stores nothing: the power kernel makes the
// abscissae again from the block's start, and an 80-bit store in this loop
// would cost as much as the loop itself.
#include <algorithm>

#include "core/block_powers.h"
#include "core/engine_flags.h"
#include "core/engine_state.h"
#include "core/step_bounds.h"

namespace qx {
namespace {

// Bound by the latency of the unit's addition, not by its throughput: the
// chains overlap, at about the cost of one.
template <bool kMidpoint>
void ChainsLoop(Chains& c, Extended h, std::int64_t count) {
    Extended l = c.left;
    Extended r = c.right;
    Extended m = c.midpoint;
    for (std::int64_t j = 0; j < count; ++j) {
        l = NextAbscissa(l, h);
        r = NextAbscissa(r, h);
        if constexpr (kMidpoint) m = NextAbscissa(m, h);
    }
    c.left = l;
    c.right = r;
    c.midpoint = m;
}

}  // namespace

// Both node chains run, shared or not: the plain path picks up from either.
void AdvanceChains(Chains& c, Extended h, std::int64_t count, bool midpoint) {
    if (midpoint) {
        ChainsLoop<true>(c, h, count);
    } else {
        ChainsLoop<false>(c, h, count);
    }
}

Chains RulesEngine::Impl::StartAbscissae(Block& b, std::int64_t index) {
    b.firstStep = index * ring->blockSteps;
    b.steps = std::min(ring->blockSteps, steps - b.firstStep);
    b.before = chains;
    b.midpointStarted = index > 0;
    b.fault = b.plain = false;
    // Equal values have equal powers (+0 and −0 included), and chains that
    // agree once agree from then on: compare the left chain's second
    // abscissa with the right chain's first.
    b.shared = chainsAgree || NextAbscissa(NextAbscissa(chains.left, h), h) == NextAbscissa(chains.right, h);
    return chains;
}

// The abscissa after the block's last left step is the right chain's last
// sample when shared: its faults count as the block's, as they would in the
// plain definition's next step.
void RulesEngine::Impl::EndAbscissae(Block& b, const Chains& c) {
    const Extended after = NextAbscissa(c.left, h);
    chains = c;
    chainsAgree = b.shared;
    b.fault = TakeFaultFlags(after, c);
}

void RulesEngine::Impl::MakeAbscissae(Block& b, std::int64_t index) {
    Chains c = StartAbscissae(b, index);
    const bool midpoint = needs.midpoint;
    if (midpoint && !b.midpointStarted) {
        // The midpoints' first block starts on its first abscissa.
        AdvanceChains(c, h, 1, false);
        AdvanceChains(c, h, b.steps - 1, true);
    } else {
        AdvanceChains(c, h, b.steps, midpoint);
    }
    EndAbscissae(b, c);
}

void RulesEngine::Impl::MakePowers(Block& b) const {
    if (b.fault) return;  // summed on the plain path in any case
    const std::int32_t k = entries.Exponent;
    bool pole = false;
    if (needs.nodes) {
        const ChainPowers l = PowersAlong({b.before.left, true}, h, b.shared ? b.steps + 1 : b.steps, k, b.left.data());
        Extended low = std::min(l.first, l.last);
        Extended high = std::max(l.first, l.last);
        pole = l.pole;
        if (!b.shared) {
            const ChainPowers r = PowersAlong({b.before.right, true}, h, b.steps, k, b.right.data());
            low = std::min({low, r.first, r.last});
            high = std::max({high, r.first, r.last});
            pole = pole || r.pole;
        }
        // The chains are monotone: every step lies within [low, high].
        b.plain = needs.dips && StepHoldsZero(low, high);
    }
    if (needs.midpoint) {
        if (b.midpoint.size() < static_cast<std::size_t>(b.steps)) b.midpoint.resize(ring->blockSteps);
        const ChainPowers m = PowersAlong({b.before.midpoint, b.midpointStarted}, h, b.steps, k, b.midpoint.data());
        pole = pole || m.pole;
    }
    b.fault = TakeFaultFlags() || pole;
}

}  // namespace qx
