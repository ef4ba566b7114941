// What the tool prints for its rows: the window's two labelled lines (and
// three more with the exact value), or a table with one row per n.
#pragma once

#include <string>
#include <vector>

#include "core/extended.h"
#include "exact/exact_integral.h"
#include "tools/options.h"

namespace qx::calc {

// One request's outcome, as a row of the report.
struct Row {
    std::string steps;   // the N text as given
    std::string error;   // the request's error message; empty when it succeeded
    std::int32_t n = 0;  // the step count read
    Extended inscribed = 0;
    Extended circumscribed = 0;
    exact::Outcome exact;  // the last three only with --exact
    exact::Outcome error1;
    exact::Outcome error2;
};

// The labelled lines of one successful row.
std::string LinesText(const Row& row, const Options& options, const std::string& separator);

// Header and rows of a table, each line ending in '\n'; always with '.'.
std::string TableHeader(const Options& options);
std::string TableRow(const Row& row, const Options& options);

// An exact value or error as shown, or why there is none, in Italian.
std::string ExactText(const exact::Outcome& outcome, Digits digits, const std::string& separator);

}  // namespace qx::calc
