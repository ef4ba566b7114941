// The engine against the reference model: for every request, the same two
// fields bit for bit and the same error, whatever the block size.  Tiny
// blocks put the blocks' edges everywhere, so that an off-by-one at an edge,
// a running sum or abscissa lost between blocks, or a fault charged to the
// wrong sum shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/fpu.h"
#include "core/rules.h"
#include "core/rules_engine.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"
#include "request/compute_request.h"

namespace qx {
namespace {

// What a request leaves: the two fields, bit for bit, and the error.
struct Outcome {
    unsigned char integral1[10] = {};
    unsigned char integral2[10] = {};
    std::string error;

    bool operator==(const Outcome& o) const {
        return std::memcmp(integral1, o.integral1, 10) == 0 && std::memcmp(integral2, o.integral2, 10) == 0 &&
               error == o.error;
    }
};

std::string ErrorName(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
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

std::string Describe(const Outcome& o) {
    Extended a, b;
    std::memcpy(&a, o.integral1, 10);
    std::memcpy(&b, o.integral2, 10);
    char text[128];
    std::snprintf(text, sizeof text, "%La %La ", a, b);
    return text + o.error;
}

const Extended kMarker = -123.5L;  // a value no sum produces

template <class Compute>
Outcome RunRequest(NumericState state, Compute compute) {
    state.Integral1 = state.Integral2 = kMarker;
    Outcome outcome;
    try {
        const fpu::Scope environment;
        compute(state);
    } catch (...) {
        outcome.error = ErrorName(std::current_exception());
    }
    std::memcpy(outcome.integral1, &state.Integral1, 10);
    std::memcpy(outcome.integral2, &state.Integral2, 10);
    return outcome;
}

Outcome OnTheReference(const NumericState& state) {
    return RunRequest(state, [](NumericState& s) {
        s.Integral1 = InscribedSum(s);
        s.Integral2 = CircumscribedSum(s);
    });
}

Outcome OnTheEngine(const NumericState& state, std::int32_t blockSteps) {
    return RunRequest(state, [blockSteps](NumericState& s) {
        SumsEngine engine(s, blockSteps);
        engine.StoreInto(s);
    });
}

NumericState Request(std::int32_t k, Extended a, Extended b, std::int32_t n) {
    return {.A = a, .B = b, .Exponent = k, .Steps = n};
}

// Every rule (Cavalieri–Simpson only for an even n) as "name bits" or
// "name error", each rule's outcome on its own.
RuleSet EveryRuleFor(const NumericState& s) {
    RuleSet rules = RuleSet::All();
    if (s.Steps % 2 != 0) rules.Remove(Rule::Simpson);
    return rules;
}

std::string RuleText(Rule rule, const std::optional<Extended>& value, const std::exception_ptr& error) {
    char text[64] = "";
    if (value) std::snprintf(text, sizeof text, "%La", *value);
    return std::string(RuleName(rule)) + " " + (error ? ErrorName(error) : text) + "\n";
}

std::string RulesOnTheReference(const NumericState& s) {
    const fpu::Scope environment;
    std::string out;
    for (Rule rule : kAllRules) {
        if (!EveryRuleFor(s).Has(rule)) continue;
        try {
            out += RuleText(rule, RuleResult(rule, s), nullptr);
        } catch (...) {
            out += RuleText(rule, std::nullopt, std::current_exception());
        }
    }
    return out;
}

// Also the error of a start that leaves every rule without a value.
std::string RulesOnTheEngine(const NumericState& s, std::int32_t blockSteps, RuleSet rules) {
    const fpu::Scope environment;
    std::string out;
    try {
        RulesEngine engine(s, rules, blockSteps);
        engine.Wait();
        for (Rule rule : kAllRules) {
            if (!rules.Has(rule)) continue;
            const RuleOutcome& o = engine.Outcome(rule);
            out += RuleText(rule, o.value, o.error);
        }
    } catch (...) {
        out += ErrorName(std::current_exception());
    }
    return out;
}

std::string RulesOnTheReferenceOrItsStart(const NumericState& s) {
    try {
        const fpu::Scope environment;
        StepWidth(s);
    } catch (...) {
        return ErrorName(std::current_exception());
    }
    return RulesOnTheReference(s);
}

// The first step at which the inscribed chain meets the circumscribed one
// shifted by a step, or −1 if they never do.
std::int64_t FirstAgreement(const NumericState& s) {
    const fpu::Scope environment;
    const Extended h = (s.B - s.A) / static_cast<Extended>(s.Steps);
    Extended inscribed = s.A - h, circumscribed = s.A;
    for (std::int64_t j = 0; j < s.Steps; ++j) {
        inscribed = inscribed + h;
        if (inscribed == circumscribed) return j;
        circumscribed = circumscribed + h;
    }
    return -1;
}

struct EngineCase {
    const char* name;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    const char* error;  // expected, "" for none
};

void PrintTo(const EngineCase& c, std::ostream* os) {
    *os << c.name;
}

class SameAsTheReference : public ::testing::TestWithParam<EngineCase> {};

TEST_P(SameAsTheReference, BitForBitAtEveryBlockSize) {
    const EngineCase& c = GetParam();
    const NumericState s = Request(c.k, c.a, c.b, c.n);
    const Outcome reference = OnTheReference(s);
    EXPECT_EQ(reference.error, c.error);
    const std::string rules = RulesOnTheReferenceOrItsStart(s);
    for (const std::int32_t block : {1, 2, 3, 5, 16, 1000, kDefaultBlockSteps}) {
        const Outcome engine = OnTheEngine(s, block);
        EXPECT_TRUE(engine == reference) << "blocks of " << block << ": " << Describe(engine) << " instead of "
                                         << Describe(reference);
        EXPECT_EQ(RulesOnTheEngine(s, block, EveryRuleFor(s)), rules) << "blocks of " << block;
    }
}

// Each rule asked alone, and the node rules without the midpoints: what one
// rule's loops do must not hang on which others run.
TEST_P(SameAsTheReference, EachRuleAloneAndTheNodeRulesTogether) {
    const NumericState s = Request(GetParam().k, GetParam().a, GetParam().b, GetParam().n);
    const std::string all = RulesOnTheReferenceOrItsStart(s);
    if (all.find('\n') == std::string::npos) return;  // no rule starts at all
    std::string alone;
    for (Rule rule : kAllRules)
        if (EveryRuleFor(s).Has(rule)) alone += RulesOnTheEngine(s, 3, {rule});
    EXPECT_EQ(alone, all);
    RuleSet nodes = EveryRuleFor(s);
    nodes.Remove(Rule::Midpoint);
    std::string withoutMidpoints = all;
    const std::size_t at = all.find("medio ");
    withoutMidpoints.erase(at, all.find('\n', at) + 1 - at);
    EXPECT_EQ(RulesOnTheEngine(s, 3, nodes), withoutMidpoints);
}

const Extended kTiny = std::numeric_limits<Extended>::denorm_min();
constexpr const char* kOverflow = "EOverflow: Floating point overflow";
constexpr const char* kPole = "EZeroDivide: Floating point division by zero";
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Requests, SameAsTheReference,
    ::testing::Values(
        EngineCase{"Cubic", 3, 0, 2, 1000, ""},
        EngineCase{"AcrossBlockEdges", 3, -1.3L, 2.7L, 2 * kDefaultBlockSteps + 3, ""},
        EngineCase{"OneBlockExactly", 3, -1.3L, 2.7L, kDefaultBlockSteps, ""},
        EngineCase{"OneBlockAndOneStep", 2, 0.1L, 2.7L, kDefaultBlockSteps + 1, ""},
        EngineCase{"OneStepShortOfABlock", -3, 0.1L, 2.7L, kDefaultBlockSteps - 1, ""},
        EngineCase{"ReversedBounds", 2, 1, 0, 100, ""}, EngineCase{"OddPowerNegativeX", 3, -2, -1, 77, ""},
        EngineCase{"EvenPowerNegativeX", 4, -2, 0.5L, 77, ""}, EngineCase{"NegativeExponent", -2, 1, 3, 777, ""},
        EngineCase{"ZerothPower", 0, -1, 1, 10, ""},
        EngineCase{"LargestExponent", kMaxInt, 1 - 1e-12L, 1 + 1e-12L, 50, ""},
        EngineCase{"MostNegativeExponent", kMinInt, 1 - 1e-12L, 1 + 1e-12L, 50, ""},
        EngineCase{"NegatedLargestExponent", -kMaxInt, 1 - 1e-12L, 1 + 1e-12L, 50, ""},
        EngineCase{"LargestExponentOverflows", kMaxInt, 0.5L, 2, 50, kOverflow}, EngineCase{"OneStep", 5, 0, 1, 1, ""},
        EngineCase{"TwoSteps", 5, -1, 1, 2, ""}, EngineCase{"NoPasses", 2, 0, 1, -3, ""},
        EngineCase{"EmptyInterval", 4, 2, 2, 50, ""}, EngineCase{"NoSteps", 2, 0, 1, 0, kPole},
        EngineCase{"NoStepsNoWidth", 2, 1, 1, 0, "EInvalidOp: Invalid floating point operation"},
        EngineCase{"ZeroHitWithPositiveExponent", 3, -1, 1, 64, ""}, EngineCase{"PoleInBothSums", -1, -1, 1, 64, kPole},
        EngineCase{"PoleInInscribedSumOnly", -1, 0, 1, 40, kPole},
        EngineCase{"PoleInCircumscribedSumOnly", -1, -1, 0, 64, kPole},
        EngineCase{"NegativeZeroLowerBound", 2, -0.0L, 1, 40, ""},
        EngineCase{"NegativeZeroLowerBoundPole", -1, -0.0L, 1, 40, kPole},
        EngineCase{"NegativeZeroBothBounds", -1, -0.0L, 0, 40, kPole},
        EngineCase{"DenormalAbscissae", 1, 0, 40 * kTiny, 40, ""},
        EngineCase{"DenormalPowers", 2, 1e-2470L, 2e-2470L, 40, ""},
        EngineCase{"AbscissaStopsMoving", 1, 1e19L, 1e19L + 1000, 5000, ""},
        EngineCase{"ChainsMergeLater", 3, -0.7L, 7.3L, 37, ""},
        EngineCase{"ChainsMergeLateDownwards", -2, 0.123L, -0.2L, 37, ""}, EngineCase{"NeverMerge", 3, 2, 0, 21, ""},
        EngineCase{"NeverMergeShrinking", -1, 1, 0.1L, 15, ""},
        EngineCase{"NeverMergeAcrossZero", 2, 0.5L, -0.7L, 23, ""},
        EngineCase{"NeverMergeGrowing", 5, 0.7L, 7.3L, 166, ""},
        EngineCase{"PowersOverflowInBoth", 2, 1e2466L, 1.1e2466L, 40, kOverflow},
        EngineCase{"BothOverflow", 3, 0, 1e2000L, 10, kOverflow},
        EngineCase{"OnlyCircumscribedSumOverflows", 2, 0, 1.1e2466L, 1, kOverflow},
        EngineCase{"OnlyCircumscribedSumOverflowsAtItsLastStep", 2, 0, 1.1e2466L, 40, kOverflow},
        EngineCase{"OnlyInscribedSumOverflows", 2, 1.1e2466L, 0, 40, kOverflow},
        EngineCase{"RunningSumOverflows", 1, 0, 1e4932L, 3, kOverflow},
        EngineCase{"ProductOverflows", 1, 0, 1e2500L, 1000, kOverflow},
        EngineCase{"AbscissaOverflows", 1, -1e4932L, 0, 1, kOverflow},
        EngineCase{"InscribedOverflowsCircumscribedHitsPole", -1, -2 * kTiny, 0, 2, kOverflow},
        EngineCase{"InscribedHitsPoleCircumscribedOverflows", -1, 0, 2 * kTiny, 2, kPole},
        // Steps across 0 for the lower and upper sums, the midpoints' own
        // pole, and Cavalieri–Simpson's pairs across block edges.
        EngineCase{"EvenPowerAcrossZero", 2, -1.3L, 2.7L, 101, ""},
        EngineCase{"EvenPowerZeroAtANode", 4, -1, 1, 64, ""},
        EngineCase{"HugeEvenPowerAcrossZero", 1000, -1.01L, 1.02L, 77, ""},
        EngineCase{"OddNegativePowerAcrossZero", -3, -1.3L, 2.7L, 100, ""},
        EngineCase{"EvenNegativePowerAcrossZero", -2, -1.3L, 2.7L, 2 * kDefaultBlockSteps + 3, ""},
        EngineCase{"NegativePowerAcrossZeroInOneStep", -2, -1, 2, 2, ""},
        EngineCase{"PoleAtAMidpointOnly", -1, -1, 1, 3, ""},
        EngineCase{"SimpsonAcrossBlocks", 5, -0.3L, 1.7L, 2 * kDefaultBlockSteps + 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's chain cases are what their names say.
TEST(SumsEngine, ChainCasesAreWhatTheySay) {
    EXPECT_EQ(FirstAgreement(Request(3, 0, 2, 1000)), 0);
    EXPECT_GT(FirstAgreement(Request(3, -0.7L, 7.3L, 37)), 1);
    EXPECT_GT(FirstAgreement(Request(3, 0.123L, -0.2L, 37)), 10);
    EXPECT_EQ(FirstAgreement(Request(3, 2, 0, 21)), -1);
    EXPECT_EQ(FirstAgreement(Request(3, 1, 0.1L, 15)), -1);
    EXPECT_EQ(FirstAgreement(Request(3, 0.5L, -0.7L, 23)), -1);
    EXPECT_EQ(FirstAgreement(Request(3, 0.7L, 7.3L, 166)), -1);
}

// Small random requests, every one of them across many block edges.
TEST(SumsEngine, RandomRequestsWithTinyBlocks) {
    std::mt19937_64 random(20240607);
    const std::int32_t exponents[] = {0, 1, 2, 3, -1, -2, -3, 7, -8, 31, 1000, -1000, 16000, kMaxInt, kMinInt};
    const Extended decimals[] = {0, -0.0L, 0.1L, -0.1L, 0.5L, 1, -1, 1.5L, -1.5L, 2, 2.5L, -0.7L, 3.3L, 0.001L, 10};
    auto bound = [&]() -> Extended {
        switch (random() % 3) {
        case 0:
            return decimals[random() % std::size(decimals)];
        case 1:
            return std::uniform_real_distribution<double>(-4, 4)(random);
        default:
            return static_cast<Extended>(static_cast<std::int32_t>(random() % 2001) - 1000) / 100;
        }
    };
    int failures = 0;
    int acrossThePole = 0;  // the lower and upper sums' pole on a step, not on a node
    for (int i = 0; i < 2500 && failures < 5; ++i) {
        const std::int32_t k = exponents[random() % std::size(exponents)];
        const NumericState s = Request(k, bound(), bound(), 1 + static_cast<std::int32_t>(random() % 300));
        const auto block = static_cast<std::int32_t>(1 + random() % 23);
        acrossThePole += k < 0 && std::min(s.A, s.B) < 0 && std::max(s.A, s.B) > 0;
        const Outcome reference = OnTheReference(s);
        const Outcome engine = OnTheEngine(s, block);
        const std::string rules = RulesOnTheReferenceOrItsStart(s);
        const std::string rulesOnTheEngine = RulesOnTheEngine(s, block, EveryRuleFor(s));
        if (engine == reference && rules == rulesOnTheEngine) continue;
        EXPECT_EQ(rulesOnTheEngine, rules);
        ++failures;
        ADD_FAILURE() << "k=" << s.Exponent << " a=" << static_cast<double>(s.A) << " b=" << static_cast<double>(s.B)
                      << " n=" << s.Steps << " blocks of " << block << ": " << Describe(engine) << " instead of "
                      << Describe(reference);
    }
    EXPECT_GT(acrossThePole, 200);
}

TEST(SumsEngine, CancelStoresNothing) {
    const Outcome outcome = RunRequest(Request(3, 0, 2, 2'000'000'000), [](NumericState& state) {
        SumsEngine engine(state);
        engine.Cancel();
        engine.StoreInto(state);
    });
    EXPECT_EQ(outcome.error, "EAbort");
    EXPECT_EQ(std::memcmp(outcome.integral1, &kMarker, 10), 0);
    EXPECT_EQ(std::memcmp(outcome.integral2, &kMarker, 10), 0);
}

// The window's request is over at the inscribed sum's error: the engine
// does not run the circumscribed sum on to the end first.
TEST(SumsEngine, AFailedInscribedSumEndsTheRequest) {
    const Outcome outcome = RunRequest(Request(-1, 0, 1, 2'000'000'000), [](NumericState& state) {
        SumsEngine engine(state);
        engine.Wait();
        EXPECT_LT(engine.Progress(), 0.01);
        engine.StoreInto(state);
    });
    EXPECT_EQ(outcome.error, kPole);
}

TEST(SumsEngine, ProgressReachesOne) {
    SumsEngine engine(Request(2, 0, 1, 300'000));
    double last = 0;
    while (!engine.WaitFor(std::chrono::milliseconds(1))) {
        const double now = engine.Progress();
        EXPECT_GE(now, last);
        EXPECT_LE(now, 1.0);
        last = now;
    }
    EXPECT_EQ(engine.Progress(), 1.0);
}

// A waiter that gives up at once, as "Annulla" does.
class CancellingWaiter : public LongRequestWaiter {
public:
    void Wait(RunningRequest& request) override {
        called = true;
        request.Cancel();
        request.Wait();
        EXPECT_TRUE(request.Finished());
    }
    bool called = false;
};

TEST(LongRequest, RunsOnTheEngineAndCanBeCancelled) {
    NumericState state;
    state.Integral1 = state.Integral2 = 7;
    CancellingWaiter waiter;
    EXPECT_THROW(ComputeRequest(state, {"3", "0", "2", "2000000000"}, &waiter), EAbort);
    EXPECT_TRUE(waiter.called);
    EXPECT_EQ(state.Steps, 2'000'000'000);
    EXPECT_EQ(state.Integral1, 7);
    EXPECT_EQ(state.Integral2, 7);

    // Short requests never reach the waiter; long ones give the same bits
    // as the reference.
    CancellingWaiter unused;
    EXPECT_EQ(ComputeRequest(state, {"3", "0", "2", "1000"}, &unused).inscribed, "3.992004");
    EXPECT_FALSE(unused.called);
    const ResultTexts threaded = ComputeRequest(state, {"3", "0", "2", std::to_string(kStepsForWorkers)});
    NumericState sequential = state;
    const fpu::Scope environment;
    const Extended inscribed = InscribedSum(sequential);
    const Extended circumscribed = CircumscribedSum(sequential);
    EXPECT_EQ(std::memcmp(&state.Integral1, &inscribed, 10), 0);
    EXPECT_EQ(std::memcmp(&state.Integral2, &circumscribed, 10), 0);
    EXPECT_FALSE(threaded.inscribed.empty());
}

}  // namespace
}  // namespace qx
