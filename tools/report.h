// What the tool prints for its rows: the window's two labelled lines when no
// option is given, otherwise one line per rule (and its exact value and the
// parts of its error with --exact), "=" signs aligned; or a table with one
// row per n, tab-separated or CSV (RFC 4180).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/rule.h"
#include "exact/exact_integral.h"
#include "exact/exact_rules.h"
#include "tools/options.h"

namespace qx::calc {

// One rule of one request.
struct RuleRow {
    Rule rule = Rule::Left;
    std::optional<Extended> value;
    std::string error;       // the rule's own failure, when there is no value
    exact::RuleExact exact;  // the last two only with --exact
    exact::ErrorSplit split;
};

// One request's outcome, as a row of the report.
struct Row {
    std::string steps;   // the N text as given
    std::string error;   // the request's error message; empty when it succeeded
    std::int32_t n = 0;  // the entries as read
    std::int32_t exponent = 0;
    Extended a = 0;
    Extended b = 0;
    std::vector<RuleRow> rules;  // every rule computed, shown or not (a picture needs both end sums)
    exact::Outcome integral;     // with --exact

    const RuleRow* Find(Rule rule) const;
    // Whether the request or one of the rules shown failed.
    bool Failed(const Options& options) const;
    // The request's error, or the one error every rule shown failed with
    // (no steps, say): the row as a whole failed.  Empty otherwise.
    std::string RowError(const Options& options) const;
};

// The lines of one row whose request succeeded.
std::string LinesText(const Row& row, const Options& options, const std::string& separator);

// Header and rows of a table, each line ending in '\n' (CSV: "\r\n").
// Numbers: '.' between tabs; in CSV as CsvSeparators says, `separator`
// being the decimal separator in use.
std::string TableHeader(const Options& options, const std::string& separator);
std::string TableRow(const Row& row, const Options& options, const std::string& separator);

// The field separator and the decimal separator of a CSV table: ';' and ','
// where the decimal separator in use is ',', otherwise ',' and '.'.
struct CsvSeparators {
    char field;
    const char* decimal;
};
CsvSeparators CsvSeparatorsFor(CsvForm form, const std::string& separator);

// An exact value or error as shown, or why there is none, in Italian.
std::string ExactText(const exact::Outcome& outcome, Digits digits, const std::string& separator);

}  // namespace qx::calc
