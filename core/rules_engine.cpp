// The engine's face: start, progress, cancel and the outcomes.
#include "core/rules_engine.h"

#include <algorithm>

#include "core/abscissa.h"
#include "core/engine_state.h"
#include "core/step_bounds.h"
#include "errors/errors.h"

namespace qx {
namespace {

// A chain's start for the serial pass; a chain whose start faults serves
// only rules that have failed already, and starts anywhere.
Extended StartOf(Chain chain, const NumericState& state, Extended h) {
    try {
        // Any rule that reads a faulting chain has already failed at its own start in the
        // constructor, so this value is never summed into a live rule.
        return ChainStart(chain, state, h).x;
    } catch (const EMathError&) {
        return 0;
    }
}

Needs NeedsOf(RuleSet rules, std::int32_t exponent) {
    Needs n;
    for (Rule r : kAllRules)
        if (rules.Has(r) && r != Rule::Midpoint) n.nodes = true;
    n.bounds = rules.Has(Rule::Lower) || rules.Has(Rule::Upper);
    n.middle = rules.Has(Rule::Simpson);
    n.midpoint = rules.Has(Rule::Midpoint);
    // dips marks the case of an even k > 0, where a step holding 0 has minimum 0 rather than an
    // end's power.
    n.dips = n.bounds && EvenPositive(exponent);
    return n;
}

}  // namespace

// A block count of ⌈steps / blockSteps⌉ means 40000 steps in blocks of 16384 give 3 blocks.
RulesEngine::Impl::Impl(const NumericState& state, RuleSet rules, std::int64_t blockSteps, RuleSet stopAtFailure)
    : entries(state),
      steps(std::max<std::int32_t>(state.Steps, 0)),
      ring(TakeRing(std::max<std::int64_t>(blockSteps, 1))),
      blockCount((steps + ring->blockSteps - 1) / ring->blockSteps),
      asked(rules),
      stopAt(stopAtFailure),
      alive(rules) {
    // This call sits outside any try, so faults of the step width leave the constructor and no
    // rule gets a value.
    h = StepWidth(state);
    // Each rule's own start, for its faults.
    for (Rule rule : kAllRules) {
        if (!rules.Has(rule)) continue;
        try {
            // The sum is built only to raise its start faults. Since only EMathError is caught,
            // Simpson's std::invalid_argument leaves the constructor.
            const RuleSum start(rule, state);
        } catch (const EMathError&) {
            outcomes[static_cast<std::size_t>(rule)].error = std::current_exception();
            alive.Remove(rule);
        }
    }
    allFailed = Stopped();
    // Needs are taken from the live rules, so rules that failed at their start get no loops.
    needs = NeedsOf(alive, state.Exponent);
    chains = {StartOf(Chain::Left, state, h), StartOf(Chain::Right, state, h), StartOf(Chain::Midpoint, state, h)};
}

bool RulesEngine::Impl::Stopped() const {
    if (alive.Empty()) return true;
    for (Rule r : kAllRules)
        if (stopAt.Has(r) && asked.Has(r) && !alive.Has(r)) return true;
    return false;
}

RulesEngine::RulesEngine(const NumericState& state, RuleSet rules, std::int32_t blockSteps, RuleSet stopAtFailure)
    : impl_(std::make_unique<Impl>(state, rules, blockSteps, stopAtFailure)) {
    // If a thread cannot be created, the constructor throws and the destructor never runs. So the
    // threads already started are cancelled, joined and their ring given back here.
    for (int i = 0; i < kEngineWorkers; ++i) {
        try {
            impl_->threads[i] = std::thread([impl = impl_.get()] { impl->Work(); });
        } catch (...) {
            // No second thread to be had: stop the first before giving up.
            Cancel();
            for (int j = 0; j < i; ++j) impl_->threads[j].join();
            GiveRing(std::move(impl_->ring));
            throw;
        }
    }
}

RulesEngine::~RulesEngine() {
    Cancel();
    for (std::thread& t : impl_->threads) t.join();
    // The ring goes back only after every worker has joined, so no thread still uses it.
    GiveRing(std::move(impl_->ring));
}

bool RulesEngine::Finished() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->finished;
}

bool RulesEngine::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->done.wait_for(lock, timeout, [this] { return impl_->finished; });
}

void RulesEngine::Wait() {
    std::unique_lock lock(impl_->mutex);
    impl_->done.wait(lock, [this] { return impl_->finished; });
}

double RulesEngine::Progress() const {
    // With no steps, there is nothing left to do.
    if (impl_->steps == 0) return 1;
    const auto done = impl_->stepsDone.load(std::memory_order_relaxed);
    // The count is read relaxed and may overshoot, so the share is clamped to 1.
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(impl_->steps));
}

void RulesEngine::Cancel() {
    const std::lock_guard lock(impl_->mutex);
    impl_->cancel.store(true, std::memory_order_relaxed);
    impl_->work.notify_all();
}

bool RulesEngine::Cancelled() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->cancelled;
}

const RuleOutcome& RulesEngine::Outcome(Rule rule) const {
    // Taken without the lock: it is read only once the engine has finished.
    return impl_->outcomes[static_cast<std::size_t>(rule)];
}

}  // namespace qx
