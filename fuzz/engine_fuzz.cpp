// The engine against the plain definitions on small requests cut into tiny
// blocks: the same two fields bit for bit and the same error, its class and
// message, and every rule's 80 bits or its own error, or the fuzzer stops
// with both outcomes printed.
//
// The comparison is tests/model/engine_differential.h, the unit tests' own;
// links it with qx_core (core/*.cpp); needs threads.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "core/numeric_state.h"
#include "fuzz/check.h"
#include "tests/model/engine_differential.h"

namespace {

using qx::Extended;

// Bounds as the entries give them: small decimals, values at the edges of
// the range, or any double.
Extended Bound(FuzzedDataProvider& data) {
    static const Extended special[] = {0,        -0.0L,     1,       -1,       2,       0.5L,     -0.7L, 0.1L,
                                       1e-4940L, -1e-4940L, 1e2466L, -1e2466L, 1e4932L, -1e4932L, 1e19L, 1 + 1e-12L};
    switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return special[data.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
    case 1:
        return static_cast<Extended>(data.ConsumeIntegralInRange<std::int32_t>(-100000, 100000)) / 1000;
    default:
        return data.ConsumeFloatingPoint<double>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    qx::NumericState state;
    state.Exponent =
        data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-40, 40) : data.ConsumeIntegral<std::int32_t>();
    state.A = Bound(data);
    state.B = Bound(data);
    state.Steps = data.ConsumeIntegralInRange<std::int32_t>(-2, 400);
    const auto blockSteps = data.ConsumeIntegralInRange<std::int32_t>(1, 40);
    const std::string mismatch = qx::differential::Mismatch(state, blockSteps);
    qx::fuzz::Check(mismatch.empty(), "the engine against the plain definitions", mismatch, "no difference");
    return 0;
}
