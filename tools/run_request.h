// One compute request as the tool runs it: a progress line on a terminal
// once the grace time has passed, and Ctrl-C to stop.  A table runs one
// request per row; the grace time counts from the start of the whole table.
#pragma once

#include <chrono>
#include <string>

#include "core/numeric_state.h"
#include "request/compute_request.h"
#include "request/rules_request.h"

namespace qx::calc {

inline constexpr int kInterruptedExitCode = 130;

// Ctrl-C, SIGTERM and SIGHUP ask the running request (or a picture being
// written) to stop, so that nothing is left half done; a signal the tool was
// started with ignored (a background job's Ctrl-C) stays ignored.  A closed
// pipe ends the tool quietly, as it does any other filter; a file-size limit
// makes writes fail (reported) instead of killing the tool.
void InstallSignalHandlers();

// Whether one of those signals came, and which (0: none).
bool StopRequested();
int StopSignal();

// Thrown once a signal stopped a request or a picture.
struct Interrupted {};

// Where the progress line goes and what it says.
struct ProgressLine {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string row;  // e.g. "riga 2 di 8", empty for a single request
};

// A set of rules in one request: the request's error message (without the
// full stop),
// empty when the entries were read and every asked rule has a value or an
// error of its own in `result`.  Throws Interrupted.
std::string RunRules(RulesResult& result, const EntryTexts& entries, RuleSet rules, const ProgressLine& progress);

}  // namespace qx::calc
