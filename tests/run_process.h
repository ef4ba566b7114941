// Runs a program of ours and collects what it printed, for tests of the
// executables themselves.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qx::testing {

struct ProcessResult {
    int exitCode = -1;  // 128 + signal when killed by one, as shells report it
    std::string out;
    std::string err;
};

inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

inline int WaitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

enum class SignalState { NotYet, Caught, Gone };

// Whether the process has installed a handler for the signal yet, or ended.
inline SignalState HandlerState(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return SignalState::Gone;
        if (line.rfind("SigCgt:", 0) == 0) {
            const bool caught = (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
            return caught ? SignalState::Caught : SignalState::NotYet;
        }
    }
    return SignalState::Gone;
}

// Waits for readiness, timing nothing: the test's own timeout bounds it.
// False when the process ended first.
inline bool WaitUntilCatching(pid_t pid, int signal) {
    for (;;) {
        switch (HandlerState(pid, signal)) {
        case SignalState::Caught:
            return true;
        case SignalState::Gone:
            return false;
        case SignalState::NotYet:
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

class RunningProcess {
public:
    // `env` entries ("NAME=value") are added to this process's environment;
    // `errFd`, when given, becomes the child's standard error instead of a pipe.
    RunningProcess(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, int errFd = -1) {
        int out[2], err[2] = {-1, -1};
        if (pipe(out) != 0 || (errFd < 0 && pipe(err) != 0)) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errFd >= 0 ? errFd : err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (err[0] >= 0) posix_spawn_file_actions_addclose(&actions, err[0]);

        std::vector<std::string> argStore{path};
        argStore.insert(argStore.end(), args.begin(), args.end());
        // The overrides first: the first entry of a name is the one that counts.
        std::vector<std::string> envStore(env);
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        const int spawned =
            posix_spawn(&pid_, path.c_str(), &actions, nullptr, Pointers(argStore).data(), Pointers(envStore).data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (err[1] >= 0) close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
        if (spawned != 0) pid_ = -1;
    }

    pid_t Pid() const { return pid_; }

    // Reads what is left of the outputs and waits for the exit.
    ProcessResult Finish() {
        ProcessResult result;
        // Small outputs only: reading one pipe to its end before the other is fine.
        result.out = ReadAll(outFd_);
        if (errFd_ >= 0) result.err = ReadAll(errFd_);
        if (pid_ > 0) result.exitCode = WaitForExit(pid_);
        return result;
    }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        pointers.reserve(strings.size() + 1);
        for (auto& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
};

inline ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}) {
    return RunningProcess(path, args, env).Finish();
}

}  // namespace qx::testing
