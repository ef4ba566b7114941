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

#include "errors/errors.h"
#include "exact/exact_integral.h"
#include "exact/exact_rules.h"
#include "numtext/integer_entry.h"
#include "numtext/real_entry.h"
#include "syslocale/system_locale.h"
#include "tools/escape.h"
#include "tools/options.h"
#include "tools/output.h"
#include "tools/picture_writer.h"
#include "tools/report.h"
#include "tools/rule_names.h"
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

// The rules to compute: those shown, which a picture draws too.
qx::RuleSet RulesToCompute(const Options& o) {
    return o.rules;
}

void AddExact(Row& row, const qx::NumericState& s, ExactCache& exact) {
    row.integral = exact.Integral(s);
    for (RuleRow& r : row.rules) {
        if (!r.value) continue;
        r.exact = qx::exact::RuleValue(r.rule, s.Exponent, s.A, s.B, s.Steps);
        r.split = qx::exact::SplitError(r.rule, *r.value, s.Exponent, s.A, s.B, s.Steps);
    }
}

Row ComputeRow(const Options& o, const std::string& separator, qx::NumericState& state, std::size_t index,
               ProgressLine& progress, ExactCache& exact) {
    if (o.steps.size() > 1)
        progress.row = "riga " + std::to_string(index + 1) + " di " + std::to_string(o.steps.size());

    Row row;
    row.steps = o.steps[index];
    qx::RulesResult result;
    // The message quotes the entries, which may hold anything; a table's
    // fields carry tabs and line breaks in their own safe form.
    row.error = EscapeControls(
        RunRules(result, {.exponent = o.exponent, .a = o.a, .b = o.b, .n = row.steps, .separator = separator},
                 RulesToCompute(o), progress),
        o.layout == Layout::Lines ? "" : "\t\n\r");
    if (!row.error.empty()) return row;
    state = result.entries;
    row.n = state.Steps;
    row.exponent = state.Exponent;
    row.a = state.A;
    row.b = state.B;
    for (const qx::RuleValue& r : result.rules) row.rules.push_back({r.rule, r.value, r.error, {}, {}});
    if (o.exact) AddExact(row, state, exact);
    return row;
}

// Before anything is computed: sums over an interval that holds the pole of
// x^k may well have values, but they approximate nothing.
void WarnOfThePole(const Options& o, const std::string& separator) {
    const auto k = qx::numtext::ParseInteger(o.exponent);
    const auto a = qx::numtext::ParseReal(o.a, separator);
    const auto b = qx::numtext::ParseReal(o.b, separator);
    if (!k || !a || !b || !HoldsThePole(*k, *a, *b)) return;
    Complain("attenzione: x^" + std::to_string(*k) +
             " ha un polo in 0, che sta in [a, b]: l'integrale diverge e le somme non hanno significato");
}

// The plain form is the window's: a failure is its message box's text on
// standard error, the first failing sum's.
std::string PlainFailure(const Row& row) {
    if (!row.error.empty()) return row.error;
    for (const RuleRow& r : row.rules)
        if (!r.value) return r.error;
    return {};
}

// Prints one row as soon as it is computed; false when the output failed.
bool Print(const Row& row, const Options& o, const std::string& separator) {
    if (o.layout != Layout::Lines) return WriteOut(TableRow(row, o, separator));
    const std::string failure = o.plain ? PlainFailure(row) : row.RowError(o);
    if (!failure.empty()) {
        std::cerr << failure << ".\n";
        return true;
    }
    return WriteOut(LinesText(row, o, separator));
}

// Returns the exit code.  The entries are read, and the numbers shown, with
// `separator`.
int Run(const Options& o, const std::string& separator) {
    PictureWriter picture;
    if (!o.picture.empty()) {
        if (const std::string failure = picture.Prepare(o.picture); !failure.empty()) {
            Complain(failure);
            return kFailureExitCode;
        }
    }
    WarnOfThePole(o, separator);
    if (o.layout != Layout::Lines && !WriteOut(TableHeader(o, separator))) return kFailureExitCode;
    qx::NumericState state;
    ExactCache exact;
    ProgressLine progress;  // its grace time counts from the first row
    std::vector<Row> rows;
    bool anyFailed = false;
    for (std::size_t i = 0; i < o.steps.size(); ++i) {
        rows.push_back(ComputeRow(o, separator, state, i, progress, exact));
        anyFailed = anyFailed || rows.back().Failed(o);
        if (!Print(rows.back(), o, separator)) return kFailureExitCode;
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

    try {
        return Run(options, qx::syslocale::ReadSystemDecimalSeparator());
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
        Complain(qx::kOutOfMemory);
    } catch (const std::exception& e) {
        Complain(e.what());
    }
    return kFailureExitCode;
}
