/*
 * Each rule's plain definition, run one pass at a time. A RuleSum starts only the chains its rule
 * reads, and Advance runs passes in step order, each adding powers to the running sums in
 * RulePoint. After each chunk, Advance raises any pending faults, and Result turns the sums into
 * the rule's value with h. RuleResult drives a fresh sum to its end in chunks. The engine's plain
 * path instead uses the second constructor, which resumes from a saved RulePoint and pass count.
 */
#include "core/rules.h"

#include <algorithm>
#include <stdexcept>

#include "core/fpu.h"
#include "core/step_bounds.h"
#include "core/sums.h"

namespace qx {
namespace {

std::int64_t PassesOf(const NumericState& state) {
    // Negative Steps count as zero passes: Steps = −3 gives none, and Result is then h·0.
    return std::max<std::int32_t>(state.Steps, 0);
}

void RequireEvenSteps(Rule rule, const NumericState& state) {
    // A negative odd Steps throws too, since −3 % 2 is −1 in C++.
    if (rule == Rule::Simpson && state.Steps % 2 != 0)
        throw std::invalid_argument("Cavalieri-Simpson needs an even number of steps");
}

}  // namespace

RuleSum::RuleSum(Rule rule, const NumericState& state)
    : rule_(rule), h_(StepWidth(state)), exponent_(state.Exponent), steps_(PassesOf(state)) {
    // The step width is computed in the initializer list, so its faults come before this check,
    // but the check still comes before any chain start.
    RequireEvenSteps(rule, state);
    if (ReadsLeft(rule)) point_.left = ChainStart(Chain::Left, state, h_);
    if (ReadsRight(rule)) point_.right = ChainStart(Chain::Right, state, h_);
    if (rule == Rule::Midpoint) point_.midpoint = ChainStart(Chain::Midpoint, state, h_);
}

RuleSum::RuleSum(Rule rule, const NumericState& state, const RulePoint& point, std::int64_t passesDone)
    : rule_(rule),
      h_(StepWidth(state)),
      exponent_(state.Exponent),
      steps_(PassesOf(state)),
      done_(passesDone),
      point_(point) {
    RequireEvenSteps(rule, state);
}

// One step of the rule, as the header defines it.
void RuleSum::Pass() {
    std::array<Extended, 3>& s = point_.sums;
    const std::int32_t k = exponent_;
    if (!ReadsLeft(rule_) || !ReadsRight(rule_)) {
        // Only Left, Right and Midpoint read a single chain; every other rule reads both ends.
        ChainPoint& chain = rule_ == Rule::Left ? point_.left : rule_ == Rule::Right ? point_.right : point_.midpoint;
        s[0] = Power(NextSample(chain, h_), k) + s[0];
        return;
    }
    const Extended l = NextSample(point_.left, h_);
    const Extended r = NextSample(point_.right, h_);
    // The pole test comes before either power, so a step across 0 for k < 0 throws even when
    // neither end is 0.
    if ((rule_ == Rule::Lower || rule_ == Rule::Upper) && StepAtPole(l, r, k)) ThrowPole();
    switch (rule_) {
    case Rule::Lower: {
        const Extended pl = Power(l, k);
        s[0] = StepMinimum(l, r, pl, Power(r, k), k) + s[0];
        break;
    }
    case Rule::Upper: {
        const Extended pl = Power(l, k);
        s[0] = StepMaximum(pl, Power(r, k)) + s[0];
        break;
    }
    case Rule::Trapezoid:
    case Rule::Simpson: {
        s[0] = Power(l, k) + s[0];
        const Extended pr = Power(r, k);
        s[1] = pr + s[1];
        // done_ is the index of the current step. With n = 4, steps 0 and 2 add f(r_0) and f(r_2)
        // to M.
        if (rule_ == Rule::Simpson && done_ % 2 == 0) s[2] = pr + s[2];
        break;
    }
    default:
        break;
    }
}

void RuleSum::Advance(std::int64_t count) {
    count = std::min(count, Remaining());
    // done_ rises after each Pass, so Pass always sees the index of its own step.
    for (std::int64_t i = 0; i < count; ++i, ++done_) Pass();
    const std::array<Extended, 3>& s = point_.sums;
    // The sums hold every power and every power its abscissa: once they are
    // computed, so is everything else.
    fpu::RaiseFaults(s[0], s[1]);
    fpu::RaiseFaults(s[2]);
}

Extended RuleSum::Result() const {
    const std::array<Extended, 3>& s = point_.sums;
    Extended r;
    switch (rule_) {
    case Rule::Trapezoid:
        // With h = 0.5, L = 2 and R = 3, this gives 0.5·5/2 = 1.25.
        r = (h_ * (s[0] + s[1])) / 2;
        break;
    case Rule::Simpson:
        r = (h_ * ((s[0] + s[1]) + 2 * s[2])) / 3;
        break;
    default:
        r = h_ * s[0];
        break;
    }
    fpu::RaiseFaults(r);
    return r;
}

Extended RuleResult(Rule rule, const NumericState& state) {
    RuleSum sum(rule, state);
    while (sum.Remaining() > 0) sum.Advance(kFaultCheckInterval);
    return sum.Result();
}

}  // namespace qx
