/*
 * Turns computed rows into the tool's text: "label = value" lines with the "=" signs aligned, or
 * the header and rows of a tab-separated or CSV table. Shown rules are taken in the order of
 * kAllRules, and each rule's line or fields come from its RuleRow, found with Row::Find. Numbers
 * use the separator in use for lines, '.' between tabs, and the CsvSeparators pair in CSV. A row
 * whose request failed, or whose shown rules all failed with one error, prints that error once; a
 * table pads it with empty fields up to the header's column count.
 */
#include "tools/report.h"

#include <algorithm>
#include <utility>

#include "numtext/utf8.h"
#include "request/texts.h"
#include "tools/number_text.h"
#include "tools/rule_names.h"

namespace qx::calc {
namespace {

// What ExactText shows for an outcome with no finite value, one text per non-finite status.
const char* const kNoFiniteIntegral = "nessun integrale finito (polo in [a, b])";
const char* const kBeyondRange = "oltre il campo di Extended";
const char* const kUnavailable = "non disponibile";

// The sub-lines of a rule with --exact, and the last line.
const char* const kRuleExactLabel = "  valore esatto della regola";
const char* const kMethodLabel = "  errore del metodo (esatta - integrale)";
const char* const kRoundingLabel = "  errore di arrotondamento (calcolata - esatta)";
const char* const kTotalLabel = "  errore totale (calcolata - integrale)";
const char* const kIntegralLabel = "integrale esatto";

// NumberSeparator gives this for tab-separated tables, whatever the decimal separator in use.
const char* const kMachineSeparator = ".";

using Lines = std::vector<std::pair<std::string, std::string>>;  // label, value

// Every "=" in the same column, whatever the labels' lengths in characters.
std::string Aligned(const Lines& lines) {
    // Width counts characters, not bytes, so labels holding multi-byte UTF-8 letters are padded
    // correctly; e.g. "trapezi" (7) beside "punti medi" (10) gets three spaces before " = ".
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, numtext::CharacterCount(line.first));
    std::string text;
    for (const auto& [label, value] : lines) {
        text += label;
        text.append(width - numtext::CharacterCount(label), ' ');
        text += " = ";
        text += value;
        text += '\n';
    }
    return text;
}

// Tab-separated fields carry no tab or line break: those are written as
// escapes, the usual convention for such files.
std::string TsvField(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        // The backslash itself is doubled, so an escape already in the text cannot be read back as
        // a tab or line break.
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// RFC 4180: quoted when it holds the field separator, a quote or a line
// break, the quotes doubled.
std::string CsvField(const std::string& text, char separator) {
    // Fields holding none of these characters go out unchanged; with ';' as separator, 1;2 becomes
    // "1;2" and a"b becomes "a""b".
    if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string JoinFields(const std::vector<std::string>& fields, const Options& options, const std::string& decimal) {
    const bool csv = options.layout == Layout::Csv;
    // In CSV the field separator depends on the decimal separator, so a ',' decimal never collides
    // with a ',' field separator.
    const char separator = csv ? CsvSeparatorsFor(options.csvForm, decimal).field : '\t';
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += csv ? CsvField(fields[i], separator) : TsvField(fields[i]);
    }
    // CSV lines end in CRLF as RFC 4180 asks; tab-separated lines end in '\n'.
    return line + (csv ? "\r\n" : "\n");
}

std::vector<Rule> ShownRules(const Options& options) {
    std::vector<Rule> shown;
    // Iterating kAllRules, not the options, fixes the order of lines and columns.
    for (Rule rule : kAllRules)
        if (options.rules.Has(rule)) shown.push_back(rule);
    return shown;
}

std::string RuleExactText(const exact::RuleExact& e, Digits digits, const std::string& separator) {
    // An unavailable rule value that carries a reason shows that reason instead of the generic
    // "non disponibile".
    if (e.value.status == exact::Status::Unavailable && !e.reason.empty()) return e.reason;
    std::string text = ExactText(e.value, digits, separator);
    if (!e.fraction.empty()) text += " (" + e.fraction + ")";
    return text;
}

void AddRuleLines(Lines& lines, const Row& row, const RuleRow& r, const Options& o, const std::string& sep) {
    const std::string label = RuleLabel(r.rule, row.exponent, row.a, row.b);
    // A rule that failed alone shows its error with a full stop on its own label's line, and no
    // exact sub-lines follow.
    if (!r.value) {
        lines.emplace_back(label, r.error + ".");
        return;
    }
    lines.emplace_back(label, ValueText(*r.value, o.digits, sep));
    if (!o.exact) return;
    lines.emplace_back(kRuleExactLabel, RuleExactText(r.exact, o.digits, sep));
    lines.emplace_back(kMethodLabel, ExactText(r.split.method, o.digits, sep));
    lines.emplace_back(kRoundingLabel, ExactText(r.split.rounding, o.digits, sep));
    lines.emplace_back(kTotalLabel, ExactText(r.split.total, o.digits, sep));
}

std::size_t ColumnCount(const Options& options) {
    // Matches TableHeader: three shown rules with --exact give 1 + 3·3 + 1 = 11 columns; without
    // it, 1 + 3 = 4.
    const std::size_t perRule = options.exact ? 3 : 1;
    return 1 + perRule * ShownRules(options).size() + (options.exact ? 1 : 0);
}

const char* NumberSeparator(const Options& options, const std::string& separator) {
    // Only the Locale CSV form with ',' in use writes ',' decimals; every other table gets '.'.
    return options.layout == Layout::Csv ? CsvSeparatorsFor(options.csvForm, separator).decimal : kMachineSeparator;
}

}  // namespace

const RuleRow* Row::Find(Rule rule) const {
    const auto it = std::find_if(rules.begin(), rules.end(), [&](const RuleRow& r) { return r.rule == rule; });
    return it == rules.end() ? nullptr : &*it;
}

bool Row::Failed(const Options& options) const {
    if (!error.empty()) return true;
    // Rules computed but not shown do not count as failures.
    return std::any_of(rules.begin(), rules.end(),
                       [&](const RuleRow& r) { return options.rules.Has(r.rule) && !r.value; });
}

std::string Row::RowError(const Options& options) const {
    if (!error.empty()) return error;
    std::string common;
    // The common error survives only if every shown rule lacks a value and all share one message;
    // a single value or two different errors give empty, and so do no shown rules.
    for (const RuleRow& r : rules) {
        if (!options.rules.Has(r.rule)) continue;
        if (r.value || (!common.empty() && r.error != common)) return {};
        common = r.error;
    }
    return common;
}

CsvSeparators CsvSeparatorsFor(CsvForm form, const std::string& separator) {
    // Only the Locale form with ',' switches to ';' fields; the plain form always uses ',' and
    // '.'.
    if (form == CsvForm::Locale && separator == ",") return {';', ","};
    return {',', "."};
}

std::string ExactText(const exact::Outcome& outcome, Digits digits, const std::string& separator) {
    switch (outcome.status) {
    case exact::Status::NoFiniteIntegral:
        return kNoFiniteIntegral;
    case exact::Status::BeyondRange:
        return kBeyondRange;
    case exact::Status::Unavailable:
        return kUnavailable;
    case exact::Status::Finite:
        break;
    }
    // Only a Finite outcome reaches here.
    return ExactValueText(outcome.value, digits, separator);
}

std::string LinesText(const Row& row, const Options& options, const std::string& separator) {
    // The plain form prints the left and right sums under the window's captions, ignoring the
    // other shown rules and --exact.
    if (options.plain) {
        return std::string(texts::kInscribedCaption) + " " +
               ValueText(*row.Find(Rule::Left)->value, options.digits, separator) + "\n" +
               std::string(texts::kCircumscribedCaption) + " " +
               ValueText(*row.Find(Rule::Right)->value, options.digits, separator) + "\n";
    }
    Lines lines;
    for (Rule rule : ShownRules(options)) AddRuleLines(lines, row, *row.Find(rule), options, separator);
    if (options.exact) lines.emplace_back(kIntegralLabel, ExactText(row.integral, options.digits, separator));
    return Aligned(lines);
}

std::string TableHeader(const Options& options, const std::string& separator) {
    std::vector<std::string> fields{"n"};
    for (Rule rule : ShownRules(options)) {
        const std::string name(RuleName(rule));
        fields.push_back(name);
        // With --exact each rule adds method and rounding columns; the total error appears only in
        // the line layout.
        if (options.exact) fields.insert(fields.end(), {name + " metodo", name + " arrotondamento"});
    }
    if (options.exact) fields.emplace_back("esatto");
    return JoinFields(fields, options, separator);
}

std::string TableRow(const Row& row, const Options& options, const std::string& separator) {
    std::vector<std::string> fields{row.steps};
    // A whole-row failure puts the error once after n, and the resize fills the remaining columns
    // with empty fields.
    if (const std::string error = row.RowError(options); !error.empty()) {
        fields.push_back(error + ".");
        fields.resize(ColumnCount(options));
        return JoinFields(fields, options, separator);
    }
    const std::string sep = NumberSeparator(options, separator);
    for (Rule rule : ShownRules(options)) {
        const RuleRow& r = *row.Find(rule);
        // A rule failing on its own puts its error in its value column and leaves its error
        // columns empty.
        fields.push_back(r.value ? ValueText(*r.value, options.digits, sep) : r.error + ".");
        if (!options.exact) continue;
        fields.push_back(r.value ? ExactText(r.split.method, options.digits, sep) : "");
        fields.push_back(r.value ? ExactText(r.split.rounding, options.digits, sep) : "");
    }
    if (options.exact) fields.push_back(ExactText(row.integral, options.digits, sep));
    return JoinFields(fields, options, separator);
}

}  // namespace qx::calc
