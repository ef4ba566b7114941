#include "core/sums_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/block_powers.h"
#include "core/fpu.h"
#include "core/sums.h"
#include "errors/errors.h"

namespace qx {
namespace {

constexpr int kWorkers = 2;
// Blocks in flight: one being summed, one being powered by each worker, and
// one or more made ready ahead.
constexpr std::int64_t kRingBlocks = 6;

enum class Stage { Free, Abscissae, Powering, Powers };

struct Block {
    // The abscissae of the block's steps for each sum, then, in place, their
    // powers.  `inscribed` has one entry more: the abscissa after the block's
    // last step, which is the circumscribed sum's last sample when the chains
    // agree.
    std::vector<Extended> inscribed;
    std::vector<Extended> circumscribed;
    std::int64_t firstStep = 0;
    std::int64_t steps = 0;
    // The chains agree: the circumscribed powers are inscribed[1 ..].
    bool shared = false;
    bool fault = false;
    // The abscissae before the block's first step, where the reference path
    // picks up if the block reports a fault.
    Extended inscribedBefore = 0;
    Extended circumscribedBefore = 0;
    Stage stage = Stage::Free;
};

// The blocks' memory, kept between requests: fresh pages cost about as much
// as the serial work itself.
struct Ring {
    explicit Ring(std::int64_t blockSteps) : blockSteps(blockSteps), blocks(kRingBlocks) {
        for (Block& b : blocks) {
            b.inscribed.resize(blockSteps + 1);
            b.circumscribed.resize(blockSteps);
        }
    }
    std::int64_t blockSteps;
    std::vector<Block> blocks;
};

class RingPool {
public:
    std::unique_ptr<Ring> Take(std::int64_t blockSteps) {
        {
            const std::lock_guard lock(mutex_);
            for (auto it = spare_.begin(); it != spare_.end(); ++it) {
                if ((*it)->blockSteps != blockSteps) continue;
                std::unique_ptr<Ring> ring = std::move(*it);
                spare_.erase(it);
                return ring;
            }
        }
        return std::make_unique<Ring>(blockSteps);
    }

    void Give(std::unique_ptr<Ring> ring) {
        const std::lock_guard lock(mutex_);
        // Enough for one request at a time and the odd second one.
        if (spare_.size() < 2) spare_.push_back(std::move(ring));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Ring>> spare_;
};

RingPool& Pool() {
    static RingPool pool;
    return pool;
}

// Whether the calling thread's unit has a fault flag set, once everything
// stored so far and `a`, `b` have been computed; clears the flags for the
// next task.
bool TakeFaultFlags(const Extended& a = 0, const Extended& b = 0) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "f"(a), "f"(b) : "memory");
    asm volatile("fnclex");
    return (status & fpu::kFaultFlags) != 0;
}

enum class Task { Wait, Quit, Sum, Abscissae, Powers, Finish };

}  // namespace

struct SumsEngine::Impl {
    Impl(const NumericState& state, std::int64_t blockSteps);

    void Work();
    Task Pick(std::int64_t& block);
    void MakeAbscissae(Block& b, std::int64_t index);
    void MakePowers(Block& b) const;
    bool AddToSums(const Block& b);
    void Finish();
    void RunOnReference(RectangleSum& sum);
    void MarkDone();

    Block& At(std::int64_t index) { return ring->blocks[index % kRingBlocks]; }

    const NumericState entries;
    const std::int64_t steps;
    std::unique_ptr<Ring> ring;
    const std::int64_t blockCount;
    Extended h = 0;

    // The serial pass's chains, touched only by the worker holding it.
    Extended xInscribed = 0;
    Extended xCircumscribed = 0;
    bool chainsAgree = false;
    // The running sums, touched only by the worker adding.
    Extended sInscribed = 0;
    Extended sCircumscribed = 0;

    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::int64_t nextAbscissae = 0;
    std::int64_t nextSum = 0;
    bool abscissaeBusy = false;
    bool abscissaeStopped = false;
    bool sumBusy = false;
    std::int64_t faultAt = -1;
    bool finishTaken = false;
    bool finished = false;

    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> passesDone{0};
    bool cancelled = false;
    Extended inscribedResult = 0;
    Extended circumscribedResult = 0;
    std::exception_ptr inscribedError;
    std::exception_ptr circumscribedError;

    std::thread threads[kWorkers];
};

SumsEngine::Impl::Impl(const NumericState& state, std::int64_t blockSteps)
    : entries(state),
      steps(std::max<std::int32_t>(state.Steps, 0)),
      ring(Pool().Take(std::max<std::int64_t>(blockSteps, 1))),
      blockCount((steps + ring->blockSteps - 1) / ring->blockSteps) {
    // The reference's own set-up, for its faults and its starting points.
    const RectangleSum inscribed(Sum::Inscribed, state);
    const RectangleSum circumscribed(Sum::Circumscribed, state);
    h = inscribed.Step();
    xInscribed = inscribed.Point().x;
    xCircumscribed = circumscribed.Point().x;
}

void SumsEngine::Impl::Work() {
    // A new thread inherits its creator's flags: start from the program's
    // environment with none set.
    const fpu::Scope environment;
    std::unique_lock lock(mutex);
    for (;;) {
        std::int64_t index = 0;
        const Task task = Pick(index);
        if (task == Task::Quit) break;
        if (task == Task::Wait) {
            work.wait(lock);
            continue;
        }
        lock.unlock();
        Block* b = task == Task::Finish ? nullptr : &At(index);
        bool clean = true;
        switch (task) {
            case Task::Abscissae: MakeAbscissae(*b, index); break;
            case Task::Powers: MakePowers(*b); break;
            case Task::Sum: clean = AddToSums(*b); break;
            case Task::Finish: Finish(); break;
            default: break;
        }
        lock.lock();
        switch (task) {
            case Task::Abscissae:
                b->stage = Stage::Abscissae;
                abscissaeBusy = false;
                abscissaeStopped = abscissaeStopped || b->fault;
                ++nextAbscissae;
                break;
            case Task::Powers: b->stage = Stage::Powers; break;
            case Task::Sum:
                sumBusy = false;
                if (clean) {
                    b->stage = Stage::Free;
                    ++nextSum;
                } else {
                    faultAt = index;
                }
                break;
            default: break;
        }
        work.notify_all();
    }
}

// Under the lock.  Serial work first: it is what the other worker may be
// waiting for.
Task SumsEngine::Impl::Pick(std::int64_t& index) {
    if (finishTaken) return Task::Quit;
    if (cancel.load(std::memory_order_relaxed)) {
        finishTaken = cancelled = true;
        MarkDone();
        return Task::Quit;
    }
    if (!sumBusy && (faultAt >= 0 || nextSum == blockCount)) {
        finishTaken = true;
        return Task::Finish;
    }
    if (!sumBusy && nextSum < nextAbscissae && At(nextSum).stage == Stage::Powers) {
        if (At(nextSum).fault) {
            faultAt = nextSum;
            finishTaken = true;
            return Task::Finish;
        }
        sumBusy = true;
        index = nextSum;
        return Task::Sum;
    }
    if (!abscissaeBusy && !abscissaeStopped && nextAbscissae < blockCount &&
        nextAbscissae - nextSum < kRingBlocks) {
        abscissaeBusy = true;
        index = nextAbscissae;
        return Task::Abscissae;
    }
    for (std::int64_t i = nextSum; i < nextAbscissae; ++i) {
        if (At(i).stage != Stage::Abscissae) continue;
        At(i).stage = Stage::Powering;
        index = i;
        return Task::Powers;
    }
    return Task::Wait;
}

void SumsEngine::Impl::MakeAbscissae(Block& b, std::int64_t index) {
    b.firstStep = index * ring->blockSteps;
    b.steps = std::min(ring->blockSteps, steps - b.firstStep);
    b.inscribedBefore = xInscribed;
    b.circumscribedBefore = xCircumscribed;
    // Locals, so that the chains stay in the unit's registers.
    const Extended step = h;
    Extended xi = xInscribed;
    Extended xc = xCircumscribed;
    Extended* inscribed = b.inscribed.data();
    Extended* circumscribed = b.circumscribed.data();
    if (chainsAgree) {
        // Only one chain is stored; the other still runs, for the reference
        // path to pick up from should a fault come.
        for (std::int64_t j = 0; j < b.steps; ++j) {
            xi = xi + step;
            xc = xc + step;
            inscribed[j] = xi;
        }
    } else {
        for (std::int64_t j = 0; j < b.steps; ++j) {
            xi = xi + step;
            xc = xc + step;
            inscribed[j] = xi;
            circumscribed[j] = xc;
        }
    }
    inscribed[b.steps] = xi + step;
    xInscribed = xi;
    xCircumscribed = xc;
    // Equal values have equal powers (+0 and −0 included), and chains that
    // agree once agree from then on.
    b.shared = chainsAgree || inscribed[1] == circumscribed[0];
    chainsAgree = b.shared;
    b.fault = TakeFaultFlags(xi, xc);
}

void SumsEngine::Impl::MakePowers(Block& b) const {
    if (b.fault) return;
    bool pole = PowersInPlace(b.inscribed.data(), b.shared ? b.steps + 1 : b.steps, entries.Exponent);
    if (!b.shared) pole = PowersInPlace(b.circumscribed.data(), b.steps, entries.Exponent) || pole;
    b.fault = TakeFaultFlags() || pole;
}

// Both running sums over the block, in order; false if one overflowed.
bool SumsEngine::Impl::AddToSums(const Block& b) {
    const Extended* inscribed = b.inscribed.data();
    Extended si = sInscribed;
    Extended sc = sCircumscribed;
    if (b.shared) {
        // Each power is read once and serves both sums, a step apart.
        Extended power = inscribed[0];
        for (std::int64_t j = 0; j < b.steps; ++j) {
            const Extended next = inscribed[j + 1];
            si = power + si;
            sc = next + sc;
            power = next;
        }
    } else {
        const Extended* circumscribed = b.circumscribed.data();
        for (std::int64_t j = 0; j < b.steps; ++j) {
            si = inscribed[j] + si;
            sc = circumscribed[j] + sc;
        }
    }
    if (TakeFaultFlags(si, sc)) return false;
    sInscribed = si;
    sCircumscribed = sc;
    passesDone.fetch_add(2 * b.steps, std::memory_order_relaxed);
    return true;
}

// Runs a sum's remaining passes on the reference path and takes its result.
void SumsEngine::Impl::RunOnReference(RectangleSum& sum) {
    while (sum.Remaining() > 0) {
        if (cancel.load(std::memory_order_relaxed)) {
            cancelled = true;
            return;
        }
        const std::int64_t before = sum.Remaining();
        sum.Advance(kFaultCheckInterval);
        passesDone.fetch_add(before - sum.Remaining(), std::memory_order_relaxed);
    }
}

// The results, from the end of the sums or, after a fault, from the start
// of the faulty block on the reference path, inscribed sum first as the
// request stores it.
void SumsEngine::Impl::Finish() {
    std::int64_t from = steps;
    SumPoint inscribed{0, sInscribed};
    SumPoint circumscribed{0, sCircumscribed};
    if (faultAt >= 0) {
        // The serial pass may still be busy further on: take the abscissae
        // from the block, not from the chains.
        const Block& b = At(faultAt);
        from = b.firstStep;
        inscribed.x = b.inscribedBefore;
        circumscribed.x = b.circumscribedBefore;
        passesDone.store(2 * from, std::memory_order_relaxed);
    } else {
        inscribed.x = xInscribed;
        circumscribed.x = xCircumscribed;
    }
    try {
        RectangleSum sum(entries, inscribed, from);
        RunOnReference(sum);
        if (!cancelled) inscribedResult = sum.Result();
    } catch (...) {
        inscribedError = std::current_exception();
    }
    if (!inscribedError && !cancelled) {
        try {
            RectangleSum sum(entries, circumscribed, from);
            RunOnReference(sum);
            if (!cancelled) circumscribedResult = sum.Result();
        } catch (...) {
            circumscribedError = std::current_exception();
        }
    }
    const std::lock_guard lock(mutex);
    MarkDone();
}

// Under the lock.
void SumsEngine::Impl::MarkDone() {
    finished = true;
    done.notify_all();
}

SumsEngine::SumsEngine(const NumericState& state, std::int32_t blockSteps)
    : impl_(std::make_unique<Impl>(state, blockSteps)) {
    for (int i = 0; i < kWorkers; ++i) {
        try {
            impl_->threads[i] = std::thread([impl = impl_.get()] { impl->Work(); });
        } catch (...) {
            // No second thread to be had: stop the first before giving up.
            Cancel();
            for (int j = 0; j < i; ++j) impl_->threads[j].join();
            Pool().Give(std::move(impl_->ring));
            throw;
        }
    }
}

SumsEngine::~SumsEngine() {
    Cancel();
    for (std::thread& t : impl_->threads) t.join();
    Pool().Give(std::move(impl_->ring));
}

bool SumsEngine::Finished() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->finished;
}

bool SumsEngine::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->done.wait_for(lock, timeout, [this] { return impl_->finished; });
}

void SumsEngine::Wait() {
    std::unique_lock lock(impl_->mutex);
    impl_->done.wait(lock, [this] { return impl_->finished; });
}

double SumsEngine::Progress() const {
    if (impl_->steps == 0) return 1;
    const auto done = impl_->passesDone.load(std::memory_order_relaxed);
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(2 * impl_->steps));
}

void SumsEngine::Cancel() {
    const std::lock_guard lock(impl_->mutex);
    impl_->cancel.store(true, std::memory_order_relaxed);
    impl_->work.notify_all();
}

void SumsEngine::StoreInto(NumericState& state) {
    Wait();
    if (impl_->inscribedError) std::rethrow_exception(impl_->inscribedError);
    if (impl_->cancelled) throw EAbort();
    state.Integral1 = impl_->inscribedResult;
    if (impl_->circumscribedError) std::rethrow_exception(impl_->circumscribedError);
    state.Integral2 = impl_->circumscribedResult;
}

}  // namespace qx
