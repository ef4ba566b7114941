/*
 * Tests ComputeRequest, which parses the window's entry texts into a NumericState and returns the
 * two formatted sums, or throws an Exception whose Message is the text the window shows. The
 * fixture marks every state field with -99, so each test can see which fields a request wrote. The
 * tests pin down four behaviours: entries are read in order, each field is stored as soon as it
 * parses, the first faulty entry decides the message, and an arithmetic fault leaves no FPU flags
 * behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fpu.h"
#include "errors/errors.h"
#include "request/compute_request.h"

namespace qx {
namespace {

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values no request writes, to see which fields it touched.
        state_.A = state_.B = state_.Integral1 = state_.Integral2 = -99;
        state_.Exponent = state_.Steps = -99;
    }

    // The error text the window would show, or the two results joined by '|'.
    std::string Run(const EntryTexts& entries) {
        try {
            const ResultTexts r = ComputeRequest(state_, entries);
            return r.inscribed + "|" + r.circumscribed;
        } catch (const Exception& e) {
            return e.Message();
        }
    }

    NumericState state_;
};

TEST_F(RequestTest, WorkedExample) {
    // x² on [0,1] with h = 0.25: the left ends give (0 + 1/16 + 4/16 + 9/16)·0.25 = 0.21875, and
    // the right ends give 30/16·0.25 = 0.46875.
    EXPECT_EQ(Run({"2", "0", "1", "4"}), "0.21875|0.46875");
    EXPECT_EQ(state_.Exponent, 2);
    EXPECT_EQ(state_.Steps, 4);
    // The fifth entry sets ',' as the decimal separator for both input and output: on [0,1.5] with
    // h = 0.375, the left sum is 1.96875·0.375 = 0.73828125.
    EXPECT_EQ(Run({"2", "0", "1,5", "4", ","}), "0,73828125|1,58203125");
    EXPECT_EQ(Run({"2", "0", "1.5", "4", ","}), "'1.5' is not a valid floating point value");
}

struct FailureCase {
    const char* name;
    EntryTexts entries;
    const char* message;
};

// gtest calls this to print a case, so failures show its name instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestFailures : public RequestTest, public ::testing::WithParamInterface<FailureCase> {};

// In none of these cases is either integral written.
TEST_P(RequestFailures, ReportTheFirstFault) {
    EXPECT_EQ(Run(GetParam().entries), GetParam().message);
    EXPECT_EQ(state_.Integral1, -99);
    EXPECT_EQ(state_.Integral2, -99);
}

// BadAThenBadN shows that a is reported even though n is also bad. A width of 1 over 0 steps is a
// division by zero, while 0 over 0 is an invalid operation.
INSTANTIATE_TEST_SUITE_P(
    Messages, RequestFailures,
    ::testing::Values(
        FailureCase{"EmptyWindow", {"", "", "", ""}, "'' is not a valid integer value"},
        FailureCase{"BadExponent", {"2.0", "x", "y", "z"}, "'2.0' is not a valid integer value"},
        FailureCase{"BadAThenBadN", {"2", "1..", "1", "n"}, "'1..' is not a valid floating point value"},
        FailureCase{"BadB", {"2", "0", " 1 x", "4"}, "' 1 x' is not a valid floating point value"},
        FailureCase{"BadN", {"2", "0", "1", "4.0"}, "'4.0' is not a valid integer value"},
        FailureCase{"HugeText", {"2", std::string(5000, 'a'), "1", "4"}, "Format result longer than 4096 characters"},
        FailureCase{"NoSteps", {"2", "0", "1", "0"}, "Floating point division by zero"},
        FailureCase{"NoStepsNoWidth", {"2", "1", "1", "0"}, "Invalid floating point operation"},
        FailureCase{"PowerBeyondRange", {"3", "0", "1e2000", "2"}, "Floating point overflow"},
        FailureCase{"PoleAtZero", {"-2", "0", "1", "4"}, "Floating point division by zero"},
        FailureCase{"NegativeSteps", {"2", "0", "1", "-4"}, "Il numero dei passi n deve essere positivo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestTest, FieldsReadBeforeAFailureKeepTheirNewValues) {
    // The exponent parses before a fails, so only the exponent is stored.
    Run({"3", "bad", "1", "4"});
    EXPECT_EQ(state_.Exponent, 3);
    EXPECT_EQ(state_.A, -99);
    Run({"2", "0.5", "1.5", "x"});
    EXPECT_EQ(state_.A, 0.5L);
    EXPECT_EQ(state_.B, 1.5L);
    EXPECT_EQ(state_.Steps, -99);
}

TEST_F(RequestTest, NegativeStepsAreRefusedWithThePlainErrorClass) {
    try {
        ComputeRequest(state_, {"2", "0", "1", "-1"});
        FAIL();
    } catch (const EConvertError&) {
        FAIL() << "not a conversion error";
    } catch (const EMathError&) {
        FAIL() << "not an arithmetic fault";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Il numero dei passi n deve essere positivo");
    }
    EXPECT_EQ(state_.Steps, -99);
}

TEST_F(RequestTest, OnlyTheRightSumOverflowing) {
    // Left end 0, right end b with b² beyond the range.
    EXPECT_EQ(Run({"2", "0", "1.1e2466", "1"}), "Floating point overflow");
    // The left sum, 0·h, is stored before the right sum overflows.
    EXPECT_EQ(state_.Integral1, 0);
    EXPECT_EQ(state_.Integral2, -99);
}

TEST_F(RequestTest, ErrorClassesOfArithmeticFaults) {
    EXPECT_THROW(ComputeRequest(state_, {"2", "0", "1", "0"}), EZeroDivide);
    EXPECT_THROW(ComputeRequest(state_, {"2", "1", "1", "0"}), EInvalidOp);
    // The width 2e4932 is already beyond the long double range.
    EXPECT_THROW(ComputeRequest(state_, {"2", "-1e4932", "1e4932", "1"}), EOverflow);
    EXPECT_THROW(ComputeRequest(state_, {"x", "0", "1", "1"}), EConvertError);
}

TEST_F(RequestTest, AFaultLeavesTheNextRequestClean) {
    EXPECT_EQ(Run({"2", "0", "1", "0"}), "Floating point division by zero");
    EXPECT_EQ(Run({"2", "0", "1", "4"}), "0.21875|0.46875");
    // The fault of the first request leaves no fault flag set afterwards.
    EXPECT_EQ(fpu::Status() & fpu::kFaultFlags, 0);
}

TEST_F(RequestTest, MoreResults) {
    EXPECT_EQ(Run({"0", "0", "1", "4"}), "1|1");
    // x on [0,1] with 3 steps gives 1/3 and 2/3, printed to 15 significant digits.
    EXPECT_EQ(Run({"1", "0", "1", "3"}), "0.333333333333333|0.666666666666667");
    // With b < a, h is -0.25, so both sums are negative and the left one starts at x = 1.
    EXPECT_EQ(Run({"2", "1", "0", "4"}), "-0.46875|-0.21875");
    EXPECT_EQ(Run({"5", "3", "3", "10"}), "0|0");
    // A leading '$', a leading '+' and surrounding spaces are all accepted.
    EXPECT_EQ(Run({"$2", "  0", "1  ", "+4"}), "0.21875|0.46875");
}

}  // namespace
}  // namespace qx
