// The engine against the reference model: for every request, the same two
// fields bit for bit and the same error, whatever the block size.  Tiny
// blocks put the blocks' edges everywhere, so that an off-by-one at an edge,
// a running sum or abscissa lost between blocks, or a fault charged to the
// wrong sum shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/fpu.h"
#include "core/rule.h"
#include "core/rules_engine.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"
#include "request/compute_request.h"
#include "tests/model/engine_differential.h"
#include "tests/model/exact_model.h"

namespace qx {
namespace {

// The comparison itself, shared with the engine's fuzzing harness.
using differential::Describe;
using differential::EveryRuleFor;
using differential::kUntouched;
using differential::RulesOnTheEngine;
using differential::RulesOnTheReference;
using differential::RunRequest;
using differential::SumsOnTheEngine;
using differential::SumsOnTheReference;
using differential::SumsOutcome;
using model::SameBits;

NumericState Request(std::int32_t k, Extended a, Extended b, std::int32_t n) {
    return {.A = a, .B = b, .Exponent = k, .Steps = n};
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
    const SumsOutcome reference = SumsOnTheReference(s);
    EXPECT_EQ(reference.error, c.error);
    const std::string rules = RulesOnTheReference(s, EveryRuleFor(s));
    for (const std::int32_t block : {1, 2, 3, 5, 16, 1000, kDefaultBlockSteps}) {
        const SumsOutcome engine = SumsOnTheEngine(s, block);
        EXPECT_TRUE(engine == reference) << "blocks of " << block << ": " << Describe(engine) << " instead of "
                                         << Describe(reference);
        EXPECT_EQ(RulesOnTheEngine(s, EveryRuleFor(s), block), rules) << "blocks of " << block;
    }
}

// Each rule asked alone, and the node rules without the midpoints: what one
// rule's loops do must not hang on which others run.
TEST_P(SameAsTheReference, EachRuleAloneAndTheNodeRulesTogether) {
    const NumericState s = Request(GetParam().k, GetParam().a, GetParam().b, GetParam().n);
    const std::string all = RulesOnTheReference(s, EveryRuleFor(s));
    if (all.find('\n') == std::string::npos) return;  // no rule starts at all
    std::string alone;
    for (Rule rule : kAllRules)
        if (EveryRuleFor(s).Has(rule)) alone += RulesOnTheEngine(s, {rule}, 3);
    EXPECT_EQ(alone, all);
    RuleSet nodes = EveryRuleFor(s);
    nodes.Remove(Rule::Midpoint);
    std::string withoutMidpoints = all;
    const std::size_t at = all.find("medio ");
    withoutMidpoints.erase(at, all.find('\n', at) + 1 - at);
    EXPECT_EQ(RulesOnTheEngine(s, nodes, 3), withoutMidpoints);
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
        const std::string mismatch = differential::Mismatch(s, block);
        if (mismatch.empty()) continue;
        ++failures;
        ADD_FAILURE() << mismatch;
    }
    EXPECT_GT(acrossThePole, 200);
}

// The shared comparison tells apart what a comparison by value, or by
// message alone, would take for the same: a zero's sign, a NaN's payload,
// the class of an error, an engine's rule with both a value and an error.
TEST(EngineDifferential, ComparesBitsAndErrorClasses) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_TRUE((SumsOutcome{nan, 2, kPole} == SumsOutcome{nan, 2, kPole}));
    EXPECT_FALSE((SumsOutcome{0.0L, 2, ""} == SumsOutcome{-0.0L, 2, ""}));
    EXPECT_FALSE((SumsOutcome{1, 0.0L, ""} == SumsOutcome{1, -0.0L, ""}));
    EXPECT_FALSE((SumsOutcome{1, 2, kOverflow} == SumsOutcome{1, 2, ""}));
    using differential::ErrorName;
    using differential::RuleLine;
    EXPECT_EQ(ErrorName(std::make_exception_ptr(EOverflow())), kOverflow);
    EXPECT_NE(ErrorName(std::make_exception_ptr(Exception("Floating point overflow"))), kOverflow);
    EXPECT_NE(RuleLine(Rule::Left, 0.0L, nullptr), RuleLine(Rule::Left, -0.0L, nullptr));
    EXPECT_NE(RuleLine(Rule::Left, nan, nullptr), RuleLine(Rule::Left, nanl("1"), nullptr));
    const std::exception_ptr overflow = std::make_exception_ptr(EOverflow());
    EXPECT_NE(RuleLine(Rule::Left, std::nullopt, overflow), RuleLine(Rule::Left, 1, overflow));
    EXPECT_NE(RuleLine(Rule::Left, std::nullopt, nullptr), RuleLine(Rule::Left, 0.0L, nullptr));
}

TEST(SumsEngine, CancelStoresNothing) {
    const SumsOutcome outcome = RunRequest(Request(3, 0, 2, 2'000'000'000), [](NumericState& state) {
        SumsEngine engine(state);
        engine.Cancel();
        engine.StoreInto(state);
    });
    EXPECT_EQ(outcome.error, "EAbort");
    EXPECT_TRUE(SameBits(outcome.integral1, kUntouched));
    EXPECT_TRUE(SameBits(outcome.integral2, kUntouched));
}

// The window's request is over at the inscribed sum's error: the engine
// does not run the circumscribed sum on to the end first.
TEST(SumsEngine, AFailedInscribedSumEndsTheRequest) {
    const SumsOutcome outcome = RunRequest(Request(-1, 0, 1, 2'000'000'000), [](NumericState& state) {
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
    EXPECT_TRUE(SameBits(state.Integral1, inscribed));
    EXPECT_TRUE(SameBits(state.Integral2, circumscribed));
    EXPECT_FALSE(threaded.inscribed.empty());
}

}  // namespace
}  // namespace qx
