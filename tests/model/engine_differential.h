// The engine (core/sums_engine.h, core/rules_engine.h) against the plain
// definitions (core/sums.h, core/rules.h) on one request: the window's two
// fields bit for bit with the error's class and message, and every rule's
// 80 bits or its own error.  One comparison for the unit tests and the
// fuzzing harness, so that both check the same thing.  The reference side
// calls only the plain definitions and the engine side only the engine:
// neither side is measured against itself.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "core/extended.h"
#include "core/numeric_state.h"
#include "core/rule.h"

namespace qx::differential {

// Both fields hold this before a request runs: no sum produces it, so a
// field the request does not store into shows.
inline constexpr Extended kUntouched = -123.5L;

// What a request leaves: the two fields and its error ("" for none).
struct SumsOutcome {
    Extended integral1 = kUntouched;
    Extended integral2 = kUntouched;
    std::string error;
};

// Both fields bit for bit (the sign of a zero included) and the same error.
bool operator==(const SumsOutcome& a, const SumsOutcome& b);

// The two fields' values and bits and the error, for a failure's report.
std::string Describe(const SumsOutcome& outcome);

// An error as its class and message ("EOverflow: Floating point overflow",
// "EAbort"), so that the right message under the wrong class shows.
// Rethrows what is not a qx::Exception.
std::string ErrorName(const std::exception_ptr& error);

// `compute` on a copy of `state` whose fields hold kUntouched, under
// fpu::Scope: what it stores and what it raises.
SumsOutcome RunRequest(NumericState state, const std::function<void(NumericState&)>& compute);

// The inscribed sum then the circumscribed one, as the window stores them.
SumsOutcome SumsOnTheReference(const NumericState& state);
// The same request on the engine, cut into blocks of `blockSteps`.
SumsOutcome SumsOnTheEngine(const NumericState& state, std::int32_t blockSteps);

// Every rule the request can ask for: Cavalieri–Simpson only for an even n.
RuleSet EveryRuleFor(const NumericState& state);

// One rule's outcome as a line: "name value bits" or "name error" (both,
// or neither, where an engine's outcome has both or neither).
std::string RuleLine(Rule rule, const std::optional<Extended>& value, const std::exception_ptr& error);

// The lines of `rules` in the order of kAllRules; or, where the step width
// faults and so leaves every rule without a value, that error alone.
std::string RulesOnTheReference(const NumericState& state, RuleSet rules);
std::string RulesOnTheEngine(const NumericState& state, RuleSet rules, std::int32_t blockSteps);

// "k=… a=… b=… n=… blocks of …", the bounds as their bits.
std::string DescribeRequest(const NumericState& state, std::int32_t blockSteps);

// Empty where the engine in blocks of `blockSteps` agrees with the plain
// definitions on both sums and on every rule of EveryRuleFor; otherwise the
// request and both sides' outcomes.
std::string Mismatch(const NumericState& state, std::int32_t blockSteps);

}  // namespace qx::differential
