// The two pictures quadrivex-calc draws, as plain data: the texts come
// ready-made (Italian, with the locale's separator), the numbers as the
// request left them.  No Qt here, so that the tool can fill them in without
// loading Qt's graphics at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"

namespace qx::plot {

// The curve x^k over [a, b] with the n left-end and the n right-end
// rectangles, as the sums sampled them.
struct RectanglePicture {
    std::int32_t exponent = 0;
    Extended a = 0;
    Extended b = 0;
    std::int32_t steps = 1;  // at least 1: the request failed otherwise
    std::string title;       // "k = 2, a = 0, b = 1, n = 4"
    std::string inscribed;   // the legend lines, with the sums
    std::string circumscribed;
    std::string common;
    std::string exact;  // empty: not asked for
};

// |sum − exact| of both sums against n, on log–log axes.
struct ErrorPoint {
    std::int32_t steps = 1;
    Extended error1 = 0;  // absolute values; 0 is not drawn
    Extended error2 = 0;
};

struct ErrorPicture {
    std::vector<ErrorPoint> points;
    std::string title;
    std::string error1;  // legend lines
    std::string error2;
    std::string slope;
};

struct Picture {
    bool rectangles = true;  // otherwise the errors
    RectanglePicture rectanglePicture;
    ErrorPicture errorPicture;
    std::string separator;  // for the numbers on the axes
};

// Paints the picture in `format` ("svg", "png" or "pdf") into `bytes`, in
// memory: the file is the caller's, who alone knows whether every byte
// reached the disk.  Returns the error message, empty on success.
std::string PaintPicture(const Picture& picture, const std::string& format, std::string& bytes);

// The loadable module's entry point, for dlopen: the same as PaintPicture,
// the message copied into `message` (size bytes, always terminated).
extern "C" int qx_plot_paint_picture(const Picture* picture, const char* format, std::string* bytes, char* message,
                                     std::size_t size);
inline constexpr const char* kEntryPointName = "qx_plot_paint_picture";
using EntryPoint = int (*)(const Picture*, const char*, std::string*, char*, std::size_t);

}  // namespace qx::plot
