#include "numtext/utf8.h"

namespace qx::numtext {

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const unsigned char byte : text) {
        // Continuation bytes (10xxxxxx) belong to the character before.
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace qx::numtext
