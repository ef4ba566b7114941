// The one painting routine for every format: the same QPainter calls go to
// the SVG generator, the PNG image and the PDF writer.
#pragma once

#include <QPainter>

#include "plot/frame.h"
#include "plot/picture.h"

namespace qx::plot {

// Fill colours of the rectangle picture: each sum's own part, and the part
// both sums' rectangles cover.
inline const QColor kInscribedFill{0x5b, 0x9b, 0xd5};
inline const QColor kCircumscribedFill{0xf4, 0xa4, 0x3c};
inline const QColor kCommonFill{0xb5, 0xa8, 0xde};
inline const QColor kBackground{Qt::white};
// Outlines, where the rectangles are wide enough to have them.
inline const QColor kInscribedOutline{0x1f, 0x4e, 0x8c};
inline const QColor kCircumscribedOutline{0xa8, 0x5a, 0x00};

// Where the rectangle picture's data lands on the page (for the tests too).
Frame RectangleFrame(const RectanglePicture& picture);

void PaintRectangles(QPainter& painter, const RectanglePicture& picture, const std::string& separator);
void PaintErrors(QPainter& painter, const ErrorPicture& picture, const std::string& separator);

// Either picture on a page of kPageWidth × kPageHeight.
void Paint(QPainter& painter, const Picture& picture);

}  // namespace qx::plot
