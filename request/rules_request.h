// Any set of rules over one request, without a window: the command-line
// tool's and the explorer's road.  The entries are read exactly as the
// window reads them (same order, same errors); then every asked rule is
// computed with the same power and the same abscissa chain as the window's
// two sums, so that Left and Right here are bit for bit Integral1 and
// Integral2 there.  Long requests run on the rule engine, one pass over the
// nodes for all the node rules: those whose rules' plain definitions would
// take as many powers as the window's two sums at kStepsForWorkers steps,
// or more (so Left and Right alone switch where the window does).  Shorter
// ones run each rule's plain definition on the calling thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/numeric_state.h"
#include "core/rule.h"
#include "request/compute_request.h"

namespace qx {

// One rule's outcome: its computed value, or the message of why it has none
// (an arithmetic fault of its own samples, or a rule that cannot run on this
// request, such as Cavalieri–Simpson with n odd).
struct RuleValue {
    Rule rule = Rule::Left;
    std::optional<Extended> value;
    std::string error;
};

struct RulesResult {
    NumericState entries;          // A, B, Exponent and Steps as read
    std::vector<RuleValue> rules;  // the asked rules, in the order of kAllRules
};

// Raises EConvertError or Exception for an entry, and EZeroDivide,
// EInvalidOp or EOverflow for a step width with no value (n = 0, a width
// beyond the range): the whole request fails, as in the window.  Raises
// EAbort when the waiter cancelled; a rule's own failure is that rule's
// error and the other rules go on.  Without a waiter a long request simply
// blocks until done.
RulesResult ComputeRules(const EntryTexts& entries, RuleSet rules, LongRequestWaiter* waiter = nullptr);

}  // namespace qx
