// Both rectangle sums of one request at the same time, one worker thread
// each.  Each sum still runs strictly in its own order, so the results are
// bit for bit those of computing them one after the other; between chunks a
// worker publishes how far it is and looks for a cancel request.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "core/extended.h"
#include "core/numeric_state.h"

namespace qx {

// Passes a worker runs between two looks at the cancel flag: a few
// milliseconds of work.
inline constexpr std::int64_t kPassesPerChunk = std::int64_t{1} << 16;

class SumsJob {
public:
    // Starts both sums on the entries of `state` (A, B, Exponent, Steps).
    explicit SumsJob(const NumericState& state);
    // Cancels what still runs and waits for the workers.
    ~SumsJob();
    SumsJob(const SumsJob&) = delete;
    SumsJob& operator=(const SumsJob&) = delete;

    bool Finished() const;
    // True once both workers are done, false if `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Wait();

    // Share of all passes done, 0 to 1.
    double Progress() const;

    // Asks both workers to stop at their next chunk boundary.
    void Cancel();

    // Once finished: stores the results into Integral1 and Integral2 as the
    // sums one after the other would, and raises the error they would raise
    // (the inscribed sum's first).  Raises EAbort after a cancel, storing
    // nothing.
    void StoreInto(NumericState& state);

private:
    struct Worker {
        std::atomic<std::int64_t> passesDone{0};
        Extended result = 0;
        std::exception_ptr error;
        bool cancelled = false;
        std::thread thread;
    };

    void Run(Worker& worker, bool leftEnds);
    void WorkerDone();

    const NumericState entries_;
    const std::int64_t totalPasses_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::condition_variable done_;
    int running_ = 2;
    Worker inscribed_;
    Worker circumscribed_;
};

}  // namespace qx
