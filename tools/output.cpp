/*
 * Writes results to standard output and reports failures on standard error; WriteOut calls
 * Complain whenever fwrite or fflush fails.
 */
#include "tools/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/escape.h"

namespace qx::calc {

bool WriteOut(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return true;
    // Saved first, because building and escaping the message may change errno.
    const int error = errno;
    Complain(std::string("scrittura su standard output non riuscita: ") + std::strerror(error));
    return false;
}

void Complain(std::string_view message) {
    const std::string shown = EscapeControls(message);
    std::fprintf(stderr, "quadrivex-calc: %s\n", shown.c_str());
}

}  // namespace qx::calc
