// The window's two sums on both cores: the rule engine (core/rules_engine.h)
// asked for the left and right sums only, with the fields stored as the
// reference sums one after the other would store them (core/sums.h).
#pragma once

#include <chrono>
#include <cstdint>

#include "core/numeric_state.h"
#include "core/rules_engine.h"

namespace qx {

class SumsEngine {
public:
    // Starts both sums on the entries of `state` (A, B, Exponent, Steps) on two
    // worker threads.  Raises at once, on the calling thread, the faults of
    // the step width.  A failed inscribed sum ends the request at once.
    explicit SumsEngine(const NumericState& state, std::int32_t blockSteps = kDefaultBlockSteps)
        : rules_(state, {Rule::Left, Rule::Right}, blockSteps, {Rule::Left}) {}

    bool Finished() const { return rules_.Finished(); }
    // True once finished, false if `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout) { return rules_.WaitFor(timeout); }
    void Wait() { rules_.Wait(); }

    // Share of the work done, 0 to 1.
    double Progress() const { return rules_.Progress(); }

    // Asks the workers to stop at their next block.
    void Cancel() { rules_.Cancel(); }

    // Once finished: stores the results into Integral1 and Integral2 as the
    // reference sums one after the other would, and raises the error they
    // would raise (the inscribed sum's first).  After a cancel it stores
    // nothing and raises EAbort, or the inscribed sum's error where that
    // sum had failed before the cancel.
    void StoreInto(NumericState& state);

    RulesEngine& Rules() { return rules_; }

private:
    RulesEngine rules_;
};

}  // namespace qx
