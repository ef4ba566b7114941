/*
 * Runs one request through the reference sums and rules and through the block-based engines, and
 * reports any difference as text. Each side runs inside its own fpu::Scope. The sums go through
 * RunRequest, which compares both integrals and the error. Exceptions become a type label plus a
 * message through ErrorName, so the engine and the reference can be compared as plain strings.
 * Mismatch runs all four paths and returns "" when they agree; otherwise it returns a report of
 * the request and of both sides.
 */
#include "tests/model/engine_differential.h"

#include "core/fpu.h"
#include "core/rules.h"
#include "core/rules_engine.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"
#include "tests/model/exact_model.h"

namespace qx::differential {
namespace {

// A value as C's hexadecimal form and its 80 bits, so that a report shows
// what a text comparison would also see.
std::string ValueText(Extended value) {
    return model::HexBits(value) + " " + model::BitPattern(value);
}

// The error of the step width, which every rule and the engine raise
// before anything else; "" when it has none.
std::string StartError(const NumericState& state) {
    try {
        StepWidth(state);
    } catch (...) {
        return ErrorName(std::current_exception());
    }
    return "";
}

}  // namespace

bool operator==(const SumsOutcome& a, const SumsOutcome& b) {
    // Two error texts must match exactly, message included; a shared type alone is not enough.
    return model::SameBits(a.integral1, b.integral1) && model::SameBits(a.integral2, b.integral2) && a.error == b.error;
}

std::string Describe(const SumsOutcome& outcome) {
    return ValueText(outcome.integral1) + ", " + ValueText(outcome.integral2) + ", " +
           (outcome.error.empty() ? "no error" : outcome.error);
}

std::string ErrorName(const std::exception_ptr& error) {
    try {
        // The specific classes are caught before Exception so each keeps its own label; an
        // exception of any other type propagates out of this function.
        std::rethrow_exception(error);
    } catch (const EZeroDivide& x) {
        return "EZeroDivide: " + x.Message();
    } catch (const EInvalidOp& x) {
        return "EInvalidOp: " + x.Message();
    } catch (const EOverflow& x) {
        return "EOverflow: " + x.Message();
    } catch (const EAbort&) {
        return "EAbort";
    } catch (const Exception& x) {
        return "Exception: " + x.Message();
    }
}

SumsOutcome RunRequest(NumericState state, const std::function<void(NumericState&)>& compute) {
    // Both integrals are preset to kUntouched, so a computation that throws before storing leaves
    // a known value that is compared too.
    state.Integral1 = state.Integral2 = kUntouched;
    SumsOutcome outcome;
    try {
        // The scope lives inside the try, so it is destroyed before the catch runs, and ErrorName
        // runs outside it.
        const fpu::Scope environment;
        compute(state);
    } catch (...) {
        outcome.error = ErrorName(std::current_exception());
    }
    // The integrals are read after the catch, so a value stored before a throw is still reported.
    outcome.integral1 = state.Integral1;
    outcome.integral2 = state.Integral2;
    return outcome;
}

SumsOutcome SumsOnTheReference(const NumericState& state) {
    return RunRequest(state, [](NumericState& s) {
        s.Integral1 = InscribedSum(s);
        s.Integral2 = CircumscribedSum(s);
    });
}

SumsOutcome SumsOnTheEngine(const NumericState& state, std::int32_t blockSteps) {
    return RunRequest(state, [blockSteps](NumericState& s) {
        SumsEngine engine(s, blockSteps);
        engine.StoreInto(s);
    });
}

RuleSet EveryRuleFor(const NumericState& state) {
    RuleSet rules = RuleSet::All();
    // Simpson is dropped for an odd step count: with n = 13 every rule but Simpson runs.
    if (state.Steps % 2 != 0) rules.Remove(Rule::Simpson);
    return rules;
}

std::string RuleLine(Rule rule, const std::optional<Extended>& value, const std::exception_ptr& error) {
    std::string line(RuleName(rule));
    if (value) line += " " + ValueText(*value);
    if (error) line += " " + ErrorName(error);
    return line + "\n";
}

std::string RulesOnTheReference(const NumericState& state, RuleSet rules) {
    const fpu::Scope environment;
    // On a step-width error only the error name is returned, which is the same text
    // RulesOnTheEngine gives when its engine throws before any outcome is read.
    if (std::string error = StartError(state); !error.empty()) return error;
    std::string out;
    for (Rule rule : kAllRules) {
        if (!rules.Has(rule)) continue;
        try {
            out += RuleLine(rule, RuleResult(rule, state), nullptr);
        } catch (...) {
            out += RuleLine(rule, std::nullopt, std::current_exception());
        }
    }
    return out;
}

std::string RulesOnTheEngine(const NumericState& state, RuleSet rules, std::int32_t blockSteps) {
    const fpu::Scope environment;
    std::string out;
    try {
        RulesEngine engine(state, rules, blockSteps);
        // Outcomes are read only after Wait returns.
        engine.Wait();
        for (Rule rule : kAllRules) {
            if (!rules.Has(rule)) continue;
            const RuleOutcome& o = engine.Outcome(rule);
            out += RuleLine(rule, o.value, o.error);
        }
    } catch (...) {
        out += ErrorName(std::current_exception());
    }
    return out;
}

std::string DescribeRequest(const NumericState& state, std::int32_t blockSteps) {
    return "k=" + std::to_string(state.Exponent) + " a=" + ValueText(state.A) + " b=" + ValueText(state.B) +
           " n=" + std::to_string(state.Steps) + " blocks of " + std::to_string(blockSteps);
}

std::string Mismatch(const NumericState& state, std::int32_t blockSteps) {
    const SumsOutcome reference = SumsOnTheReference(state);
    const SumsOutcome engine = SumsOnTheEngine(state, blockSteps);
    const std::string rules = RulesOnTheReference(state, EveryRuleFor(state));
    const std::string rulesOnTheEngine = RulesOnTheEngine(state, EveryRuleFor(state), blockSteps);
    // Agreement needs both the sum outcomes and the whole rule text to match; "" then means no
    // mismatch.
    if (engine == reference && rulesOnTheEngine == rules) return "";
    return DescribeRequest(state, blockSteps) + "\nthe sums on the reference: " + Describe(reference) +
           "\nthe sums on the engine:    " + Describe(engine) + "\nthe rules on the reference:\n" + rules +
           "\nthe rules on the engine:\n" + rulesOnTheEngine + "\n";
}

}  // namespace qx::differential
