/*
 * Builds the EConvertError raised for an entry text that is not a number. The text goes between
 * two apostrophes, followed by a fixed phrase. When the whole message would exceed
 * kMaxMessageLength characters, a fixed length message takes its place.
 */
#include "numtext/convert_error.h"

#include <string>

#include "numtext/utf8.h"

namespace qx::numtext {
namespace {

EConvertError Quoted(std::string_view text, std::string_view rest) {
    // Two apostrophes around the text, then the rest.
    if (CharacterCount(text) + 2 + rest.size() > kMaxMessageLength) {
        // The limit counts characters of the text, not bytes. The integer phrase is 29 characters,
        // so a text of 4065 characters makes exactly 4096 and is still quoted, while 4066 gets
        // this message.
        return EConvertError("Format result longer than " + std::to_string(kMaxMessageLength) + " characters");
    }
    std::string message;
    message.reserve(text.size() + 2 + rest.size());
    message += '\'';
    message += text;
    message += '\'';
    message += rest;
    return EConvertError(std::move(message));
}

}  // namespace

EConvertError InvalidInteger(std::string_view text) {
    return Quoted(text, " is not a valid integer value");
}

EConvertError InvalidFloat(std::string_view text) {
    return Quoted(text, " is not a valid floating point value");
}

}  // namespace qx::numtext
