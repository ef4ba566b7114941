/*
 * ComputeRow runs the chosen rules through ComputeRules, handing it a PollingWaiter that forwards
 * progress and passes a set cancel flag on to the running sums. It then copies the request's
 * entries and each rule's value and error into a calc::Row, and adds the exact integral, exact
 * rule values and error splits. Entry or request failures become row.error, while a cancel
 * surfaces to the caller as EAbort.
 */
#include "explorer/computation.h"

#include <chrono>

#include "errors/errors.h"
#include "exact/exact_integral.h"
#include "exact/exact_rules.h"
#include "request/rules_request.h"

namespace qx::explorer {
namespace {

using namespace std::chrono_literals;

// Polls the running sums: passes their progress on and cancels them once
// asked to.  Waits until they are finished either way.
class PollingWaiter : public LongRequestWaiter {
public:
    explicit PollingWaiter(Control& control) : control_(control) {}
    void Wait(RunningRequest& request) override {
        // Each 15 ms timeout repeats the cancel check and the progress report, so a set flag
        // reaches the request within about one interval.
        while (!request.WaitFor(15ms)) {
            if (control_.cancel) request.Cancel();
            if (control_.progress) control_.progress(request.Progress());
        }
    }

private:
    Control& control_;
};

void ThrowIfCancelled(const Control& control) {
    if (control.cancel) throw EAbort();
}

void AddExactValues(calc::Row& row, const Control& control) {
    row.integral = exact::Integral(row.exponent, row.a, row.b);
    for (calc::RuleRow& rule : row.rules) {
        ThrowIfCancelled(control);
        rule.exact = exact::RuleValue(rule.rule, row.exponent, row.a, row.b, row.n);
        if (rule.value) rule.split = exact::SplitError(rule.rule, *rule.value, row.exponent, row.a, row.b, row.n);
    }
}

}  // namespace

calc::Row ComputeRow(const EntryTexts& texts, RuleSet rules, Control& control) {
    calc::Row row;
    row.steps = texts.n;
    PollingWaiter waiter(control);
    RulesResult result;
    try {
        result = ComputeRules(texts, rules, &waiter);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        row.error = e.Message();
        return row;
    }
    // The sums may finish before the waiter sees the flag; this check stops a cancelled request
    // before the exact values are worked out.
    ThrowIfCancelled(control);
    row.n = result.entries.Steps;
    row.exponent = result.entries.Exponent;
    row.a = result.entries.A;
    row.b = result.entries.B;
    for (const RuleValue& v : result.rules) row.rules.push_back({v.rule, v.value, v.error, {}, {}});
    AddExactValues(row, control);
    return row;
}

}  // namespace qx::explorer
