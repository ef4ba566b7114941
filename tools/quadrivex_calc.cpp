// quadrivex-calc EXPONENT A B N: the window's compute request for scripts.
// Prints the two result lines as the window labels them, or the error box's
// text on standard error.  A long request shows its progress on a terminal;
// Ctrl-C ends it with exit code 130 and prints nothing.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "syslocale/system_locale.h"
#include "core/numeric_state.h"
#include "errors/errors.h"
#include "request/compute_request.h"

namespace {

constexpr int kInterruptedExitCode = 130;
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

// Progress on standard error, only when a person is watching it.
class TerminalWaiter : public qx::LongRequestWaiter {
public:
    void Wait(qx::RunningRequest& job) override {
        using namespace std::chrono;
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        const auto start = steady_clock::now();
        bool shown = false;
        while (!job.WaitFor(milliseconds(100))) {
            if (interrupted) {
                job.Cancel();
                break;
            }
            if (terminal && steady_clock::now() - start >= milliseconds(300)) {
                std::fprintf(stderr, "\rCalcolo in corso… %3d%%", static_cast<int>(job.Progress() * 100));
                std::fflush(stderr);
                shown = true;
            }
        }
        job.Wait();
        if (shown) std::fputs("\r\033[K", stderr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "Uso: quadrivex-calc ESPONENTE A B N\n";
        return 2;
    }
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);

    qx::syslocale::ReadSystemDecimalSeparator();
    qx::NumericState state;
    TerminalWaiter waiter;
    try {
        const qx::ResultTexts results = qx::ComputeRequest(state, {argv[1], argv[2], argv[3], argv[4]}, &waiter);
        if (interrupted) return kInterruptedExitCode;
        std::cout << "INTEGRALE1(Rettangoli inscritti)     = " << results.inscribed << '\n'
                  << "INTEGRALE2(Rettangoli circoscritti)= " << results.circumscribed << '\n';
    } catch (const qx::EAbort&) {
        return kInterruptedExitCode;
    } catch (const std::exception& e) {
        if (interrupted) return kInterruptedExitCode;
        std::cerr << e.what() << ".\n";
        return 1;
    }
    return 0;
}
