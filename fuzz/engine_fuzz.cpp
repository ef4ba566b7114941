// The engine against the reference model on small requests cut into tiny
// blocks: the same two fields bit for bit and the same error, and every
// rule's value bit for bit or its own error, or the fuzzer stops with both
// outcomes printed.
//
// Links qx_core (core/*.cpp) and the header-only errors; needs threads.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/fpu.h"
#include "core/rules.h"
#include "core/rules_engine.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"

namespace {

using qx::Extended;

struct Outcome {
    Extended integral1 = -123.5L;  // a value no sum produces
    Extended integral2 = -123.5L;
    std::string error;

    bool operator==(const Outcome& o) const {
        return std::memcmp(&integral1, &o.integral1, 10) == 0 && std::memcmp(&integral2, &o.integral2, 10) == 0 &&
               error == o.error;
    }
};

template <class Compute>
Outcome Run(qx::NumericState state, Compute compute) {
    Outcome outcome;
    state.Integral1 = outcome.integral1;
    state.Integral2 = outcome.integral2;
    try {
        const qx::fpu::Scope environment;
        compute(state);
    } catch (const qx::Exception& e) {
        outcome.error = e.Message();
    }
    outcome.integral1 = state.Integral1;
    outcome.integral2 = state.Integral2;
    return outcome;
}

// Bounds as the entries give them: small decimals, values at the edges of
// the range, or any double.
Extended Bound(FuzzedDataProvider& data) {
    static const Extended special[] = {0,        -0.0L,     1,       -1,       2,       0.5L,     -0.7L, 0.1L,
                                       1e-4940L, -1e-4940L, 1e2466L, -1e2466L, 1e4932L, -1e4932L, 1e19L, 1 + 1e-12L};
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return special[data.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
    case 1:
        return static_cast<Extended>(data.ConsumeIntegralInRange<std::int32_t>(-100000, 100000)) / 1000;
    default:
        return data.ConsumeFloatingPoint<double>();
    }
}

void Print(const char* what, const Outcome& o) {
    std::fprintf(stderr, "%s: %La %La %s\n", what, o.integral1, o.integral2, o.error.c_str());
}

// Each rule as "name bits" or "name error", Cavalieri–Simpson only for an
// even n; or the error of a start that leaves no rule a value.
std::string OneRule(qx::Rule rule, const Extended* value, const std::string& error) {
    char text[64] = "";
    if (value) std::snprintf(text, sizeof text, "%La", *value);
    return std::string(qx::RuleName(rule)) + " " + (value ? text : error) + "\n";
}

qx::RuleSet RulesFor(const qx::NumericState& s) {
    qx::RuleSet rules = qx::RuleSet::All();
    if (s.Steps % 2 != 0) rules.Remove(qx::Rule::Simpson);
    return rules;
}

std::string RulesOnTheReference(const qx::NumericState& s) {
    const qx::fpu::Scope environment;
    try {
        qx::StepWidth(s);
    } catch (const qx::Exception& e) {
        return e.Message();
    }
    std::string out;
    for (qx::Rule rule : qx::kAllRules) {
        if (!RulesFor(s).Has(rule)) continue;
        try {
            const Extended v = qx::RuleResult(rule, s);
            out += OneRule(rule, &v, "");
        } catch (const qx::Exception& e) {
            out += OneRule(rule, nullptr, e.Message());
        }
    }
    return out;
}

std::string RulesOnTheEngine(const qx::NumericState& s, std::int32_t blockSteps) {
    const qx::fpu::Scope environment;
    std::string out;
    try {
        qx::RulesEngine engine(s, RulesFor(s), blockSteps);
        engine.Wait();
        for (qx::Rule rule : qx::kAllRules) {
            if (!RulesFor(s).Has(rule)) continue;
            const qx::RuleOutcome& o = engine.Outcome(rule);
            if (o.value) {
                out += OneRule(rule, &*o.value, "");
                continue;
            }
            try {
                std::rethrow_exception(o.error);
            } catch (const qx::Exception& e) {
                out += OneRule(rule, nullptr, e.Message());
            }
        }
    } catch (const qx::Exception& e) {
        out += e.Message();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    qx::NumericState state;
    state.Exponent =
        data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-40, 40) : data.ConsumeIntegral<std::int32_t>();
    state.A = Bound(data);
    state.B = Bound(data);
    state.Steps = data.ConsumeIntegralInRange<std::int32_t>(-2, 400);
    const auto blockSteps = data.ConsumeIntegralInRange<std::int32_t>(1, 40);

    const Outcome reference = Run(state, [](qx::NumericState& s) {
        s.Integral1 = qx::InscribedSum(s);
        s.Integral2 = qx::CircumscribedSum(s);
    });
    const Outcome engine = Run(state, [blockSteps](qx::NumericState& s) {
        qx::SumsEngine sums(s, blockSteps);
        sums.StoreInto(s);
    });
    if (!(engine == reference)) {
        std::fprintf(stderr, "k=%d a=%La b=%La n=%d blocks of %d\n", state.Exponent, state.A, state.B, state.Steps,
                     blockSteps);
        Print("reference", reference);
        Print("engine", engine);
        std::abort();
    }
    const std::string rules = RulesOnTheReference(state);
    const std::string rulesOnTheEngine = RulesOnTheEngine(state, blockSteps);
    if (rules != rulesOnTheEngine) {
        std::fprintf(stderr, "k=%d a=%La b=%La n=%d blocks of %d\nreference:\n%sengine:\n%s", state.Exponent, state.A,
                     state.B, state.Steps, blockSteps, rules.c_str(), rulesOnTheEngine.c_str());
        std::abort();
    }
    return 0;
}
