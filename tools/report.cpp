#include "tools/report.h"

#include "request/texts.h"
#include "tools/number_text.h"

namespace qx::calc {
namespace {

// Labels of the exact lines, their equals signs under the first caption's.
const char* const kExactLabel = "INTEGRALE esatto                     =";
const char* const kError1Label = "Errore1 (INTEGRALE1 - esatto)        =";
const char* const kError2Label = "Errore2 (INTEGRALE2 - esatto)        =";

const char* const kNoFiniteIntegral = "nessun integrale finito (polo in [a, b])";
const char* const kBeyondRange = "oltre il campo di Extended";

const char* const kMachineSeparator = ".";

std::string Line(std::string_view label, const std::string& value) {
    return std::string(label) + " " + value + "\n";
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
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// RFC 4180: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string JoinFields(const std::vector<std::string>& fields, Layout layout) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += layout == Layout::Csv ? ',' : '\t';
        line += layout == Layout::Csv ? CsvField(fields[i]) : TsvField(fields[i]);
    }
    return line + "\n";
}

std::size_t ColumnCount(const Options& options) {
    return options.exact ? 6 : 3;
}

}  // namespace

std::string ExactText(const exact::Outcome& outcome, Digits digits, const std::string& separator) {
    switch (outcome.status) {
    case exact::Status::NoFiniteIntegral:
        return kNoFiniteIntegral;
    case exact::Status::BeyondRange:
        return kBeyondRange;
    case exact::Status::Unavailable:
        return "non disponibile";
    case exact::Status::Finite:
        break;
    }
    return ExactValueText(outcome.value, digits, separator);
}

std::string LinesText(const Row& row, const Options& options, const std::string& separator) {
    std::string text = Line(texts::kInscribedCaption, ValueText(row.inscribed, options.digits, separator)) +
                       Line(texts::kCircumscribedCaption, ValueText(row.circumscribed, options.digits, separator));
    if (options.exact) {
        text += Line(kExactLabel, ExactText(row.exact, options.digits, separator)) +
                Line(kError1Label, ExactText(row.error1, options.digits, separator)) +
                Line(kError2Label, ExactText(row.error2, options.digits, separator));
    }
    return text;
}

std::string TableHeader(const Options& options) {
    std::vector<std::string> fields{"n", "INTEGRALE1", "INTEGRALE2"};
    if (options.exact) fields.insert(fields.end(), {"esatto", "errore1", "errore2"});
    return JoinFields(fields, options.layout);
}

std::string TableRow(const Row& row, const Options& options) {
    std::vector<std::string> fields{row.steps};
    if (!row.error.empty()) {
        fields.push_back(row.error + ".");
        fields.resize(ColumnCount(options));
        return JoinFields(fields, options.layout);
    }
    fields.push_back(ValueText(row.inscribed, options.digits, kMachineSeparator));
    fields.push_back(ValueText(row.circumscribed, options.digits, kMachineSeparator));
    if (options.exact) {
        for (const exact::Outcome* o : {&row.exact, &row.error1, &row.error2}) {
            fields.push_back(ExactText(*o, options.digits, kMachineSeparator));
        }
    }
    return JoinFields(fields, options.layout);
}

}  // namespace qx::calc
