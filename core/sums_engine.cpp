/*
 * Copies the rule engine's left and right outcomes into Integral1 and Integral2, raising the left
 * sum's error before EAbort, and EAbort before the right sum's error.
 */
#include "core/sums_engine.h"

#include "errors/errors.h"

namespace qx {

void SumsEngine::StoreInto(NumericState& state) {
    Wait();
    const RuleOutcome& left = rules_.Outcome(Rule::Left);
    if (left.error) std::rethrow_exception(left.error);
    if (rules_.Cancelled()) throw EAbort();
    state.Integral1 = *left.value;
    const RuleOutcome& right = rules_.Outcome(Rule::Right);
    if (right.error) std::rethrow_exception(right.error);
    state.Integral2 = *right.value;
}

}  // namespace qx
