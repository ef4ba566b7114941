#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>

#include "run_process.h"

namespace {

using qx::testing::RunningProcess;
using qx::testing::RunProcess;

const char* const kLines =
    "INTEGRALE1(Rettangoli inscritti)     = 0.21875\n"
    "INTEGRALE2(Rettangoli circoscritti)= 0.46875\n";

TEST(CalcTool, PrintsBothLabelledResults) {
    const auto r = RunProcess(QX_CALC_PATH, {"2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLines);
    EXPECT_EQ(r.err, "");
}

TEST(CalcTool, FollowsTheLocaleSeparator) {
    const auto r = RunProcess(QX_CALC_PATH, {"2", "0", "1,5", "4"}, {"LC_ALL=it_IT.UTF-8"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "INTEGRALE1(Rettangoli inscritti)     = 0,73828125\n"
              "INTEGRALE2(Rettangoli circoscritti)= 1,58203125\n");
    const auto refused = RunProcess(QX_CALC_PATH, {"2", "0", "1.5", "4"}, {"LC_ALL=it_IT.UTF-8"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "'1.5' is not a valid floating point value.\n");
}

TEST(CalcTool, ErrorsGoToStandardErrorWithAFullStop) {
    const auto r = RunProcess(QX_CALC_PATH, {"", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "'' is not a valid integer value.\n");
    // Taken exactly as given, formatting characters included.
    const auto hostile = RunProcess(QX_CALC_PATH, {"2", "%s%n{}", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(hostile.err, "'%s%n{}' is not a valid floating point value.\n");
}

TEST(CalcTool, WrongArgumentCountShowsUsage) {
    for (const auto& args : {std::vector<std::string>{}, {"2", "0", "1"}, {"2", "0", "1", "4", "5"}}) {
        const auto r = RunProcess(QX_CALC_PATH, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Uso: quadrivex-calc"), std::string::npos);
    }
}

TEST(CalcTool, ALongRequestOnAPipePrintsNothingExtra) {
    const auto r = RunProcess(QX_CALC_PATH, {"1", "0", "1", "10000000"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("INTEGRALE1(Rettangoli inscritti)     = 0.4999999", 0), 0u) << r.out;
}

TEST(CalcTool, CtrlCEndsALongRequestWith130AndNoOutput) {
    RunningProcess calc(QX_CALC_PATH, {"3", "0", "2", "2000000000"}, {"LC_ALL=C"});
    ASSERT_TRUE(qx::testing::WaitUntilCatching(calc.Pid(), SIGINT));
    kill(calc.Pid(), SIGINT);
    const auto r = calc.Finish();
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(CalcTool, ATerminalSeesProgressThenACleanLine) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    RunningProcess calc(QX_CALC_PATH, {"3", "0", "2", "2000000000"}, {"LC_ALL=C"}, slave);
    close(slave);
    std::string screen;
    char buffer[256];
    ssize_t n;
    while (screen.find('%') == std::string::npos && (n = read(master, buffer, sizeof buffer)) > 0) screen.append(buffer, n);
    kill(calc.Pid(), SIGINT);
    while ((n = read(master, buffer, sizeof buffer)) > 0) screen.append(buffer, n);
    close(master);
    const auto r = calc.Finish();
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(screen.find("\rCalcolo in corso"), std::string::npos);
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(screen.substr(screen.size() - 4), "\r\033[K") << "the indicator is cleared";
}

}  // namespace
