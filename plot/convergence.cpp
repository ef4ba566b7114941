/*
 * Derives the numbers the convergence plot needs from error samples. OrderOf gives each rule's
 * convergence order. CrossingOf scans the samples in order for where the rounding error overtakes
 * the method error on log–log axes. RoundedPowerText prints an n found that way with two
 * significant digits, using FormatGeneral.
 */
#include "plot/convergence.h"

#include <cmath>

#include "numtext/display.h"

namespace qx::plot {
namespace {

// Log10 of zero or of a non-finite error is unusable, so such rows are skipped rather than
// interpolated through.
bool Usable(const ErrorSample& s) {
    return s.known && s.method != 0 && s.rounding != 0 && std::isfinite(s.method) && std::isfinite(s.rounding);
}

// log |rounding| − log |method|: negative while the method's part is larger.
Extended Lead(const ErrorSample& s) {
    return std::log10(std::fabs(s.rounding)) - std::log10(std::fabs(s.method));
}

}  // namespace

// The end, lower and upper rules share order 1 through the fall-through, as does any value outside
// the listed ones.
int OrderOf(Rule rule) {
    switch (rule) {
    case Rule::Midpoint:
    case Rule::Trapezoid:
        return 2;
    case Rule::Simpson:
        return 4;
    case Rule::Left:
    case Rule::Right:
    case Rule::Lower:
    case Rule::Upper:
        break;
    }
    return 1;
}

// previous only ever points at usable rows, so unusable rows between two usable ones are bridged.
std::optional<Crossing> CrossingOf(const std::vector<ErrorSample>& samples) {
    const ErrorSample* previous = nullptr;
    for (const ErrorSample& s : samples) {
        if (!Usable(s)) continue;
        const Extended logN = std::log10(static_cast<Extended>(s.steps));
        if (!previous && Lead(s) >= 0) return Crossing{logN, std::log10(std::fabs(s.method)), s.steps, s.steps, true};
        if (previous && Lead(*previous) < 0 && Lead(s) >= 0) {
            // t is where the lead reaches zero along the segment. For leads −1 and 1, t = 0.5
            // gives the midpoint in both log n and log error.
            const Extended t = Lead(*previous) / (Lead(*previous) - Lead(s));
            const Extended n0 = std::log10(static_cast<Extended>(previous->steps));
            const Extended m0 = std::log10(std::fabs(previous->method)), m1 = std::log10(std::fabs(s.method));
            return Crossing{n0 + t * (logN - n0), m0 + t * (m1 - m0), previous->steps, s.steps, false};
        }
        previous = &s;
    }
    return std::nullopt;
}

std::string RoundedPowerText(Extended logN, const std::string& separator) {
    long exponent = std::lround(std::floor(static_cast<double>(logN)));
    // For logN 6.34, the exponent is 6 and 10^0.34 ≈ 2.19 rounds to 2.2, giving "2,2·10^6".
    Extended mantissa = std::round(std::pow(10.0L, logN - exponent) * 10) / 10;
    // Rounding can reach 10: for logN 2.999, 9.977 becomes 10.0 and is shifted to 1.0 with
    // exponent 3.
    if (mantissa >= 10) mantissa /= 10, ++exponent;
    // Below 10^4 the value is written out whole: logN 2.653 gives 4.5, and 4.5·100 prints as
    // "450".
    if (exponent < 4) return numtext::FormatGeneral(std::round(mantissa * std::pow(10.0L, exponent)), separator);
    return numtext::FormatGeneral(mantissa, separator) + "\u00b710^" + std::to_string(exponent);
}

}  // namespace qx::plot
