// The one painting routine for every format: the same QPainter calls go to
// the SVG generator, the PNG image and the PDF writer.
#pragma once

#include <QPainter>

#include "core/rule.h"
#include "plot/frame.h"
#include "plot/picture_data.h"

namespace qx::plot {

inline const QColor kBackground{Qt::white};
inline const QColor kCurveColour{Qt::black};

// Each rule's own colour (outline, line, marker) and its fill, the same
// colour mostly transparent, so that overlapping shapes all stay visible.
// Dashed outlines go to the rules whose shapes can coincide with an
// earlier rule's (lower and upper with the end sums on a monotone curve,
// Cavalieri–Simpson with the trapezoids on a line): the earlier outline
// shows through the dashes.
QColor RuleColour(Rule rule);
QColor RuleFill(Rule rule);
Qt::PenStyle RuleOutline(Rule rule);

// Where the data of a one-panel rectangle picture lands (for the tests).
Frame RectangleFrame(const Picture& picture);
// The plot areas of every panel, in order.
std::vector<Frame> PanelFrames(const Picture& picture);

void PaintRectanglePanels(QPainter& painter, const Picture& picture);
void PaintErrors(QPainter& painter, const Picture& picture);

// Any picture on a page of picture.width × picture.height.
void Paint(QPainter& painter, const Picture& picture);

}  // namespace qx::plot
