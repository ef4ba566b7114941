// Both rectangle sums of one request on both cores, the same bits as the
// reference model (core/sums.h), errors included.
//
// The steps are cut into blocks.  For each block, one cheap serial pass runs
// the abscissa chains of both sums by repeated addition, as the reference
// does, and keeps where the block starts; then the powers, the expensive
// part, are taken by whichever worker is free, which makes the block's
// abscissae again from its start; then the two running sums are added
// strictly in order, in one loop with the next block's serial pass.  The inscribed sum's
// sample i + 1 and the circumscribed sum's sample i are the same value
// whenever the two abscissa chains agree, and once they agree they stay so:
// such a block needs one power per step instead of two.
//
// The engine checks for faults per block and does not try to reproduce them:
// when a block reports one (an overflow anywhere, the pole), each sum is
// finished from the start of that block on the reference path, which raises
// exactly the reference's error.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/extended.h"
#include "core/numeric_state.h"

namespace qx {

// Steps per block: a block's powers take about a quarter of a millisecond,
// often enough for progress and cancelling, and the ring stays small.
inline constexpr std::int32_t kDefaultBlockSteps = 16384;

class SumsEngine {
public:
    // Starts both sums on the entries of `state` (A, B, Exponent, Steps) on two
    // worker threads.  Raises at once, on the calling thread, the faults of
    // the step width and the first abscissa.
    explicit SumsEngine(const NumericState& state, std::int32_t blockSteps = kDefaultBlockSteps);
    // Cancels what still runs and waits for the workers.
    ~SumsEngine();
    SumsEngine(const SumsEngine&) = delete;
    SumsEngine& operator=(const SumsEngine&) = delete;

    bool Finished() const;
    // True once finished, false if `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Wait();

    // Share of all passes of both sums done, 0 to 1.
    double Progress() const;

    // Asks the workers to stop at their next block.
    void Cancel();

    // Once finished: stores the results into Integral1 and Integral2 as the
    // reference sums one after the other would, and raises the error they
    // would raise (the inscribed sum's first).  Raises EAbort after a
    // cancel, storing nothing.
    void StoreInto(NumericState& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx
