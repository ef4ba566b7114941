#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "plot/paint.h"

namespace qx::plot {
namespace {

const QRectF kPlotArea(100, 120, kPageWidth - 100 - 30, kPageHeight - 120 - 40);
const QColor kError1Colour(0x1f, 0x5f, 0xbf);
const QColor kError2Colour(0xd0, 0x6a, 0x00);
const QColor kSlopeColour(0x55, 0x55, 0x55);

// log10 of a positive finite error, computed in Extended: errors may lie far
// below double's range.
struct LogPoint {
    Extended x, y;
};

std::vector<LogPoint> LogPoints(const std::vector<ErrorPoint>& points, Extended ErrorPoint::*error) {
    std::vector<LogPoint> out;
    for (const ErrorPoint& p : points) {
        const Extended e = p.*error;
        if (e > 0 && std::isfinite(e)) out.push_back({std::log10(static_cast<Extended>(p.steps)), std::log10(e)});
    }
    return out;
}

// Whole decades where the range holds some, else ordinary ticks.
std::vector<Extended> DecadeTicks(Range range) {
    const Extended first = std::ceil(range.low), last = std::floor(range.high);
    if (last < first) return Ticks(range);
    const Extended every = std::max<Extended>(1, std::ceil((last - first) / 8));
    std::vector<Extended> ticks;
    for (Extended t = first; t <= last; t += every) ticks.push_back(t);
    return ticks;
}

void PaintSeries(QPainter& painter, const Frame& frame, const std::vector<LogPoint>& points, const QColor& colour) {
    QPolygonF line;
    for (const LogPoint& p : points) line << QPointF(frame.MapX(p.x), frame.MapY(p.y));
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
    painter.setBrush(colour);
    for (const QPointF& at : line) painter.drawEllipse(at, 4, 4);
}

// A line of slope −1 through the first point, across the whole frame.
void PaintSlope(QPainter& painter, const Frame& frame, const LogPoint& through) {
    const Range x = frame.X();
    painter.setPen(QPen(kSlopeColour, 1.5, Qt::DashLine));
    painter.drawLine(QLineF(frame.MapX(x.low), frame.MapY(through.y - (x.low - through.x)), frame.MapX(x.high),
                            frame.MapY(through.y - (x.high - through.x))));
}

}  // namespace

void PaintErrors(QPainter& painter, const ErrorPicture& picture, const std::string& separator) {
    const std::vector<LogPoint> first = LogPoints(picture.points, &ErrorPoint::error1);
    const std::vector<LogPoint> second = LogPoints(picture.points, &ErrorPoint::error2);
    Extended xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (const auto* series : {&first, &second}) {
        for (const LogPoint& p : *series) {
            xLow = std::min(xLow, p.x), xHigh = std::max(xHigh, p.x);
            yLow = std::min(yLow, p.y), yHigh = std::max(yHigh, p.y);
        }
    }
    if (first.empty() && second.empty()) xLow = xHigh = yLow = yHigh = 0;
    const Frame frame(kPlotArea, Padded(xLow, xHigh), Padded(yLow, yHigh));

    painter.save();
    painter.setClipRect(frame.Area());
    painter.setRenderHint(QPainter::Antialiasing);
    if (!second.empty() || !first.empty()) PaintSlope(painter, frame, second.empty() ? first.front() : second.front());
    PaintSeries(painter, frame, first, kError1Colour);
    PaintSeries(painter, frame, second, kError2Colour);
    painter.restore();
    PaintAxes(painter, frame, DecadeTicks(frame.X()), DecadeTicks(frame.Y()), PowerOfTenLabel, separator);
    PaintLegend(painter, QPointF(kPlotArea.left(), 12),
                {{picture.title, QColor()},
                 {picture.error1, kError1Colour, kError1Colour},
                 {picture.error2, kError2Colour, kError2Colour},
                 {picture.slope, QColor(), kSlopeColour, Qt::DashLine}});
}

void Paint(QPainter& painter, const Picture& picture) {
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), kBackground);
    if (picture.rectangles) {
        PaintRectangles(painter, picture.rectanglePicture, picture.separator);
    } else {
        PaintErrors(painter, picture.errorPicture, picture.separator);
    }
}

}  // namespace qx::plot
