/*
 * Runs the built program as a child process and checks only what it shows from outside: it exits
 * with 0 on SIGTERM or SIGHUP, and exits with 1 and a hint about xvfb-run when no display answers.
 * ExitCodeAfter polls /proc until the program has a handler installed for the signal before
 * sending it. Without that wait, the default action would kill the program and the exit code would
 * read 128 plus the signal.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include "run_process.h"

namespace {

using qx::testing::RunningProcess;

int ExitCodeAfter(int signal) {
    // The offscreen platform lets the program start with no display, and this entry overrides any
    // inherited value.
    RunningProcess program(QX_PROGRAM_PATH, {}, {"QT_QPA_PLATFORM=offscreen"});
    // If the program ends first, -1 is returned, so the caller's equality check fails as well.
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

// Without a display (none set, or one that does not answer) the program
// says what it needs instead of aborting through Qt.
TEST(Program, WithoutADisplaySaysHowToGetAVirtualOne) {
    // An empty string leaves DISPLAY unset; ":97" sets a display that does not answer.
    for (const char* display : {"", ":97"}) {
        // env -u drops the host's display settings so that neither platform can be reached.
        std::vector<std::string> args{"-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY", "-u", "DISPLAY"};
        if (*display) args.push_back(std::string("DISPLAY=") + display);
        args.push_back(QX_PROGRAM_PATH);
        const auto r = qx::testing::RunProcess("/usr/bin/env", args);
        EXPECT_EQ(r.exitCode, 1) << display;
        EXPECT_NE(r.err.find("quadrivex: serve un display grafico"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("xvfb-run -s \"-screen 0 1024x768x24\" quadrivex\n"), std::string::npos) << r.err;
        // The absence of this word shows that the run stopped before Qt printed its own failure
        // text.
        EXPECT_EQ(r.err.find("Reinstalling"), std::string::npos) << r.err;
    }
}

}  // namespace
