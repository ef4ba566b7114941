// One press of "Calcola" without the window: four entry texts and the
// decimal separator in, the two result texts out, or an error.  The entries are read in the order
// exponent, a, b, n, then the inscribed and the circumscribed sum run; each
// value is stored as soon as it is had, so a failure leaves the fields
// before it updated and the rest as they were.  Result texts come only when
// both sums succeed.
#pragma once

#include <chrono>
#include <string>

#include "core/numeric_state.h"

namespace qx {

class RulesEngine;
class SumsEngine;

// A long request while it runs, as whoever waits for it sees it: how far it
// is, a way to stop it, and a wait that can time out.
class RunningRequest {
public:
    explicit RunningRequest(RulesEngine& engine) : engine_(engine) {}
    explicit RunningRequest(SumsEngine& engine);

    // Share of the work done, 0 to 1.
    double Progress() const;
    // Asks the request to stop soon; it then ends with EAbort.
    void Cancel();
    // True once the request is finished (done, failed or cancelled), false if
    // `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Wait();
    bool Finished() const;

private:
    RulesEngine& engine_;
};

// How a caller spends the time of a long request: showing progress, and
// cancelling it if the user asks.  It returns once the request is finished.
class LongRequestWaiter {
public:
    virtual ~LongRequestWaiter() = default;
    virtual void Wait(RunningRequest& request) = 0;
};

// Requests with fewer steps run on the calling thread, on the reference
// path: below this, starting the workers costs more than it saves, and the
// request is over before anyone would want to see its progress.
inline constexpr std::int32_t kStepsForWorkers = 200'000;

// The four texts as typed, and the decimal separator they are read with and
// the results shown with: the caller's own, carried by the request, so that
// no shared setting can change it between one request and the next.
struct EntryTexts {
    std::string exponent;
    std::string a;
    std::string b;
    std::string n;
    std::string separator = ".";
};

struct ResultTexts {
    std::string inscribed;
    std::string circumscribed;
};

// Reads the four entries into the state in the window's order (exponent,
// a, b, n), each stored as soon as it is had, a and b with the entries'
// separator.  Raises EConvertError, or Exception for a negative n.
void ReadEntries(NumericState& state, const EntryTexts& entries);

// The result texts show the entries' separator.  Raises EConvertError,
// EZeroDivide, EInvalidOp, EOverflow or Exception, and EAbort when the waiter
// cancelled the request.  Without a waiter a long request simply blocks
// until done.
ResultTexts ComputeRequest(NumericState& state, const EntryTexts& entries, LongRequestWaiter* waiter = nullptr);

}  // namespace qx
