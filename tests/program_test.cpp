#include <gtest/gtest.h>

#include <signal.h>

#include "run_process.h"

namespace {

using qx::testing::RunningProcess;

int ExitCodeAfter(int signal) {
    RunningProcess program(QX_PROGRAM_PATH, {}, {"QT_QPA_PLATFORM=offscreen"});
    if (!qx::testing::WaitUntilCatching(program.Pid(), signal)) {
        ADD_FAILURE() << "the program ended before it was ready: " << program.Finish().err;
        return -1;
    }
    kill(program.Pid(), signal);
    return program.Finish().exitCode;
}

TEST(Program, ADesktopSessionEndExitsWithZero) {
    EXPECT_EQ(ExitCodeAfter(SIGTERM), 0);
    EXPECT_EQ(ExitCodeAfter(SIGHUP), 0);
}

}  // namespace
