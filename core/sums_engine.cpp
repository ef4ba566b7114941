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
    // The powers of the block's abscissae for each sum.  `inscribed` has one
    // entry more: the power of the abscissa after the block's last step,
    // which is the circumscribed sum's last sample when the chains agree.
    std::vector<Extended> inscribed;
    std::vector<Extended> circumscribed;
    std::int64_t firstStep = 0;
    std::int64_t steps = 0;
    // The chains agree: the circumscribed powers are inscribed[1 ..].
    bool shared = false;
    bool fault = false;
    // The abscissae before the block's first step, where the power kernel
    // starts its chains and where the reference path picks up if the block
    // reports a fault.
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

// The same once all four values have been computed.
bool TakeFaultFlags(const Extended& a, const Extended& b, const Extended& c, const Extended& d) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "f"(a), "f"(b), "f"(c), "f"(d) : "memory");
    asm volatile("fnclex");
    return (status & fpu::kFaultFlags) != 0;
}

enum class Task { Wait, Quit, Sum, Abscissae, SumAndAbscissae, Powers, Finish };

// The serial work's loops.  Each is bound by the latency of the unit's
// addition, not by its throughput: run as one loop, the two sums of one block
// and the two abscissa chains of another overlap, at about the cost of one
// of them.  `Fused` runs both over the first `count` steps; the others run
// one of them alone, for the rest of a shorter block and for a block with
// no partner.  The chains store nothing: the power kernel makes the
// abscissae again from the block's starting points, and an 80-bit store in
// this loop would cost as much as the loop itself.

// The running sums over the powers: with the chains shared, the
// circumscribed sum's power is the inscribed sum's next one.
struct Sums {
    const Extended* inscribed;
    const Extended* circumscribed;  // null when shared
    Extended si;
    Extended sc;
};

struct Chains {
    Extended xi;
    Extended xc;
};

template <bool kSharedPowers>
void FusedLoop(Sums& s, Chains& c, Extended step, std::int64_t count) {
    if (count <= 0) return;
    Extended si = s.si;
    Extended sc = s.sc;
    Extended xi = c.xi;
    Extended xc = c.xc;
    const Extended* pi = s.inscribed;
    const Extended* pc = s.circumscribed;
    // With the powers shared, each is read once and serves both sums.
    Extended power = pi[0];
    for (std::int64_t j = 0; j < count; ++j) {
        xi = xi + step;
        xc = xc + step;
        if constexpr (kSharedPowers) {
            const Extended next = pi[j + 1];
            si = power + si;
            sc = next + sc;
            power = next;
        } else {
            si = pi[j] + si;
            sc = pc[j] + sc;
        }
    }
    s.si = si;
    s.sc = sc;
    c.xi = xi;
    c.xc = xc;
}

void Fused(Sums& s, Chains& c, Extended step, std::int64_t count) {
    if (s.circumscribed == nullptr) {
        FusedLoop<true>(s, c, step, count);
    } else {
        FusedLoop<false>(s, c, step, count);
    }
}

void SumsAlone(Sums& s, std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    Extended si = s.si;
    Extended sc = s.sc;
    const Extended* pi = s.inscribed;
    if (s.circumscribed == nullptr) {
        Extended power = pi[from];
        for (std::int64_t j = from; j < to; ++j) {
            const Extended next = pi[j + 1];
            si = power + si;
            sc = next + sc;
            power = next;
        }
    } else {
        const Extended* pc = s.circumscribed;
        for (std::int64_t j = from; j < to; ++j) {
            si = pi[j] + si;
            sc = pc[j] + sc;
        }
    }
    s.si = si;
    s.sc = sc;
}

// Both chains run, shared or not: the reference path picks up from either
// should a fault come.
void ChainsAlone(Chains& c, Extended step, std::int64_t count) {
    // Locals, so that the chains stay in the unit's registers.
    Extended xi = c.xi;
    Extended xc = c.xc;
    for (std::int64_t j = 0; j < count; ++j) {
        xi = xi + step;
        xc = xc + step;
    }
    c.xi = xi;
    c.xc = xc;
}

}  // namespace

struct SumsEngine::Impl {
    Impl(const NumericState& state, std::int64_t blockSteps);

    void Work();
    Task Pick(std::int64_t& block, std::int64_t& second);
    bool PowersWaiting();
    Chains StartAbscissae(Block& b, std::int64_t index);
    void EndAbscissae(Block& b, const Chains& c);
    void MakeAbscissae(Block& b, std::int64_t index);
    void MakePowers(Block& b) const;
    Sums StartSums(const Block& b) const;
    bool EndSums(const Block& b, const Sums& s);
    bool AddToSums(const Block& b);
    bool AddToSumsAndMakeAbscissae(const Block& summed, Block& made, std::int64_t index);
    void Finish();
    void RunOnReference(RectangleSum& sum);
    void FinishOnReference(SumPoint point, std::int64_t from, Extended& result, std::exception_ptr& error);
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
        std::int64_t second = 0;
        const Task task = Pick(index, second);
        if (task == Task::Quit) break;
        if (task == Task::Wait) {
            work.wait(lock);
            continue;
        }
        lock.unlock();
        Block* b = task == Task::Finish ? nullptr : &At(index);
        Block* made = task == Task::SumAndAbscissae ? &At(second) : nullptr;
        bool clean = true;
        switch (task) {
        case Task::Abscissae:
            MakeAbscissae(*b, index);
            break;
        case Task::Powers:
            MakePowers(*b);
            break;
        case Task::Sum:
            clean = AddToSums(*b);
            break;
        case Task::SumAndAbscissae:
            clean = AddToSumsAndMakeAbscissae(*b, *made, second);
            break;
        case Task::Finish:
            Finish();
            break;
        default:
            break;
        }
        lock.lock();
        if (task == Task::Abscissae || task == Task::SumAndAbscissae) {
            Block& m = task == Task::Abscissae ? *b : *made;
            m.stage = Stage::Abscissae;
            abscissaeBusy = false;
            abscissaeStopped = abscissaeStopped || m.fault;
            ++nextAbscissae;
        }
        switch (task) {
        case Task::Powers:
            b->stage = Stage::Powers;
            break;
        case Task::Sum:
        case Task::SumAndAbscissae:
            sumBusy = false;
            if (clean) {
                b->stage = Stage::Free;
                ++nextSum;
            } else {
                faultAt = index;
            }
            break;
        default:
            break;
        }
        work.notify_all();
    }
}

// Under the lock.  Serial work first: it is what the other worker may be
// waiting for.  The abscissae of a block are made with the sums of another
// where they can be, in one loop; alone only when no block is waiting for
// its powers, so that in the steady state a slot of the ring is free for
// them each time a block is summed.
Task SumsEngine::Impl::Pick(std::int64_t& index, std::int64_t& second) {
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
    const bool canMake =
        !abscissaeBusy && !abscissaeStopped && nextAbscissae < blockCount && nextAbscissae - nextSum < kRingBlocks;
    if (!sumBusy && nextSum < nextAbscissae && At(nextSum).stage == Stage::Powers) {
        if (At(nextSum).fault) {
            faultAt = nextSum;
            finishTaken = true;
            return Task::Finish;
        }
        sumBusy = true;
        index = nextSum;
        if (!canMake) return Task::Sum;
        abscissaeBusy = true;
        second = nextAbscissae;
        return Task::SumAndAbscissae;
    }
    if (canMake && !PowersWaiting()) {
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

// Under the lock.
bool SumsEngine::Impl::PowersWaiting() {
    for (std::int64_t i = nextSum; i < nextAbscissae; ++i) {
        if (At(i).stage == Stage::Abscissae) return true;
    }
    return false;
}

Chains SumsEngine::Impl::StartAbscissae(Block& b, std::int64_t index) {
    b.firstStep = index * ring->blockSteps;
    b.steps = std::min(ring->blockSteps, steps - b.firstStep);
    b.inscribedBefore = xInscribed;
    b.circumscribedBefore = xCircumscribed;
    // Equal values have equal powers (+0 and −0 included), and chains that
    // agree once agree from then on: compare the inscribed sum's second
    // abscissa with the circumscribed sum's first.
    const Extended step = h;
    b.shared = chainsAgree || (xInscribed + step) + step == xCircumscribed + step;
    return {xInscribed, xCircumscribed};
}

// The block's last entry when shared is the abscissa after its last step:
// its faults count as the block's, shared or not, as they would in the
// reference's next step.
void SumsEngine::Impl::EndAbscissae(Block& b, const Chains& c) {
    const Extended after = c.xi + h;
    xInscribed = c.xi;
    xCircumscribed = c.xc;
    chainsAgree = b.shared;
    b.fault = TakeFaultFlags(after, c.xc);
}

void SumsEngine::Impl::MakeAbscissae(Block& b, std::int64_t index) {
    Chains c = StartAbscissae(b, index);
    ChainsAlone(c, h, b.steps);
    EndAbscissae(b, c);
}

void SumsEngine::Impl::MakePowers(Block& b) const {
    if (b.fault) return;
    const std::int32_t k = entries.Exponent;
    bool pole = PowersOfChain(b.inscribedBefore, h, b.shared ? b.steps + 1 : b.steps, k, b.inscribed.data());
    if (!b.shared) pole = PowersOfChain(b.circumscribedBefore, h, b.steps, k, b.circumscribed.data()) || pole;
    b.fault = TakeFaultFlags() || pole;
}

Sums SumsEngine::Impl::StartSums(const Block& b) const {
    return {b.inscribed.data(), b.shared ? nullptr : b.circumscribed.data(), sInscribed, sCircumscribed};
}

// False, with nothing taken, if a sum overflowed.
bool SumsEngine::Impl::EndSums(const Block& b, const Sums& s) {
    if (TakeFaultFlags(s.si, s.sc)) return false;
    sInscribed = s.si;
    sCircumscribed = s.sc;
    passesDone.fetch_add(2 * b.steps, std::memory_order_relaxed);
    return true;
}

// Both running sums over the block, in order; false if one overflowed.
bool SumsEngine::Impl::AddToSums(const Block& b) {
    Sums s = StartSums(b);
    SumsAlone(s, 0, b.steps);
    return EndSums(b, s);
}

// The same as AddToSums(summed) and MakeAbscissae(made, index), in one loop
// where the blocks overlap.  The unit's flags cannot tell which of the two
// faulted: should one have, both are done again one after the other, each
// with its own flags, from the same starting points.
bool SumsEngine::Impl::AddToSumsAndMakeAbscissae(const Block& summed, Block& made, std::int64_t index) {
    Sums s = StartSums(summed);
    Chains c = StartAbscissae(made, index);
    const std::int64_t together = std::min(summed.steps, made.steps);
    Fused(s, c, h, together);
    SumsAlone(s, together, summed.steps);
    ChainsAlone(c, h, made.steps - together);
    if (TakeFaultFlags(s.si, s.sc, c.xi, c.xc)) {
        MakeAbscissae(made, index);
        return AddToSums(summed);
    }
    EndAbscissae(made, c);
    return EndSums(summed, s);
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

// One sum from `point` on, `from` steps done, on the reference path: its
// result, or the error the reference raises.
void SumsEngine::Impl::FinishOnReference(SumPoint point, std::int64_t from, Extended& result,
                                         std::exception_ptr& error) {
    try {
        RectangleSum sum(entries, point, from);
        RunOnReference(sum);
        if (!cancelled) result = sum.Result();
    } catch (...) {
        error = std::current_exception();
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
    FinishOnReference(inscribed, from, inscribedResult, inscribedError);
    if (!inscribedError && !cancelled) FinishOnReference(circumscribed, from, circumscribedResult, circumscribedError);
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
