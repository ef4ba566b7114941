// One press of "Calcola" without the window: four entry texts in, the two
// result texts out, or an error.  The entries are read in the order
// exponent, a, b, n, then the inscribed and the circumscribed sum run; each
// value is stored as soon as it is had, so a failure leaves the fields
// before it updated and the rest as they were.  Result texts come only when
// both sums succeed.
#pragma once

#include <string>

#include "core/numeric_state.h"

namespace qx {

struct EntryTexts {
    std::string exponent;
    std::string a;
    std::string b;
    std::string n;
};

struct ResultTexts {
    std::string inscribed;
    std::string circumscribed;
};

// Raises EConvertError, EZeroDivide, EInvalidOp, EOverflow or Exception.
ResultTexts ComputeRequest(NumericState& state, const EntryTexts& entries);

}  // namespace qx
