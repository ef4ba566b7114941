#include "request/rules_request.h"

#include <cstdint>

#include "core/abscissa.h"
#include "core/fpu.h"
#include "core/rules.h"
#include "core/rules_engine.h"
#include "errors/errors.h"
#include "request/texts.h"

namespace qx {
namespace {

// What a rule cannot do on this request at all, before anything runs.
std::string RefusalOf(Rule rule, const NumericState& state) {
    if (rule == Rule::Simpson && state.Steps % 2 != 0) return std::string(texts::kSimpsonOddSteps);
    return {};
}

RuleValue OnTheReference(Rule rule, const NumericState& state) {
    RuleValue value{rule, std::nullopt, {}};
    try {
        value.value = RuleResult(rule, state);
    } catch (const EMathError& e) {
        value.error = e.Message();
    }
    return value;
}

RuleValue FromTheEngine(Rule rule, const RulesEngine& engine) {
    RuleValue value{rule, std::nullopt, {}};
    const RuleOutcome& outcome = engine.Outcome(rule);
    if (!outcome.error) {
        value.value = outcome.value;
        return value;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const Exception& e) {
        value.error = e.Message();
    }
    return value;
}

// The rules that can run, on both cores; the others keep their refusals.
void RunOnTheEngine(RulesResult& result, LongRequestWaiter* waiter) {
    RuleSet runnable;
    for (const RuleValue& v : result.rules)
        if (v.error.empty()) runnable.Add(v.rule);
    RulesEngine engine(result.entries, runnable);
    if (waiter) {
        RunningRequest request(engine);
        waiter->Wait(request);
    }
    engine.Wait();
    if (engine.Cancelled()) throw EAbort();
    for (RuleValue& v : result.rules)
        if (runnable.Has(v.rule)) v = FromTheEngine(v.rule, engine);
}

// Powers per step of a rule's plain definition.
std::int64_t PlainPowersPerStep(Rule rule) {
    return rule == Rule::Left || rule == Rule::Right || rule == Rule::Midpoint ? 1 : 2;
}

// Long enough for the engine: as much plain work as the window's two sums
// at the workers' threshold, or more.
bool Long(const RulesResult& result) {
    std::int64_t powers = 0;
    for (const RuleValue& v : result.rules)
        if (v.error.empty()) powers += PlainPowersPerStep(v.rule);
    return result.entries.Steps * powers >= 2 * std::int64_t{kStepsForWorkers};
}

}  // namespace

RulesResult ComputeRules(const EntryTexts& entries, RuleSet rules, LongRequestWaiter* waiter) {
    const fpu::Scope environment;
    RulesResult result;
    ReadEntries(result.entries, entries);
    // No steps, or a width beyond the range, leaves every rule without a
    // value: the whole request fails, as in the window.
    StepWidth(result.entries);
    for (Rule rule : kAllRules)
        if (rules.Has(rule)) result.rules.push_back({rule, std::nullopt, RefusalOf(rule, result.entries)});
    if (Long(result)) {
        RunOnTheEngine(result, waiter);
        return result;
    }
    for (RuleValue& v : result.rules)
        if (v.error.empty()) v = OnTheReference(v.rule, result.entries);
    return result;
}

}  // namespace qx
