#include "tools/rule_names.h"

#include <algorithm>

namespace qx::calc {
namespace {

// For x > 0, x^k rises with x when k > 0.  For x < 0, x^k = (−1)^k·|x|^k and
// |x|^k falls as x rises towards 0 when k > 0, rises when k < 0: so x^k rises
// there for odd k > 0 and even k < 0.
bool RisesOnPositives(std::int32_t k) {
    return k > 0;
}

bool RisesOnNegatives(std::int32_t k) {
    const bool odd = k % 2 != 0;
    return k > 0 ? odd : !odd;
}

// Monotone over the closed interval [low, high], which holds no pole: +1
// rising, −1 falling, 0 neither.
int MonotoneOver(std::int32_t k, Extended low, Extended high) {
    if (k == 0 || low == high) return 0;
    if (low >= 0) return RisesOnPositives(k) ? 1 : -1;
    if (high <= 0) return RisesOnNegatives(k) ? 1 : -1;
    return k > 0 && k % 2 != 0 ? 1 : 0;  // across 0 only an odd positive power keeps its course
}

}  // namespace

bool HoldsThePole(std::int32_t k, Extended a, Extended b) {
    return k < 0 && std::min(a, b) <= 0 && std::max(a, b) >= 0;
}

Course CourseOf(std::int32_t k, Extended a, Extended b) {
    if (HoldsThePole(k, a, b)) return Course::Neither;
    const int over = MonotoneOver(k, std::min(a, b), std::max(a, b));
    if (over == 0) return Course::Neither;
    return (over > 0) == (a < b) ? Course::Rising : Course::Falling;
}

std::string RuleLabel(Rule rule, std::int32_t k, Extended a, Extended b) {
    const char* const inscribed = " (rettangoli inscritti)";
    const char* const circumscribed = " (rettangoli circoscritti)";
    const Course course = CourseOf(k, a, b);
    const char* const leftClaim = course == Course::Rising ? inscribed : course == Course::Falling ? circumscribed : "";
    const char* const rightClaim = course == Course::Rising    ? circumscribed
                                   : course == Course::Falling ? inscribed
                                                               : "";
    switch (rule) {
    case Rule::Left:
        return std::string("estremi sinistri") + leftClaim;
    case Rule::Right:
        return std::string("estremi destri") + rightClaim;
    case Rule::Lower:
        return std::string("somma inferiore") + inscribed;
    case Rule::Upper:
        return std::string("somma superiore") + circumscribed;
    case Rule::Midpoint:
        return "punti medi";
    case Rule::Trapezoid:
        return "trapezi";
    case Rule::Simpson:
        break;
    }
    return "parabole (Cavalieri\u2013Simpson)";
}

}  // namespace qx::calc
