#include "request/rules_request.h"

#include "core/abscissa.h"
#include "core/fpu.h"
#include "core/rules.h"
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

}  // namespace

RulesResult ComputeRules(const EntryTexts& entries, RuleSet rules, LongRequestWaiter* /*waiter*/) {
    const fpu::Scope environment;
    RulesResult result;
    ReadEntries(result.entries, entries);
    // No steps, or a width beyond the range, leaves every rule without a
    // value: the whole request fails, as in the window.
    StepWidth(result.entries);
    for (Rule rule : kAllRules) {
        if (!rules.Has(rule)) continue;
        const std::string refusal = RefusalOf(rule, result.entries);
        result.rules.push_back(refusal.empty() ? OnTheReference(rule, result.entries)
                                               : RuleValue{rule, std::nullopt, refusal});
    }
    return result;
}

}  // namespace qx
