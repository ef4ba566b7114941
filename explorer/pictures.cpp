#include "explorer/pictures.h"

#include <cmath>

#include "numtext/display.h"
#include "numtext/separator.h"
#include "tools/number_text.h"
#include "tools/rule_names.h"

namespace qx::explorer {
namespace {

std::string EntriesText(const calc::Row& row, const std::string& sep) {
    return "k = " + std::to_string(row.exponent) + ";  a = " + numtext::FormatGeneral(row.a, sep) +
           ";  b = " + numtext::FormatGeneral(row.b, sep);
}

std::string LegendLine(const calc::RuleRow& rule, const calc::Row& row, calc::Digits digits, const std::string& sep) {
    return calc::RuleLabel(rule.rule, row.exponent, row.a, row.b) + " = " + calc::ValueText(*rule.value, digits, sep);
}

bool Plottable(const exact::Outcome& e) {
    return e.status == exact::Status::Finite;
}

Extended Magnitude(const exact::Outcome& e) {
    return Plottable(e) ? std::fabs(e.value) : 0;
}

}  // namespace

std::optional<plot::Picture> RectanglesOf(const calc::Row& row, calc::Digits digits) {
    const calc::RuleRow* left = row.Find(Rule::Left);
    const calc::RuleRow* right = row.Find(Rule::Right);
    if (!row.error.empty() || !left || !right || !left->value || !right->value) return std::nullopt;
    const std::string& sep = numtext::DecimalSeparator();
    plot::Picture picture;
    picture.separator = sep;
    plot::RectanglePicture& p = picture.rectanglePicture;
    p.exponent = row.exponent;
    p.a = row.a;
    p.b = row.b;
    p.steps = row.n;
    p.title = "y = x^k,  " + EntriesText(row, sep) + ";  n = " + std::to_string(row.n);
    p.inscribed = LegendLine(*left, row, digits, sep);
    p.circumscribed = LegendLine(*right, row, digits, sep);
    p.common = "parte comune ai rettangoli delle due somme";
    p.exact = "integrale esatto = " + calc::ExactText(row.integral, digits, sep);
    return picture;
}

std::optional<std::int32_t> CrossingOf(const std::vector<calc::Row>& rows, Rule rule) {
    bool methodAhead = false;
    for (const calc::Row& row : rows) {
        const calc::RuleRow* r = row.Find(rule);
        if (!r || !r->value || !Plottable(r->split.method) || !Plottable(r->split.rounding)) continue;
        const Extended method = Magnitude(r->split.method), rounding = Magnitude(r->split.rounding);
        if (method > rounding) methodAhead = true;
        else if (methodAhead && rounding > method) return row.n;
    }
    return std::nullopt;
}

plot::Picture ErrorsOf(const std::vector<calc::Row>& rows) {
    plot::Picture picture;
    picture.rectangles = false;
    picture.separator = numtext::DecimalSeparator();
    plot::ErrorPicture& p = picture.errorPicture;
    if (rows.empty()) return picture;
    const calc::Row& first = rows.front();
    for (const calc::Row& row : rows) {
        const calc::RuleRow* left = row.Find(Rule::Left);
        const calc::RuleRow* right = row.Find(Rule::Right);
        if (!row.error.empty() || !left || !right || !left->value || !right->value) continue;
        const plot::ErrorPoint point{row.n, Magnitude(left->split.total), Magnitude(right->split.total)};
        if (point.error1 != 0 || point.error2 != 0) p.points.push_back(point);
    }
    p.title = "Errori in funzione di n (assi logaritmici):  " + EntriesText(first, picture.separator);
    if (const auto n = CrossingOf(rows, Rule::Left))
        p.title += ";  da n = " + std::to_string(*n) + " l'arrotondamento supera il metodo";
    p.error1 = "|" + calc::RuleLabel(Rule::Left, first.exponent, first.a, first.b) + " - esatto|";
    p.error2 = "|" + calc::RuleLabel(Rule::Right, first.exponent, first.a, first.b) + " - esatto|";
    p.slope = "pendenza -1: errore proporzionale a 1/n";
    return picture;
}

}  // namespace qx::explorer
