// What the tool calls each rule, and when the old names of the two sums are
// true.  The left-end sum takes on every step the height at the end nearer
// a; it is the lower sum (rectangles inscribed under the curve) exactly when
// that height is the minimum of x^k over every step, and the upper sum
// (circumscribed) exactly when it is the maximum; otherwise it is neither and
// its name says only where it samples.  The right-end sum the other way round.
#pragma once

#include <cstdint>
#include <string>

#include "core/extended.h"
#include "core/rule.h"

namespace qx::calc {

// How x^k runs along the steps, from a towards b (either order of a and b).
enum class Course {
    Rising,   // x^k(x) ≤ x^k(y) whenever x is nearer a than y
    Falling,  // the other way
    Neither,  // x^k turns inside the interval, has its pole there, or is constant
};

Course CourseOf(std::int32_t k, Extended a, Extended b);

// k < 0 and 0 in [a, b]: the integral diverges.
bool HoldsThePole(std::int32_t k, Extended a, Extended b);

// "estremi sinistri (rettangoli inscritti)", "punti medi", …
std::string RuleLabel(Rule rule, std::int32_t k, Extended a, Extended b);

}  // namespace qx::calc
