/*
 * Reads the four entry texts into a NumericState, in the order exponent, a, b, n, and then
 * computes the inscribed and circumscribed sums. Below kStepsForWorkers steps the sums run on the
 * calling thread; otherwise they run on a SumsEngine, which a LongRequestWaiter may watch and
 * cancel through RunningRequest. Each value is stored as soon as it is read or summed. The results
 * come back formatted with the entries' own separator.
 */
#include "request/compute_request.h"

#include "core/fpu.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"
#include "numtext/display.h"
#include "numtext/integer_entry.h"
#include "numtext/real_entry.h"
#include "request/texts.h"

namespace qx {
namespace {

std::int32_t ReadStepCount(const std::string& text) {
    const std::int32_t steps = numtext::TextToInteger(text);
    // Zero gets through here; only a negative count is refused.
    if (steps < 0) throw Exception(std::string(texts::kNegativeSteps));
    return steps;
}

// Both sums, stored into the state as computing them one after the other
// would: Integral1 as soon as the inscribed sum succeeded.
void RunSums(NumericState& state, LongRequestWaiter* waiter) {
    if (state.Steps < kStepsForWorkers) {
        // If the inscribed sum raises, neither result field changes; if the circumscribed one
        // raises, Integral1 already holds its new value.
        state.Integral1 = InscribedSum(state);
        state.Integral2 = CircumscribedSum(state);
        return;
    }
    SumsEngine engine(state);
    if (waiter) {
        RunningRequest request(engine);
        waiter->Wait(request);
    } else {
        engine.Wait();
    }
    // Whether a waiter watched or the engine was simply waited for, the results are copied into
    // the state only after the waiting ends.
    engine.StoreInto(state);
}

}  // namespace

// Built over the RulesEngine that the SumsEngine exposes through Rules(), so every method below
// forwards to that engine.
RunningRequest::RunningRequest(SumsEngine& engine) : engine_(engine.Rules()) {}

double RunningRequest::Progress() const {
    return engine_.Progress();
}

void RunningRequest::Cancel() {
    engine_.Cancel();
}

bool RunningRequest::WaitFor(std::chrono::milliseconds timeout) {
    return engine_.WaitFor(timeout);
}

void RunningRequest::Wait() {
    engine_.Wait();
}

bool RunningRequest::Finished() const {
    return engine_.Finished();
}

void ReadEntries(NumericState& state, const EntryTexts& entries) {
    state.Exponent = numtext::TextToInteger(entries.exponent);
    state.A = numtext::TextToReal(entries.a, entries.separator);
    state.B = numtext::TextToReal(entries.b, entries.separator);
    state.Steps = ReadStepCount(entries.n);
}

ResultTexts ComputeRequest(NumericState& state, const EntryTexts& entries, LongRequestWaiter* waiter) {
    const fpu::Scope environment;
    ReadEntries(state, entries);

    RunSums(state, waiter);
    return {numtext::FormatGeneral(state.Integral1, entries.separator),
            numtext::FormatGeneral(state.Integral2, entries.separator)};
}

}  // namespace qx
