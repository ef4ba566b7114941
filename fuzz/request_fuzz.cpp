// The compute request on four texts (the input split at the first three
// newlines: exponent, a, b, n; separator '.'), n capped so that one input
// runs in well under a millisecond.  The outcome is predicted from the
// models: the first refused entry with its message, the rule for n < 0, an
// arithmetic fault of the same class, or the two result texts as the model
// displays the sums; fields are stored in order up to a failure.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>

#include "core/fpu.h"
#include "core/sums.h"
#include "errors/errors.h"
#include "fuzz/check.h"
#include "request/compute_request.h"
#include "tests/model/exact_model.h"

namespace {

constexpr std::int32_t kMaxSteps = 2000;

using qx::EntryTexts;
using qx::NumericState;

EntryTexts Split(std::string_view input) {
    std::string fields[4];
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = input.find('\n');
        fields[i] = std::string(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    fields[3] = std::string(input);
    return {fields[0], fields[1], fields[2], fields[3], "."};
}

struct Outcome {
    std::string error;  // class name and message, empty on success
    qx::ResultTexts results;
};

std::string Describe(const qx::Exception& e) {
    return std::string(typeid(e).name()) + ": " + e.Message();
}

// What the request must do, from the models and the sums alone.
std::optional<Outcome> Predict(const EntryTexts& in, NumericState& state) {
    const auto refused = [](const std::string& text, const char* rest) {
        return Outcome{Describe(qx::EConvertError(qx::model::RefusalMessage(text, rest))), {}};
    };
    const auto k = qx::model::Integer(in.exponent);
    if (!k) return refused(in.exponent, " is not a valid integer value");
    state.Exponent = *k;
    const auto a = qx::model::Real(in.a, ".");
    if (!a) return refused(in.a, " is not a valid floating point value");
    state.A = *a;
    const auto b = qx::model::Real(in.b, ".");
    if (!b) return refused(in.b, " is not a valid floating point value");
    state.B = *b;
    const auto n = qx::model::Integer(in.n);
    if (!n) return refused(in.n, " is not a valid integer value");
    if (*n < 0) return Outcome{Describe(qx::Exception("Il numero dei passi n deve essere positivo")), {}};
    if (*n > kMaxSteps) return std::nullopt;
    state.Steps = *n;
    const qx::fpu::Scope environment;
    try {
        state.Integral1 = qx::InscribedSum(state);
        state.Integral2 = qx::CircumscribedSum(state);
    } catch (const qx::EMathError& e) {
        return Outcome{Describe(e), {}};
    }
    return Outcome{{}, {qx::model::Display(state.Integral1, "."), qx::model::Display(state.Integral2, ".")}};
}

bool SameState(const NumericState& x, const NumericState& y) {
    return x.Exponent == y.Exponent && x.Steps == y.Steps && qx::model::SameBits(x.A, y.A) &&
           qx::model::SameBits(x.B, y.B) && qx::model::SameBits(x.Integral1, y.Integral1) &&
           qx::model::SameBits(x.Integral2, y.Integral2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    const EntryTexts in = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    NumericState expectedState;
    const auto expected = Predict(in, expectedState);
    if (!expected) return 0;

    const std::uint16_t word = fpu::ControlWord();
    NumericState state;
    Outcome got;
    try {
        got.results = ComputeRequest(state, in);
    } catch (const Exception& e) {
        got.error = Describe(e);
    }
    const std::string what = "request " + fuzz::Shown(in.exponent) + " " + fuzz::Shown(in.a) + " " + fuzz::Shown(in.b) +
                             " " + fuzz::Shown(in.n);
    fuzz::Check(got.error == expected->error, what + ": error", got.error, expected->error);
    fuzz::Check(got.results.inscribed == expected->results.inscribed &&
                    got.results.circumscribed == expected->results.circumscribed,
                what + ": results", got.results.inscribed + " | " + got.results.circumscribed,
                expected->results.inscribed + " | " + expected->results.circumscribed);
    fuzz::Check(SameState(state, expectedState), what + ": stored fields", "differ", "as predicted");
    fuzz::Check(fpu::ControlWord() == word, what + ": control word", std::to_string(fpu::ControlWord()),
                std::to_string(word));
    return 0;
}
