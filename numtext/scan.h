// A left-to-right reader over entry text, shared by the two entry parsers.
#pragma once

#include <cstddef>
#include <string_view>

namespace qx::numtext {

inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// 0–15, or −1 for a character that is not a hexadecimal digit.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    // The next character, or NUL at the end (NUL in the text is never valid
    // where these parsers look for something).
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    char Take() { return text_[pos_++]; }
    void Skip() { ++pos_; }
    bool TakeIf(char c) {
        if (Peek() != c || AtEnd()) return false;
        ++pos_;
        return true;
    }
    bool TakeIf(std::string_view s) {
        if (text_.substr(pos_, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }
    // Only the space character: a tab or other blank is not skipped.
    void SkipSpaces() {
        while (!AtEnd() && text_[pos_] == ' ') ++pos_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace qx::numtext
