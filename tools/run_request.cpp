#include "tools/run_request.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors/errors.h"
#include "request/texts.h"

namespace qx::calc {
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    stopSignal = signal;
}

// Whether the locale's character set is UTF-8.  A locale the C library
// does not have installed is judged by its name, as the terminal will be
// set up for it all the same.
bool Utf8Locale() {
    if (std::setlocale(LC_CTYPE, "")) return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name && *name) return std::strstr(name, "UTF-8") || std::strstr(name, "utf8");
    }
    return false;
}

// The ellipsis only where the terminal's character set can show it.
std::string_view ComputingText() {
    static const bool utf8 = Utf8Locale();
    return utf8 ? texts::kComputing : texts::kComputingPlain;
}

// Progress on standard error, only when a person is watching it.
class TerminalWaiter : public LongRequestWaiter {
public:
    explicit TerminalWaiter(const ProgressLine& line) : line_(line) {}

    void Wait(RunningRequest& job) override {
        using namespace std::chrono;
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        bool shown = false;
        while (!job.WaitFor(milliseconds(100))) {
            if (stopSignal) {
                job.Cancel();
                break;
            }
            if (terminal && steady_clock::now() - line_.start >= texts::kProgressGraceTime) {
                Show(job.Progress());
                shown = true;
            }
        }
        job.Wait();
        if (shown) std::fputs("\r\033[K", stderr);
    }

private:
    void Show(double progress) const {
        const std::string_view text = ComputingText();
        std::fprintf(stderr, "\r%.*s %3d%%", static_cast<int>(text.size()), text.data(),
                     static_cast<int>(progress * 100));
        if (!line_.row.empty()) std::fprintf(stderr, " (%s)", line_.row.c_str());
        std::fflush(stderr);
    }

    const ProgressLine& line_;
};

}  // namespace

void InstallSignalHandlers() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

bool StopRequested() {
    return stopSignal != 0;
}

int StopSignal() {
    return stopSignal;
}

std::string RunRules(RulesResult& result, const EntryTexts& entries, RuleSet rules, const ProgressLine& progress) {
    TerminalWaiter waiter(progress);
    try {
        result = ComputeRules(entries, rules, &waiter);
    } catch (const EAbort&) {
        throw Interrupted{};
    } catch (const std::exception& e) {
        if (stopSignal) throw Interrupted{};
        return e.what();
    }
    if (stopSignal) throw Interrupted{};
    return {};
}

}  // namespace qx::calc
