// The loadable module quadrivex-calc opens for a picture: its one entry
// point, with C linkage so that dlsym finds it by name.
#include <algorithm>

#include "plot/picture.h"

extern "C" int qx_plot_write_picture(const qx::plot::Picture* picture, const char* path, char* message,
                                     std::size_t size) {
    const std::string error = qx::plot::WritePicture(*picture, path);
    if (size > 0) {
        const std::size_t n = std::min(error.size(), size - 1);
        error.copy(message, n);
        message[n] = '\0';
    }
    return error.empty() ? 0 : 1;
}
