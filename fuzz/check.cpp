#include "fuzz/check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    out += text.size() > 200 ? "\"… (" + std::to_string(text.size()) + " bytes)" : "\"";
    return out;
}

std::string Shown(long double value) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, 10);
    char out[64];
    std::snprintf(out, sizeof out, "%02X%02X:%02X%02X%02X%02X%02X%02X%02X%02X (%.21Lg)", bytes[9], bytes[8], bytes[7],
                  bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0], value);
    return out;
}

}  // namespace qx::fuzz
