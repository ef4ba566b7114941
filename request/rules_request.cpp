#include "request/rules_request.h"

#include "errors/errors.h"

namespace qx {

// Placeholder until the rule engine lands: the window's two sums through
// the window's own road, every other rule refused.
RulesResult ComputeRules(const EntryTexts& entries, RuleSet rules, LongRequestWaiter* waiter) {
    RulesResult result;
    std::string sumsError;
    try {
        ComputeRequest(result.entries, entries, waiter);
    } catch (const EConvertError&) {
        throw;
    } catch (const EAbort&) {
        throw;
    } catch (const EMathError& e) {
        sumsError = e.Message();
    }
    for (Rule rule : kAllRules) {
        if (!rules.Has(rule)) continue;
        RuleValue value{rule, std::nullopt, {}};
        if (rule == Rule::Left || rule == Rule::Right) {
            if (sumsError.empty())
                value.value = rule == Rule::Left ? result.entries.Integral1 : result.entries.Integral2;
            else value.error = sumsError;
        } else {
            value.error = "not yet available";
        }
        result.rules.push_back(value);
    }
    return result;
}

}  // namespace qx
