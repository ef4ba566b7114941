// A build without Qt's graphics (QUADRIVEX_PICTURES off): the picture
// option is there but says, before any computing, that it cannot be served.
#include "tools/picture_writer.h"

namespace qx::calc {

std::string PictureWriter::Prepare(const std::string&) {
    return NoPictures("questo quadrivex-calc è stato compilato senza (QUADRIVEX_PICTURES=OFF)");
}

std::string PictureWriter::Write(const Options&, const NumericState&, const std::vector<Row>&, const std::string&) {
    return {};
}

}  // namespace qx::calc
