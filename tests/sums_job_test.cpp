/*
 * Checks that computing the two rectangle sums through SumsJob gives the same stored fields and
 * the same error, bit for bit, as computing them one after the other, and that cancelling stores
 * nothing. RunRequest puts a marker in both fields and runs a computation inside an fpu::Scope. It
 * turns any thrown exception into a name-and-message string and copies the raw bytes of each
 * field, so an Outcome shows both the results and which fields were written. Other tests check
 * that progress never falls, and that ComputeRequest passes large requests to a waiter that may
 * cancel them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/fpu.h"
#include "core/sums.h"
#include "core/sums_job.h"
#include "errors/errors.h"
#include "numtext/separator.h"
#include "request/compute_request.h"

namespace qx {
namespace {

// What a request leaves: the two fields, bit for bit, and the error.
struct Outcome {
    unsigned char integral1[10] = {};
    unsigned char integral2[10] = {};
    std::string error;

    // memcmp rather than == on the values, so NaNs and signed zeros compare by their bits.
    bool operator==(const Outcome& o) const {
        return std::memcmp(integral1, o.integral1, 10) == 0 && std::memcmp(integral2, o.integral2, 10) == 0 &&
               error == o.error;
    }
};

// The first matching handler wins, so the specific error types come before Exception; an exception
// of no listed type escapes from here.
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

template <class Compute>
Outcome RunRequest(NumericState state, Compute compute) {
    // A marker no sum produces, to see which fields were stored.
    state.Integral1 = state.Integral2 = -123.5L;
    Outcome outcome;
    // The scope lives inside the try, so it is destroyed before the handler runs.
    try {
        const fpu::Scope environment;
        compute(state);
    } catch (...) {
        outcome.error = ErrorName(std::current_exception());
    }
    // Copied even after a throw, so a field stored before the failure still shows.
    std::memcpy(outcome.integral1, &state.Integral1, 10);
    std::memcpy(outcome.integral2, &state.Integral2, 10);
    return outcome;
}

// Integral1 is stored before CircumscribedSum runs, so where only the right sum fails, the left
// one stays written; the job must match this.
Outcome OneAfterTheOther(const NumericState& state) {
    return RunRequest(state, [](NumericState& s) {
        s.Integral1 = InscribedSum(s);
        s.Integral2 = CircumscribedSum(s);
    });
}

// StoreInto must store the same fields and throw the same error as the sequential path for the
// Outcomes to compare equal.
Outcome OnTwoWorkers(const NumericState& state) {
    return RunRequest(state, [](NumericState& s) {
        SumsJob job(s);
        job.StoreInto(s);
    });
}

struct JobCase {
    const char* name;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
    const char* error;  // expected, "" for none
};

// Makes a failing case print its name rather than its bytes.
void PrintTo(const JobCase& c, std::ostream* os) {
    *os << c.name;
}

class SameAsOneAfterTheOther : public ::testing::TestWithParam<JobCase> {};

TEST_P(SameAsOneAfterTheOther, BitForBit) {
    const JobCase& c = GetParam();
    NumericState s;
    s.Exponent = c.k;
    s.A = c.a;
    s.B = c.b;
    s.Steps = c.n;
    const Outcome sequential = OneAfterTheOther(s);
    // Only the sequential error is checked against the row; the comparison below then holds the
    // job to the same outcome.
    EXPECT_EQ(sequential.error, c.error);
    EXPECT_TRUE(OnTwoWorkers(s) == sequential);
}

const Extended kTiny = std::numeric_limits<Extended>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Requests, SameAsOneAfterTheOther,
    ::testing::Values(
        JobCase{"Cubic", 3, 0, 2, 1000, ""},
        JobCase{"AcrossChunkBoundaries", 3, -1.3L, 2.7L, 2 * kPassesPerChunk + 3, ""},
        JobCase{"NegativeExponent", -2, 1, 3, 777, ""},
        JobCase{"ReversedBounds", 2, 1, 0, 100, ""},
        JobCase{"OneStep", 5, 0, 1, 1, ""},
        JobCase{"NoPasses", 2, 0, 1, -3, ""},
        JobCase{"EmptyInterval", 4, 2, 2, 50, ""},
        JobCase{"NoSteps", 2, 0, 1, 0, "EZeroDivide: Floating point division by zero"},
        JobCase{"NoStepsNoWidth", 2, 1, 1, 0, "EInvalidOp: Invalid floating point operation"},
        JobCase{"BothOverflow", 3, 0, 1e2000L, 10, "EOverflow: Floating point overflow"},
        JobCase{"OnlyRightSumOverflows", 2, 0, 1.1e2466L, 1, "EOverflow: Floating point overflow"},
        JobCase{"PoleInLeftSumOnly", -1, 0, 1, 4, "EZeroDivide: Floating point division by zero"},
        JobCase{"PoleInRightSumOnly", -1, -1, 0, 4, "EZeroDivide: Floating point division by zero"},
        JobCase{"LeftOverflowsRightHitsPole", -1, -2 * kTiny, 0, 2, "EOverflow: Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SumsJob, CancelStoresNothing) {
    NumericState s;
    s.Exponent = 3;
    s.A = 0;
    s.B = 2;
    // So many steps that the run is far from done when Cancel comes.
    s.Steps = 2'000'000'000;
    const Outcome outcome = RunRequest(s, [](NumericState& state) {
        SumsJob job(state);
        job.Cancel();
        job.StoreInto(state);
    });
    EXPECT_EQ(outcome.error, "EAbort");
    const Extended marker = -123.5L;
    EXPECT_EQ(std::memcmp(outcome.integral1, &marker, 10), 0);
    EXPECT_EQ(std::memcmp(outcome.integral2, &marker, 10), 0);
}

TEST(SumsJob, ProgressReachesOne) {
    NumericState s;
    s.Exponent = 2;
    s.A = 0;
    s.B = 1;
    s.Steps = 300'000;
    SumsJob job(s);
    double last = 0;
    // Polled every millisecond until WaitFor reports the job done; each reading must not fall
    // below the last or pass 1.
    while (!job.WaitFor(std::chrono::milliseconds(1))) {
        const double now = job.Progress();
        EXPECT_GE(now, last);
        EXPECT_LE(now, 1.0);
        last = now;
    }
    EXPECT_EQ(job.Progress(), 1.0);
}

// A waiter that gives up at once, as "Annulla" does.
class CancellingWaiter : public LongRequestWaiter {
public:
    // Waits for the workers to stop before ComputeRequest goes on.
    void Wait(SumsJob& job) override {
        called = true;
        job.Cancel();
        job.Wait();
    }
    bool called = false;
};

TEST(LongRequest, RunsOnWorkersAndCanBeCancelled) {
    numtext::SetDecimalSeparator(".");
    NumericState state;
    state.Integral1 = state.Integral2 = 7;
    CancellingWaiter waiter;
    // The cancelled request still records its step count but leaves both integrals at 7.
    EXPECT_THROW(ComputeRequest(state, {"3", "0", "2", "2000000000"}, &waiter), EAbort);
    EXPECT_TRUE(waiter.called);
    EXPECT_EQ(state.Steps, 2'000'000'000);
    EXPECT_EQ(state.Integral1, 7);
    EXPECT_EQ(state.Integral2, 7);

    // Short requests never reach the waiter; long ones give the same texts
    // as the sums computed one after the other.
    CancellingWaiter unused;
    // With h = 0.002 the inscribed sum is h⁴·(999·1000/2)² = 3.992004; a request this small never
    // reaches the waiter.
    EXPECT_EQ(ComputeRequest(state, {"3", "0", "2", "1000"}, &unused).inscribed, "3.992004");
    EXPECT_FALSE(unused.called);
    const ResultTexts threaded = ComputeRequest(state, {"3", "0", "2", std::to_string(kStepsForWorkers)});
    NumericState sequential = state;
    // The sequential sums run under the same environment the request used, so exact equality is
    // meaningful.
    const fpu::Scope environment;
    EXPECT_EQ(state.Integral1, InscribedSum(sequential));
    EXPECT_EQ(state.Integral2, CircumscribedSum(sequential));
    EXPECT_FALSE(threaded.inscribed.empty());
}

}  // namespace
}  // namespace qx
