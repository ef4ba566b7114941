#include "tools/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace qx::calc {

bool WriteOut(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (written && std::fflush(stdout) == 0) return true;
    const int error = errno;
    Complain(std::string("scrittura su standard output non riuscita: ") + std::strerror(error));
    return false;
}

void Complain(std::string_view message) {
    std::fprintf(stderr, "quadrivex-calc: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace qx::calc
