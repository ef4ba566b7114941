#include "tools/escape.h"

#include <cstdio>

namespace qx::calc {
namespace {

std::string Hex(const char* form, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

// The escape of a control (for a C1 control, its two bytes `byte` and
// `next`), or nothing for a byte that is not one.
std::string EscapeOf(unsigned char byte, unsigned char next) {
    if (byte == '\t') return "\\t";
    if (byte == '\n') return "\\n";
    if (byte == '\r') return "\\r";
    if (byte < 0x20 || byte == 0x7f) return Hex("\\x%02X", byte);
    if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) return Hex("\\u%04X", next);
    return {};
}

}  // namespace

std::string EscapeControls(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const bool kept = keep.find(static_cast<char>(byte)) != std::string_view::npos;
        const std::string escape = kept ? std::string() : EscapeOf(byte, next);
        if (escape.empty()) {
            out += static_cast<char>(byte);
            continue;
        }
        out += escape;
        if (byte >= 0x80) ++i;  // a C1 control's second byte is in its escape
    }
    return out;
}

}  // namespace qx::calc
