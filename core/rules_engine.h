// Any set of rules over one request on both cores, the same bits as their
// plain definitions (core/rules.h), errors included, each rule's its own.
//
// The steps are cut into blocks, each going through three stages:
//   - the pass over the nodes (core/node_pass.cpp): one cheap serial pass
//     runs the chains by repeated addition and keeps where each block
//     starts; then whichever worker is free takes the block's powers, the
//     expensive part, making its abscissae again from there.  The left
//     chain's sample i + 1 and the right chain's sample i are the same
//     number once the chains agree, and then each node power serves both;
//     the midpoints have their own chain and powers.
//   - the accumulation (core/rule_accumulation.cpp, its loops in
//     core/rule_loops.h): every asked rule's running sums over the block's
//     powers, strictly in step order; the left and right sums in one loop
//     with the next block's serial pass where they can.
//   - a block that raises a fault, or that the fast loops do not cover (a
//     step holding 0 for the lower and upper sums of an even power > 0, or
//     of a negative one, where it is their pole), is summed
//     on the plain definition instead, rule by rule, picked up where the
//     block starts: a rule that faults there keeps that error, exactly the
//     plain definition's, and the others go on.
// The workers and their hand-over are in core/engine_workers.cpp, the
// blocks' memory in core/engine_ring.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "core/extended.h"
#include "core/numeric_state.h"
#include "core/rule.h"

namespace qx {

// Steps per block: the engine gets through one about every quarter of a
// millisecond (a block's powers take twice that on one worker, while the
// other powers the next), often enough for progress and cancelling, and the
// ring stays small.
inline constexpr std::int32_t kDefaultBlockSteps = 16384;

// One rule's outcome: its value, or the error its plain definition raises.
struct RuleOutcome {
    std::optional<Extended> value;
    std::exception_ptr error;
};

class RulesEngine {
public:
    // Starts the rules on the entries of `state` (A, B, Exponent, Steps) on
    // two worker threads.  Raises at once, on the calling thread, the faults
    // of the step width, which leave every rule without a value.
    // Cavalieri–Simpson needs an even Steps (std::invalid_argument).  Once a
    // rule of `stopAtFailure` has failed the engine stops: the rules not yet
    // done then have neither value nor error (the window's request, over at
    // its first error, need not wait for the rest).
    RulesEngine(const NumericState& state, RuleSet rules, std::int32_t blockSteps = kDefaultBlockSteps,
                RuleSet stopAtFailure = {});
    // Cancels what still runs and waits for the workers.
    ~RulesEngine();
    RulesEngine(const RulesEngine&) = delete;
    RulesEngine& operator=(const RulesEngine&) = delete;

    bool Finished() const;
    // True once finished, false if `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Wait();

    // Share of the work done, 0 to 1.
    double Progress() const;

    // Asks the workers to stop at their next block.
    void Cancel();
    // Once finished: whether it was cancelled before the end.
    bool Cancelled() const;

    // Once finished and not cancelled: an asked rule's outcome.
    const RuleOutcome& Outcome(Rule rule) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx
