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

class SumsJob;

// How a caller spends the time of a long request: showing progress, and
// cancelling the job if the user asks.  It returns once the job is finished
// (done, failed or cancelled).
class LongRequestWaiter {
public:
    virtual ~LongRequestWaiter() = default;
    virtual void Wait(SumsJob& job) = 0;
};

// Requests with fewer steps run on the calling thread: below this, starting
// two workers costs more than it saves.
inline constexpr std::int32_t kStepsForWorkers = 200'000;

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

// Raises EConvertError, EZeroDivide, EInvalidOp, EOverflow or Exception, and
// EAbort when the waiter cancelled the job.  Without a waiter a long request
// simply blocks until done.
ResultTexts ComputeRequest(NumericState& state, const EntryTexts& entries,
                           LongRequestWaiter* waiter = nullptr);

}  // namespace qx
