// The loadable module quadrivex-calc opens for a picture: its one entry
// point, with C linkage so that dlsym finds it by name.  No exception
// crosses it: a failure (memory running out included) becomes the message.
#include <algorithm>
#include <exception>
#include <new>

#include "errors/errors.h"
#include "plot/picture_data.h"

namespace {

std::string Paint(const qx::plot::Picture& picture, const char* format, std::string& bytes) {
    try {
        return qx::plot::PaintPicture(picture, format, bytes);
    } catch (const std::bad_alloc&) {
        return qx::kOutOfMemory;
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

extern "C" int qx_plot_paint_picture(const qx::plot::Picture* picture, const char* format, std::string* bytes,
                                     char* message, std::size_t size) {
    const std::string error = Paint(*picture, format, *bytes);
    if (size > 0) {
        const std::size_t n = std::min(error.size(), size - 1);
        error.copy(message, n);
        message[n] = '\0';
    }
    return error.empty() ? 0 : 1;
}
