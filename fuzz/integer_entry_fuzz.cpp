// Integer entry: every accept, reject and value against the model, and the
// refusal message (quoted text, or the fixed one past 4096 characters).
#include <cstdint>
#include <string>

#include "errors/errors.h"
#include "fuzz/check.h"
#include "numtext/integer_entry.h"
#include "tests/model/exact_model.h"

namespace {
// Shows a refusal as "invalid" so that it is printed beside a value in the failure report.
std::string ShownInt(const std::optional<std::int32_t>& v) {
    return v ? std::to_string(*v) : "invalid";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto got = numtext::ParseInteger(text);
    const auto expected = model::Integer(text);
    // The parser and the exact model must agree on both acceptance and value.
    fuzz::Check(got == expected, "ParseInteger " + fuzz::Shown(text), ShownInt(got), ShownInt(expected));
    try {
        const std::int32_t value = numtext::TextToInteger(text);
        // A value returned for a text that ParseInteger refused also fails here, because got is
        // empty.
        fuzz::Check(got && value == *got, "TextToInteger " + fuzz::Shown(text), std::to_string(value), ShownInt(got));
    } catch (const EConvertError& error) {
        const std::string message = model::RefusalMessage(text, " is not a valid integer value");
        // A throw is correct only for a refused text, and only with the model's message, which is
        // the quoted text or the fixed one past the length limit.
        fuzz::Check(!got && error.Message() == message, "integer refusal " + fuzz::Shown(text),
                    fuzz::Shown(error.Message()), fuzz::Shown(message));
    }
    return 0;
}
