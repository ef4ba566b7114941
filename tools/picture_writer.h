// The picture option: the rows made into a picture, which the painting
// module (loaded only for it) paints and the tool writes.
#pragma once

#include <string>
#include <vector>

#include "core/numeric_state.h"
#include "tools/options.h"
#include "tools/picture_file.h"
#include "tools/report.h"

namespace qx::calc {

// Why this tool can make no picture at all, in its words.
inline std::string NoPictures(const std::string& why) {
    return "immagini non disponibili: " + why;
}

class PictureWriter {
public:
    // Loads the painting module and settles the file, before any computing:
    // returns why no picture can be made there, empty when one can.
    std::string Prepare(const std::string& path);

    // With one row the rectangles, with several the errors against n.
    // Returns the error message, empty on success; the file is replaced
    // whole or not at all.  Throws Interrupted.
    std::string Write(const Options& options, const NumericState& entries, const std::vector<Row>& rows,
                      const std::string& separator);

private:
    std::string Paint(const void* picture, const std::string& path, std::string& bytes) const;

    void* entry_ = nullptr;  // the module's entry point
    PictureFile file_;
};

}  // namespace qx::calc
