/*
 * Turns the computed rows into a plot::Picture for the painting module, without painting anything.
 * PictureOf chooses the kind of picture: nothing when no row was computed or a single row failed,
 * the rectangles for one row, the error plot for several rows with --exact, and otherwise one
 * panel per row built by Panel. Rules follow the order of kAllRules, and the first computed row
 * supplies the k, a and b shown in the heading.
 */
#include "tools/picture_request.h"

#include <cmath>

#include "numtext/display.h"
#include "tools/number_text.h"
#include "tools/rule_names.h"

namespace qx::calc {
namespace {

// Heading text of the form "k = …;  a = …;  b = …", its numbers written with the given decimal
// separator.
std::string Entries(const Row& r, const std::string& separator) {
    return "k = " + std::to_string(r.exponent) + ";  a = " + numtext::FormatGeneral(r.a, separator) +
           ";  b = " + numtext::FormatGeneral(r.b, separator);
}

std::vector<Rule> ChosenRules(const Options& o) {
    std::vector<Rule> rules;
    for (Rule rule : kAllRules)
        if (o.rules.Has(rule)) rules.push_back(rule);
    return rules;
}

// Returns the first row without an error, or null when every row failed; its entries stand for all
// rows.
const Row* FirstComputed(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (row.error.empty()) return &row;
    return nullptr;
}

// "n = 4": which row, as a panel's heading and in its failures.
std::string StepsOf(const Row& row) {
    return "n = " + row.steps;
}

plot::DrawnRule Drawn(const Options& o, const Row& row, Rule rule, const std::string& sep) {
    // The rule's label becomes its name, and one of the branches below builds the legend text from
    // it; only a computed value marks the rule drawn.
    plot::DrawnRule d{rule, RuleLabel(rule, row.exponent, row.a, row.b), {}, false};
    const RuleRow* r = row.Find(rule);
    if (!row.error.empty()) {
        d.label = d.name + ": " + row.error;
    } else if (r && r->value) {
        d.label = d.name + " = " + ValueText(*r->value, o.digits, sep);
        d.drawn = true;
    } else {
        // A rule missing from the row is shown as not computed.
        d.label = d.name + ": " + (r ? r->error : std::string("non calcolata"));
    }
    return d;
}

plot::RectanglePicture Panel(const Options& o, const Row& row, const Row& entries, const std::string& sep) {
    plot::RectanglePicture p;
    p.exponent = entries.exponent;
    p.a = entries.a;
    p.b = entries.b;
    // A failed row's panel uses 1 step and carries the row's error as its failure.
    p.steps = row.error.empty() ? row.n : 1;
    p.title = StepsOf(row);
    p.failure = row.error;
    for (Rule rule : ChosenRules(o)) p.rules.push_back(Drawn(o, row, rule, sep));
    if (o.exact && row.error.empty()) p.caption = "integrale esatto = " + ExactText(row.integral, o.digits, sep);
    return p;
}

// The sample of one rule in one row, or the failure that keeps it off.
plot::ErrorSample Sample(const Row& row, const RuleRow& r, std::string& failure, const std::string& sep) {
    plot::ErrorSample s;
    s.steps = row.n;
    const exact::ErrorSplit& split = r.split;
    // Checks method, rounding and total in that order. The first one that is not finite makes the
    // sample unknown, and its text, followed by any reason from the exact computation, becomes the
    // failure.
    for (const exact::Outcome* part : {&split.method, &split.rounding, &split.total}) {
        if (part->status == exact::Status::Finite) continue;
        s.known = false;
        failure = ExactText(*part, Digits::Window, sep);
        if (!r.exact.reason.empty()) failure += " (" + r.exact.reason + ")";
        return s;
    }
    s.method = split.method.value;
    s.rounding = split.rounding.value;
    s.total = split.total.value;
    return s;
}

plot::ErrorPicture Errors(const Options& o, const std::vector<Row>& rows, const std::string& sep) {
    plot::ErrorPicture p;
    for (const Row& row : rows)
        if (!row.error.empty()) p.failures.push_back(StepsOf(row) + ": " + row.error);
    for (Rule rule : ChosenRules(o)) {
        plot::RuleErrors errors{rule, std::string(RuleName(rule)), {}};
        for (const Row& row : rows) {
            if (!row.error.empty()) continue;
            const RuleRow* r = row.Find(rule);
            // A rule row without a value gives its error, a missing rule row gives "non
            // calcolata", and a computed one gives no failure.
            std::string failure = r && !r->value ? r->error : r ? "" : "non calcolata";
            // Sample may still set a failure; the unknown sample stays in the list and the failure
            // is listed as well.
            if (failure.empty()) errors.samples.push_back(Sample(row, *r, failure, sep));
            if (!failure.empty()) p.failures.push_back(StepsOf(row) + ", " + errors.label + ": " + failure);
        }
        p.rules.push_back(errors);
    }
    return p;
}

// A rule that does not apply (Cavalieri–Simpson on an odd n) is named in
// the legend; any other failure is the arithmetic's (an overflow, the pole),
// and a picture of the rest would show heights that were never computed.
std::string ArithmeticFailure(const Options& o, const Row& row) {
    for (Rule rule : ChosenRules(o)) {
        const RuleRow* r = row.Find(rule);
        // Skips rules missing from the row, rules with a value, and Simpson on an odd n, which the
        // legend names.
        if (!r || r->value || (rule == Rule::Simpson && row.n % 2 != 0)) continue;
        return "nessuna immagine: " + r->error;
    }
    return {};
}

}  // namespace

PictureRequest PictureOf(const Options& o, const std::vector<Row>& rows, const std::string& separator) {
    PictureRequest request;
    plot::Picture& picture = request.picture;
    picture.separator = separator;
    picture.width = o.pictureWidth;
    picture.height = o.pictureHeight;
    const Row* entries = FirstComputed(rows);
    if (!entries) {
        // A single failed row has its error printed with the request, so no text is added here;
        // with several rows the message says that none was computed.
        request.failure = rows.size() == 1 ? "" : "nessuna immagine: nessuna riga è stata calcolata";
        request.nothing = true;
        return request;
    }
    // The entries row exists here, but RowError may still report something for these options, and
    // that is reported with the request too.
    if (rows.size() == 1 && !rows.front().RowError(o).empty()) {
        request.nothing = true;  // reported with the request
        return request;
    }
    if (rows.size() == 1) request.failure = ArithmeticFailure(o, rows.front());
    if (!request.failure.empty()) {
        request.nothing = true;
        return request;
    }
    // Several rows with --exact give the convergence plot; every other case gives the panels
    // below.
    if (rows.size() > 1 && o.exact) {
        picture.kind = plot::PictureKind::Errors;
        picture.heading = "Errori in funzione di n (assi logaritmici):  " + Entries(*entries, separator);
        picture.errorPicture = Errors(o, rows, separator);
        return request;
    }
    picture.kind = rows.size() == 1 ? plot::PictureKind::Rectangles : plot::PictureKind::SmallMultiples;
    picture.heading = Entries(*entries, separator) + (rows.size() == 1 ? ";  n = " + rows.front().steps : "");
    // Every row gets a panel, failed rows included, and all panels show the first computed row's
    // entries.
    for (const Row& row : rows) picture.panels.push_back(Panel(o, row, *entries, separator));
    return request;
}

}  // namespace qx::calc
