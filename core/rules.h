// Every quadrature rule as its plain definition: one power at a time, the
// abscissae of core/abscissa.h, every value rounded to extended.  This is
// the one definition of each rule's result; the engine must agree with it
// bit for bit, errors included.  Call it under fpu::Scope.
//
// For step i (0 ≤ i < n) let l_i, r_i and m_i be the i-th abscissae of the
// Left, Right and Midpoint chains and f(x) = Power(x, k).  Every running sum
// starts at 0 and takes its terms in step order as s := term + s.
//
//   Left       h · Σ f(l_i)                          (the window's Integral1)
//   Right      h · Σ f(r_i)                          (the window's Integral2)
//   Lower      h · Σ StepMinimum(l_i, r_i)           (core/step_bounds.h)
//   Upper      h · Σ StepMaximum(l_i, r_i)
//   Midpoint   h · Σ f(m_i)
//   Trapezoid  (h · (L + R)) / 2
//   Simpson    (h · ((L + R) + 2 · M)) / 3,  M = Σ over even i of f(r_i)
//
// where L and R are the running sums of Left and Right.  Trapezoids as the
// mean of those two sums rather than as h·(f0/2 + f1 + … + fn/2): the two
// ends of a step are then exactly the samples the two rectangle sums read,
// even where their chains part (as on [2, 0]), and the trapezoids' rounding
// is the rectangle sums' own plus one addition, one product and an exact
// halving, so the three columns tell one story.  Cavalieri–Simpson in the
// same spirit: h/3 · (f0 + 4 f1 + 2 f2 + … + 4 f(n−1) + fn) is L + R plus
// twice the middle node of each pair of steps, that is the right end of
// its first step.  Within a step the left end's power is taken first.
//
// Faults are each rule's own: a rule raises the first fault of its own
// samples and sums (EZeroDivide for the pole 0^k, k < 0; EOverflow).  For
// k < 0 the lower and upper sums raise EZeroDivide on the first step whose
// closed interval [l_i, r_i] holds 0 even where no node is 0: the bound of
// x^k over such a step is infinite (StepAtPole).
#pragma once

#include <array>
#include <cstdint>

#include "core/abscissa.h"
#include "core/extended.h"
#include "core/numeric_state.h"
#include "core/rule.h"

namespace qx {

// Which chains a rule reads; it starts and advances no other, so that it
// raises no other chain's faults.
constexpr bool ReadsLeft(Rule rule) {
    return rule != Rule::Right && rule != Rule::Midpoint;
}
constexpr bool ReadsRight(Rule rule) {
    return rule != Rule::Left && rule != Rule::Midpoint;
}

// Where a rule stands between two passes: its chains and running sums.
struct RulePoint {
    ChainPoint left;
    ChainPoint right;
    ChainPoint midpoint;
    std::array<Extended, 3> sums{};  // the rule's running sums, in the order above
};

class RuleSum {
public:
    // Raises the faults of the step width and of its chains' starts.
    // Cavalieri–Simpson needs an even Steps: an odd one raises
    // std::invalid_argument (requests check it first, in their own words).
    RuleSum(Rule rule, const NumericState& state);
    // The same rule picked up at `point` after `passesDone` passes.
    RuleSum(Rule rule, const NumericState& state, const RulePoint& point, std::int64_t passesDone);

    Rule Which() const { return rule_; }
    std::int64_t Remaining() const { return steps_ - done_; }
    const RulePoint& Point() const { return point_; }

    // Runs at most `count` further passes.
    void Advance(std::int64_t count);
    // The rule's value, once every pass has run.
    Extended Result() const;

private:
    void Pass();

    Rule rule_;
    Extended h_;
    std::int32_t exponent_;
    std::int64_t steps_;
    std::int64_t done_ = 0;
    RulePoint point_;
};

// A rule from start to end.
Extended RuleResult(Rule rule, const NumericState& state);

}  // namespace qx
