// The accumulation: every asked rule's running sums over a block's powers,
// through the loops of core/rule_loops.h where the block allows, and the
// plain path, rule by rule, where it does not; then each rule's value.
#include <algorithm>

#include "core/engine_flags.h"
#include "core/engine_state.h"
#include "core/rule_loops.h"

namespace qx {

using loops::BoundsAndMiddles;
using loops::Fused;
using loops::LeftRightSums;
using loops::MidpointSum;

namespace {

// A rule's running sums in the order its plain definition keeps them.
std::array<Extended, 3> SumsOf(Rule rule, const Accumulators& a) {
    switch (rule) {
    case Rule::Left:
        return {a.left, 0, 0};
    case Rule::Right:
        return {a.right, 0, 0};
    case Rule::Lower:
        return {a.lower, 0, 0};
    case Rule::Upper:
        return {a.upper, 0, 0};
    case Rule::Midpoint:
        return {a.midpoint, 0, 0};
    case Rule::Trapezoid:
        return {a.left, a.right, 0};
    case Rule::Simpson:
        return {a.left, a.right, a.middle};
    }
    return {};
}

void StoreSums(Rule rule, const std::array<Extended, 3>& s, Accumulators& a) {
    switch (rule) {
    case Rule::Left:
        a.left = s[0];
        break;
    case Rule::Right:
        a.right = s[0];
        break;
    case Rule::Lower:
        a.lower = s[0];
        break;
    case Rule::Upper:
        a.upper = s[0];
        break;
    case Rule::Midpoint:
        a.midpoint = s[0];
        break;
    case Rule::Simpson:
        a.middle = s[2];
        [[fallthrough]];
    case Rule::Trapezoid:
        a.left = s[0];
        a.right = s[1];
        break;
    }
}

}  // namespace

// Everything but the left and right sums; false, with the flags taken, if
// any sum faulted.
bool RulesEngine::Impl::FastSums(const Block& b, Accumulators& acc) const {
    BoundsAndMiddles(acc, b, needs.bounds, needs.middle);
    if (needs.midpoint) MidpointSum(acc, b);
    return !TakeFaultFlags(acc);
}

void RulesEngine::Impl::SumBlock(const Block& b) {
    if (b.fault || b.plain) return SumOnThePlainPath(b);
    Accumulators acc = sums;
    if (needs.nodes) LeftRightSums(acc, b, 0, b.steps);
    if (!FastSums(b, acc)) return SumOnThePlainPath(b);
    sums = acc;
    CountDone(b.steps);
}

// The same as SumBlock(summed) and MakeAbscissae(made, index), in one loop
// where the blocks overlap.  The unit's flags cannot tell which of the two
// faulted: should one have, both are done again one after the other, each
// with its own flags, from the same starting points.
void RulesEngine::Impl::SumBlockAndMakeAbscissae(const Block& summed, Block& made, std::int64_t index) {
    if (summed.fault || summed.plain || !needs.nodes || index == 0) {
        SumBlock(summed);
        return MakeAbscissae(made, index);
    }
    Accumulators acc = sums;
    Chains c = StartAbscissae(made, index);
    const std::int64_t together = std::min(summed.steps, made.steps);
    Fused(acc, summed, c, h, together, needs.midpoint);
    LeftRightSums(acc, summed, together, summed.steps);
    AdvanceChains(c, h, made.steps - together, needs.midpoint);
    if (TakeFaultFlags(acc, c)) {
        MakeAbscissae(made, index);
        return SumBlock(summed);
    }
    EndAbscissae(made, c);
    if (!FastSums(summed, acc)) return SumOnThePlainPath(summed);
    sums = acc;
    CountDone(summed.steps);
}

// Each rule still running, on its plain definition over the block, picked
// up where the block starts.  A rule that faults keeps its error and stops;
// the others take their sums on.
// Rules that share a sum (the trapezoids and the left sum) take the same
// values in the same order, so each may store it.
void RulesEngine::Impl::SumOnThePlainPath(const Block& b) {
    const Accumulators start = sums;
    for (Rule rule : kAllRules) {
        if (!alive.Has(rule)) continue;
        RulePoint point{
            {b.before.left, true}, {b.before.right, true}, {b.before.midpoint, b.midpointStarted}, SumsOf(rule, start)};
        try {
            RuleSum sum(rule, entries, point, b.firstStep);
            sum.Advance(b.steps);
            StoreSums(rule, sum.Point().sums, sums);
        } catch (...) {
            outcomes[static_cast<std::size_t>(rule)].error = std::current_exception();
            alive.Remove(rule);
        }
    }
    CountDone(b.steps);
}

// Each rule's value from its sums, as its plain definition finishes it.
void RulesEngine::Impl::Finish() {
    const bool early = nextSum < blockCount;
    for (Rule rule : kAllRules) {
        if (early) break;
        if (!alive.Has(rule)) continue;
        RuleOutcome& outcome = outcomes[static_cast<std::size_t>(rule)];
        try {
            const RuleSum sum(rule, entries, {{}, {}, {}, SumsOf(rule, sums)}, steps);
            outcome.value = sum.Result();
        } catch (...) {
            outcome.error = std::current_exception();
        }
    }
    const std::lock_guard lock(mutex);
    MarkDone();
}

}  // namespace qx
