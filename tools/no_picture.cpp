// A build without Qt's graphics (QUADRIVEX_PICTURES off): the picture
// option is there but says, before any computing, that it cannot be served.
#include "tools/picture.h"

namespace qx::calc {

bool PicturesAvailable() {
    return false;
}

std::string WritePictureOf(const Options&, const NumericState&, const std::vector<Row>&, const std::string&) {
    return {};
}

}  // namespace qx::calc
