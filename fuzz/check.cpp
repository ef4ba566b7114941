/*
 * Reports a model mismatch on stderr and then aborts. Also renders values for those reports: text
 * is cut to 200 bytes, with quotes, backslashes and bytes outside printable ASCII shown as \xHH
 * escapes. Extended values are shown as their bit pattern plus 21 significant digits.
 */
#include "fuzz/check.h"

#include <cstdio>
#include <cstdlib>

#include "tests/model/exact_model.h"

namespace qx::fuzz {

void Fail(std::string_view what, std::string_view got, std::string_view expected) {
    std::fprintf(stderr, "\n== Quadrivex model mismatch: %.*s\n   got:      %.*s\n   expected: %.*s\n",
                 static_cast<int>(what.size()), what.data(), static_cast<int>(got.size()), got.data(),
                 static_cast<int>(expected.size()), expected.data());
    std::abort();
}

std::string Shown(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    // A longer text is marked with its full size after the closing quote, so a 250-byte text shows
    // its first 200 bytes, then "… (250 bytes)".
    out += text.size() > 200 ? "\"… (" + std::to_string(text.size()) + " bytes)" : "\"";
    return out;
}

std::string Shown(long double value) {
    char display[48];
    std::snprintf(display, sizeof display, " (%.21Lg)", value);
    return model::BitPattern(value) + display;
}

}  // namespace qx::fuzz
