// The rules through ComputeRules: each rule's value or its own error, the
// window's two sums among them bit for bit, request-wide errors as in the
// window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fpu.h"
#include "core/sums.h"
#include "errors/errors.h"
#include "request/rules_request.h"
#include "tests/model/exact_model.h"

namespace qx {
namespace {

using model::HexBits;

// Each asked rule as "name=bits" or "name:error", joined by spaces.
std::string Outcomes(const RulesResult& result) {
    std::string out;
    for (const RuleValue& v : result.rules) {
        if (!out.empty()) out += ' ';
        out += std::string(RuleName(v.rule)) + (v.value ? "=" + HexBits(*v.value) : ":" + v.error);
    }
    return out;
}

class RulesRequest : public ::testing::Test {};

TEST_F(RulesRequest, LeftAndRightAreTheWindowsSumsBitForBit) {
    const EntryTexts requests[] = {{"2", "0", "1", "4"},        {"3", "2", "0", "1000"},
                                   {"-3", "-1.5", "3.3", "13"}, {"1", "-1.5", "1", "100"},
                                   {"7", "0.1", "2.7", "999"},  {"-2", "0.123", "-0.2", "37"}};
    for (const EntryTexts& e : requests) {
        const RulesResult r = ComputeRules(e, {Rule::Left, Rule::Right});
        NumericState s = r.entries;
        const fpu::Scope environment;
        const std::string expected = "sinistra=" + HexBits(InscribedSum(s)) + " destra=" + HexBits(CircumscribedSum(s));
        EXPECT_EQ(Outcomes(r), expected) << e.exponent << " " << e.a << " " << e.b << " " << e.n;
    }
}

// Worked by hand: every abscissa and power here is exact (x^0 = 1, (±1)^2 = 1,
// 0^2 = 0, and ln 1 = 0 exactly), so each rule's value follows from its
// definition with exact arithmetic, rounded once where it says so.
TEST_F(RulesRequest, WorkedByHandWhereEverythingIsExact) {
    // k = 0: every rule gives the width.
    EXPECT_EQ(Outcomes(ComputeRules({"0", "0", "1", "4"}, RuleSet::All())),
              "sinistra=0x8p-3 destra=0x8p-3 inferiore=0x8p-3 superiore=0x8p-3 medio=0x8p-3 trapezi=0x8p-3 "
              "parabole=0x8p-3");
    // x^2 on [−1, 1], one step across 0: the lowest value is 0, not an end's;
    // the midpoint is 0; Cavalieri–Simpson refuses the odd n.
    EXPECT_EQ(Outcomes(ComputeRules({"2", "-1", "1", "1"}, RuleSet::All())),
              "sinistra=0x8p-2 destra=0x8p-2 inferiore=0x0p+0 superiore=0x8p-2 medio=0x0p+0 trapezi=0x8p-2 "
              "parabole:Cavalieri–Simpson richiede un numero pari di passi");
    // Two steps, nodes −1, 0, 1: Simpson is (1 + 0·4 + 1)/3 rounded once.
    EXPECT_EQ(Outcomes(ComputeRules({"2", "-1", "1", "2"}, {Rule::Left, Rule::Right, Rule::Lower, Rule::Upper,
                                                            Rule::Trapezoid, Rule::Simpson})),
              "sinistra=0x8p-3 destra=0x8p-3 inferiore=0x0p+0 superiore=0x8p-2 trapezi=0x8p-3 "
              "parabole=0xa.aaaaaaaaaaaaaabp-4");
}

TEST_F(RulesRequest, EachRuleFailsOnItsOwnSamples) {
    const std::string pole = "Floating point division by zero";
    // The pole at a = 0 is a left end: the midpoints and the right ends go on.
    const RulesResult atA = ComputeRules({"-1", "0", "1", "4"}, RuleSet::All());
    for (const RuleValue& v : atA.rules) {
        const bool clear = v.rule == Rule::Right || v.rule == Rule::Midpoint;
        EXPECT_EQ(v.value.has_value(), clear) << RuleName(v.rule);
        EXPECT_EQ(v.error, clear ? "" : pole) << RuleName(v.rule);
    }
    // At b = 0 it is a right end.
    const RulesResult atB = ComputeRules({"-1", "-1", "0", "4"}, {Rule::Left, Rule::Right, Rule::Midpoint});
    EXPECT_TRUE(atB.rules[0].value && !atB.rules[1].value && atB.rules[2].value) << Outcomes(atB);
    EXPECT_EQ(atB.rules[1].error, pole);
    // Only b² is beyond the range, and h times the midpoint's power: the
    // left end alone stays clear (the lower sum reads both ends' powers).
    const RulesResult overflow = ComputeRules({"2", "0", "1.1e2466", "1"}, RuleSet::All());
    EXPECT_EQ(Outcomes(overflow),
              "sinistra=0x0p+0 destra:Floating point overflow inferiore:Floating point overflow "
              "superiore:Floating point overflow medio:Floating point overflow trapezi:Floating point overflow "
              "parabole:Cavalieri–Simpson richiede un numero pari di passi");
    EXPECT_EQ(fpu::Status() & fpu::kFaultFlags, 0);
}

// For k < 0 a step whose closed interval holds 0 has no finite bound, so the
// lower and upper sums are the pole there even with no node on 0; the other
// rules fail only where one of their own samples is 0.
TEST_F(RulesRequest, NegativePowersBoundsArePolesOnAStepHoldingZero) {
    struct Row {
        EntryTexts entries;
        const char* poles;  // the rules that fail, by name
    };
    const Row rows[] = {
        {{"-1", "0", "1", "4"}, "sinistra inferiore superiore trapezi parabole"},  // a node on 0
        {{"-2", "-1", "2", "2"}, "inferiore superiore"},                           // nodes −1, 0.5, 2
        {{"-1", "-1", "2", "2"}, "inferiore superiore"},                           // the same, odd k
        {{"-2", "2", "-1", "2"}, "inferiore superiore"},                           // b < a
        {{"-2", "-1", "2", "3"}, "sinistra destra inferiore superiore trapezi"},   // nodes −1, 0, 1, 2
        {{"-1", "1", "2", "4"}, ""},
    };
    for (const Row& row : rows) {
        const RulesResult r = ComputeRules(row.entries, RuleSet::All());
        std::string poles;
        for (const RuleValue& v : r.rules) {
            if (v.error != "Floating point division by zero") continue;
            poles += (poles.empty() ? "" : " ") + std::string(RuleName(v.rule));
        }
        EXPECT_EQ(poles, row.poles) << Outcomes(r);
    }
    // Away from the pole x^-1 falls: the lower sum takes every right end and
    // the upper every left end, the window's two sums bit for bit.
    const RulesResult away = ComputeRules({"-1", "1", "2", "4"}, {Rule::Lower, Rule::Upper});
    NumericState s = away.entries;
    const fpu::Scope environment;
    EXPECT_EQ(Outcomes(away), "inferiore=" + HexBits(CircumscribedSum(s)) + " superiore=" + HexBits(InscribedSum(s)));
}

TEST_F(RulesRequest, RequestWideErrorsAsInTheWindow) {
    EXPECT_THROW(ComputeRules({"2", "0", "1", "0"}, RuleSet::All()), EZeroDivide);
    EXPECT_THROW(ComputeRules({"2", "1", "1", "0"}, RuleSet::All()), EInvalidOp);
    EXPECT_THROW(ComputeRules({"2", "-1e4932", "1e4932", "1"}, RuleSet::All()), EOverflow);
    EXPECT_THROW(ComputeRules({"2", "0", "x", "4"}, RuleSet::All()), EConvertError);
    try {
        ComputeRules({"2", "0", "1", "-4"}, RuleSet::All());
        FAIL();
    } catch (const EMathError&) {
        FAIL() << "not an arithmetic fault";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Il numero dei passi n deve essere positivo");
    }
}

// Waits as the tool does: watches the progress, and gives up at once when
// told to, as "Annulla" and Ctrl-C do.
class WatchingWaiter : public LongRequestWaiter {
public:
    explicit WatchingWaiter(bool cancel) : cancel_(cancel) {}
    void Wait(RunningRequest& request) override {
        called = true;
        if (cancel_) request.Cancel();
        while (!request.WaitFor(std::chrono::milliseconds(1))) {
            const double now = request.Progress();
            EXPECT_GE(now, last);
            EXPECT_LE(now, 1.0);
            last = now;
        }
        EXPECT_TRUE(request.Finished());
        if (!cancel_) {
            EXPECT_EQ(request.Progress(), 1.0);
        }
    }
    bool called = false;
    double last = 0;

private:
    bool cancel_;
};

TEST_F(RulesRequest, ALongRequestShowsProgressAndCanBeCancelled) {
    WatchingWaiter cancelling(true);
    EXPECT_THROW(ComputeRules({"3", "0", "2", "2000000000"}, RuleSet::All(), &cancelling), EAbort);
    EXPECT_TRUE(cancelling.called);

    // Cavalieri–Simpson's refusal stays a refusal on both cores.
    WatchingWaiter watching(false);
    const RulesResult r =
        ComputeRules({"2", "0", "1", std::to_string(kStepsForWorkers + 1)}, RuleSet::All(), &watching);
    EXPECT_TRUE(watching.called);
    ASSERT_EQ(r.rules.size(), kAllRules.size());
    for (const RuleValue& v : r.rules) {
        EXPECT_EQ(v.value.has_value(), v.rule != Rule::Simpson) << RuleName(v.rule);
        if (v.value) {
            EXPECT_NEAR(static_cast<double>(*v.value), 1.0 / 3, 1e-5) << RuleName(v.rule);
        }
    }
    EXPECT_EQ(r.rules.back().error, "Cavalieri–Simpson richiede un numero pari di passi");

    // Short requests never reach the waiter; the window's two sums switch
    // where the window does.
    WatchingWaiter unused(true);
    ComputeRules({"2", "0", "1", "1000"}, RuleSet::All(), &unused);
    ComputeRules({"2", "0", "1", std::to_string(kStepsForWorkers - 1)}, {Rule::Left, Rule::Right}, &unused);
    EXPECT_FALSE(unused.called);
    WatchingWaiter many(false);
    ComputeRules({"2", "0", "1", std::to_string(kStepsForWorkers / 4)}, RuleSet::All(), &many);
    EXPECT_TRUE(many.called);
}

}  // namespace
}  // namespace qx
