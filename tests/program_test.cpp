#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Whether the process has installed a handler for the signal yet.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

int ExitCodeAfter(int signal) {
    char* argv[] = {const_cast<char*>(QX_PROGRAM_PATH), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, QX_PROGRAM_PATH, nullptr, nullptr, argv, environ) != 0) return -1;
    // Waiting for readiness, not timing anything: the test's own timeout bounds it.
    while (!Catches(pid, signal)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Program, ADesktopSessionEndExitsWithZero) {
    EXPECT_EQ(ExitCodeAfter(SIGTERM), 0);
    EXPECT_EQ(ExitCodeAfter(SIGHUP), 0);
}

}  // namespace
