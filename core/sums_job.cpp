/*
 * Runs the inscribed and circumscribed sums on two threads over a copy of the entries, each in
 * chunks of kPassesPerChunk passes. Workers poll a shared relaxed cancel flag and publish their
 * progress between chunks. The mutex-guarded running_ count and done_ tell waiters when both
 * workers have called WorkerDone. StoreInto reads the results only after Wait, and that lock
 * orders the workers' writes before the reads.
 */
#include "core/sums_job.h"

#include <algorithm>

#include "core/fpu.h"
#include "core/sums.h"
#include "errors/errors.h"

namespace qx {

SumsJob::SumsJob(const NumericState& state)
    : entries_(state), totalPasses_(2 * std::int64_t{std::max<std::int32_t>(state.Steps, 0)}) {
    inscribed_.thread = std::thread([this] { Run(inscribed_, true); });
    try {
        circumscribed_.thread = std::thread([this] { Run(circumscribed_, false); });
    } catch (...) {
        // No second thread to be had: stop the first before giving up.
        Cancel();
        inscribed_.thread.join();
        throw;
    }
}

SumsJob::~SumsJob() {
    Cancel();
    inscribed_.thread.join();
    circumscribed_.thread.join();
}

void SumsJob::Run(Worker& worker, bool leftEnds) {
    // Each worker thread sets the program's floating-point environment itself, because the sums
    // require it to be in force.
    const fpu::Scope environment;
    try {
        RectangleSum sum(leftEnds ? SampleEnd::Left : SampleEnd::Right, entries_);
        while (sum.Remaining() > 0) {
            if (cancel_.load(std::memory_order_relaxed)) {
                worker.cancelled = true;
                break;
            }
            sum.Advance(kPassesPerChunk);
            worker.passesDone.store(sum.Passes() - sum.Remaining(), std::memory_order_relaxed);
        }
        // A cancelled sum keeps result 0, and StoreInto raises EAbort for it instead.
        if (!worker.cancelled) worker.result = sum.Result();
    } catch (...) {
        worker.error = std::current_exception();
        // Whatever the right sum does then, the left sum's error is reported.
        if (leftEnds) cancel_.store(true, std::memory_order_relaxed);
    }
    WorkerDone();
}

void SumsJob::WorkerDone() {
    {
        const std::lock_guard lock(mutex_);
        --running_;
    }
    done_.notify_all();
}

bool SumsJob::Finished() const {
    const std::lock_guard lock(mutex_);
    return running_ == 0;
}

bool SumsJob::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void SumsJob::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
}

double SumsJob::Progress() const {
    if (totalPasses_ == 0) return 1;
    const auto done = inscribed_.passesDone.load(std::memory_order_relaxed) +
                      circumscribed_.passesDone.load(std::memory_order_relaxed);
    return static_cast<double>(done) / static_cast<double>(totalPasses_);
}

void SumsJob::Cancel() {
    cancel_.store(true, std::memory_order_relaxed);
}

void SumsJob::StoreInto(NumericState& state) {
    Wait();
    // This follows the order of running the sums one after the other: an inscribed error or cancel
    // wins before Integral1 is written, and a circumscribed failure leaves Integral1 already
    // stored.
    if (inscribed_.error) std::rethrow_exception(inscribed_.error);
    if (inscribed_.cancelled) throw EAbort();
    state.Integral1 = inscribed_.result;
    if (circumscribed_.error) std::rethrow_exception(circumscribed_.error);
    if (circumscribed_.cancelled) throw EAbort();
    state.Integral2 = circumscribed_.result;
}

}  // namespace qx
