// Real entry with '.', ',' or the multi-byte separator U+066B (chosen by
// the first byte): accept, reject and the 80 bits of the value against the
// step-by-step model, the refusal message, and the caller's floating-point
// control word left as it was.
#include <cstdint>
#include <string>

#include "core/fpu.h"
#include "errors/errors.h"
#include "fuzz/check.h"
#include "numtext/real_entry.h"
#include "tests/model/exact_model.h"

namespace {
std::string ShownReal(const std::optional<long double>& v) {
    return v ? qx::fuzz::Shown(*v) : "invalid";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    if (size == 0) return 0;
    static const char* const kSeparators[] = {".", ",", "\u066B"};
    const std::string separator = kSeparators[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const fpu::Scope environment;
    const std::uint16_t word = fpu::ControlWord();
    const auto got = numtext::ParseReal(text, separator);
    const auto expected = model::Real(text, separator);
    const std::string what = "ParseReal " + fuzz::Shown(text) + " with " + fuzz::Shown(separator);
    fuzz::Check(got.has_value() == expected.has_value() && (!got || model::SameBits(*got, *expected)), what,
                ShownReal(got), ShownReal(expected));
    fuzz::Check(fpu::ControlWord() == word, what + ": control word", std::to_string(fpu::ControlWord()),
                std::to_string(word));

    try {
        const long double value = numtext::TextToReal(text, separator);
        fuzz::Check(got && model::SameBits(value, *got), "TextToReal " + fuzz::Shown(text), fuzz::Shown(value),
                    ShownReal(got));
    } catch (const EConvertError& error) {
        const std::string message = model::RefusalMessage(text, " is not a valid floating point value");
        fuzz::Check(!got && error.Message() == message, "real refusal " + fuzz::Shown(text),
                    fuzz::Shown(error.Message()), fuzz::Shown(message));
    }
    return 0;
}
