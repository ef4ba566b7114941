// The engine against the reference model on small requests cut into tiny
// blocks: the same two fields bit for bit and the same error, or the fuzzer
// stops with both outcomes printed.
//
// Links qx_core (core/*.cpp) and the header-only errors; needs threads.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/fpu.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "errors/errors.h"

namespace {

using qx::Extended;

struct Outcome {
    Extended integral1 = -123.5L;  // a value no sum produces
    Extended integral2 = -123.5L;
    std::string error;

    bool operator==(const Outcome& o) const {
        return std::memcmp(&integral1, &o.integral1, 10) == 0 && std::memcmp(&integral2, &o.integral2, 10) == 0 &&
               error == o.error;
    }
};

template <class Compute>
Outcome Run(qx::NumericState state, Compute compute) {
    Outcome outcome;
    state.Integral1 = outcome.integral1;
    state.Integral2 = outcome.integral2;
    try {
        const qx::fpu::Scope environment;
        compute(state);
    } catch (const qx::Exception& e) {
        outcome.error = e.Message();
    }
    outcome.integral1 = state.Integral1;
    outcome.integral2 = state.Integral2;
    return outcome;
}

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

void Print(const char* what, const Outcome& o) {
    std::fprintf(stderr, "%s: %La %La %s\n", what, o.integral1, o.integral2, o.error.c_str());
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

    const Outcome reference = Run(state, [](qx::NumericState& s) {
        s.Integral1 = qx::InscribedSum(s);
        s.Integral2 = qx::CircumscribedSum(s);
    });
    const Outcome engine = Run(state, [blockSteps](qx::NumericState& s) {
        qx::SumsEngine sums(s, blockSteps);
        sums.StoreInto(s);
    });
    if (!(engine == reference)) {
        std::fprintf(stderr, "k=%d a=%La b=%La n=%d blocks of %d\n", state.Exponent, state.A, state.B, state.Steps,
                     blockSteps);
        Print("reference", reference);
        Print("engine", engine);
        std::abort();
    }
    return 0;
}
