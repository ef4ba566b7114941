// The engine's two workers and their hand-over: each takes, under the lock,
// the most urgent task there is, runs it outside the lock, and hands the
// block on to its next stage.
#include "core/engine_state.h"
#include "core/fpu.h"

namespace qx {

void RulesEngine::Impl::Work() {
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
        switch (task) {
        case Task::Abscissae:
            MakeAbscissae(*b, index);
            break;
        case Task::Powers:
            MakePowers(*b);
            break;
        case Task::Sum:
            SumBlock(*b);
            break;
        case Task::SumAndAbscissae:
            SumBlockAndMakeAbscissae(*b, *made, second);
            break;
        case Task::Finish:
            Finish();
            break;
        default:
            break;
        }
        lock.lock();
        if (task == Task::Abscissae || task == Task::SumAndAbscissae) {
            (task == Task::Abscissae ? *b : *made).stage = Stage::Abscissae;
            abscissaeBusy = false;
            ++nextAbscissae;
        }
        if (task == Task::Powers) b->stage = Stage::Powers;
        if (task == Task::Sum || task == Task::SumAndAbscissae) {
            sumBusy = false;
            allFailed = Stopped();
            b->stage = Stage::Free;
            ++nextSum;
        }
        work.notify_all();
    }
}

// Under the lock.  Serial work first: it is what the other worker may be
// waiting for.  The abscissae of a block are made with the sums of another
// where they can be, in one loop; alone only when no block is waiting for
// its powers, so that in the steady state a slot of the ring is free for
// them each time a block is summed.
Task RulesEngine::Impl::Pick(std::int64_t& index, std::int64_t& second) {
    if (finishTaken) return Task::Quit;
    if (cancel.load(std::memory_order_relaxed)) {
        finishTaken = cancelled = true;
        MarkDone();
        return Task::Quit;
    }
    if (!sumBusy && (nextSum == blockCount || allFailed)) {
        finishTaken = true;
        return Task::Finish;
    }
    const bool canMake = !abscissaeBusy && nextAbscissae < blockCount && nextAbscissae - nextSum < kRingBlocks;
    if (!sumBusy && nextSum < nextAbscissae && At(nextSum).stage == Stage::Powers) {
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
bool RulesEngine::Impl::PowersWaiting() {
    for (std::int64_t i = nextSum; i < nextAbscissae; ++i) {
        if (At(i).stage == Stage::Abscissae) return true;
    }
    return false;
}

// Under the lock.
void RulesEngine::Impl::MarkDone() {
    finished = true;
    done.notify_all();
}

}  // namespace qx
