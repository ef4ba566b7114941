// A build without Qt's graphics (QUADRIVEX_PICTURES off): the picture
// option is there but says it cannot be served.
#include "tools/picture.h"

namespace qx::calc {

std::string WritePictureOf(const Options&, const NumericState&, const std::vector<Row>&, const std::string&) {
    return "immagini non disponibili: questo quadrivex-calc è stato compilato senza (QUADRIVEX_PICTURES)";
}

}  // namespace qx::calc
