// quadrivex-calc [OPTIONS] EXPONENT A B N [N...]: the window's compute
// request for scripts and teaching.  With one N and no option it prints the
// two result lines exactly as the window labels them, or the error box's
// text on standard error; options add the exact value and the errors,
// tables over n, all digits and pictures (see --help).

#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "exact/exact_integral.h"
#include "numtext/separator.h"
#include "syslocale/system_locale.h"
#include "tools/escape.h"
#include "tools/options.h"
#include "tools/output.h"
#include "tools/picture.h"
#include "tools/report.h"
#include "tools/run_request.h"

namespace {

using namespace qx::calc;

constexpr int kFailureExitCode = 1;
constexpr int kUsageExitCode = 2;

// Rows share k, a and b, so their exact value is worked out once.
class ExactCache {
public:
    qx::exact::Outcome Integral(const qx::NumericState& s) {
        if (!last_ || last_->Exponent != s.Exponent || last_->A != s.A || last_->B != s.B) {
            last_ = s;
            integral_ = qx::exact::Integral(s.Exponent, s.A, s.B);
        }
        return integral_;
    }

private:
    std::optional<qx::NumericState> last_;
    qx::exact::Outcome integral_;
};

Row ComputeRow(const Options& o, qx::NumericState& state, std::size_t index, ProgressLine& progress,
               ExactCache& exact) {
    if (o.steps.size() > 1)
        progress.row = "riga " + std::to_string(index + 1) + " di " + std::to_string(o.steps.size());

    Row row;
    row.steps = o.steps[index];
    // The message quotes the entries, which may hold anything; a table's
    // fields carry tabs and line breaks in their own safe form.
    row.error =
        EscapeControls(RunRequest(state, {.exponent = o.exponent, .a = o.a, .b = o.b, .n = row.steps}, progress),
                       o.layout == Layout::Lines ? "" : "\t\n\r");
    if (!row.error.empty()) return row;
    row.n = state.Steps;
    row.inscribed = state.Integral1;
    row.circumscribed = state.Integral2;
    if (o.exact) {
        row.exact = exact.Integral(state);
        row.error1 = qx::exact::ErrorOf(row.inscribed, state.Exponent, state.A, state.B);
        row.error2 = qx::exact::ErrorOf(row.circumscribed, state.Exponent, state.A, state.B);
    }
    return row;
}

// Prints each row as soon as it is computed.  Returns the exit code.
int Run(const Options& o) {
    PictureWriter picture;
    if (!o.picture.empty()) {
        if (const std::string failure = picture.Prepare(o.picture); !failure.empty()) {
            Complain(failure);
            return kFailureExitCode;
        }
    }
    const std::string separator = qx::numtext::DecimalSeparator();
    if (o.layout != Layout::Lines && !WriteOut(TableHeader(o))) return kFailureExitCode;
    qx::NumericState state;
    ExactCache exact;
    ProgressLine progress;  // its grace time counts from the first row
    std::vector<Row> rows;
    bool anyFailed = false;
    for (std::size_t i = 0; i < o.steps.size(); ++i) {
        rows.push_back(ComputeRow(o, state, i, progress, exact));
        const Row& row = rows.back();
        anyFailed = anyFailed || !row.error.empty();
        if (o.layout != Layout::Lines) {
            if (!WriteOut(TableRow(row, o))) return kFailureExitCode;
        } else if (!row.error.empty()) {
            std::cerr << row.error << ".\n";
        } else if (!WriteOut(LinesText(row, o, separator))) {
            return kFailureExitCode;
        }
    }
    if (!o.picture.empty()) {
        if (const std::string failure = picture.Write(o, state, rows, separator); !failure.empty()) {
            Complain(failure);
            return kFailureExitCode;
        }
    }
    return anyFailed ? kFailureExitCode : 0;
}

// The exit a stop signal asks for: 130 after Ctrl-C, as shells report it;
// after SIGTERM or SIGHUP the signal's own ending, once everything is tidy.
int EndByStopSignal() {
    const int signal = StopSignal();
    if (signal == SIGINT) return kInterruptedExitCode;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;
}

int Main(int argc, char** argv) {
    Options options;
    try {
        options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        if (!e.message.empty()) Complain(e.message);
        std::cerr << UsageSynopsis();
        return kUsageExitCode;
    }
    InstallSignalHandlers();
    if (options.help) return WriteOut(HelpText()) ? 0 : kFailureExitCode;
    if (options.version) return WriteOut(VersionText()) ? 0 : kFailureExitCode;

    qx::syslocale::ReadSystemDecimalSeparator();
    try {
        return Run(options);
    } catch (const Interrupted&) {
        return EndByStopSignal();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing escapes as an abort: what fails is reported and ends the tool.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        Complain("memoria esaurita");
    } catch (const std::exception& e) {
        Complain(e.what());
    }
    return kFailureExitCode;
}
