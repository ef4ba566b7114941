// The plotting frame shared by both pictures: data ranges in Extended (the
// values may lie far beyond double's range, so they are mapped to the page
// before they become qreal), axes with ticks and numbers.
#pragma once

#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

#include "core/extended.h"

namespace qx::plot {

// The page all pictures are drawn on, in pixels of 96 per inch.
inline constexpr int kPageWidth = 960;
inline constexpr int kPageHeight = 600;

struct Range {
    Extended low = 0;
    Extended high = 1;
};

// A range with a little room on both sides; a single value gets a range
// around it.
Range Padded(Extended low, Extended high);

class Frame {
public:
    Frame(QRectF area, Range x, Range y) : area_(area), x_(x), y_(y) {}

    QRectF Area() const { return area_; }
    Range X() const { return x_; }
    Range Y() const { return y_; }

    // Page coordinates, clamped far outside the page so they stay finite.
    qreal MapX(Extended x) const;
    qreal MapY(Extended y) const;
    // The data abscissa at a page x.
    Extended UnmapX(qreal px) const;

private:
    QRectF area_;
    Range x_;
    Range y_;
};

// "Nice" tick values (1, 2 or 5 times a power of ten apart) inside a range.
std::vector<Extended> Ticks(Range range);

// Labels for a tick: the number, or for log axes 10 to that power.
using TickLabel = std::string (*)(Extended tick, const std::string& separator);
std::string PlainLabel(Extended tick, const std::string& separator);
std::string PowerOfTenLabel(Extended tick, const std::string& separator);

// The frame's box, ticks with numbers on both axes, and the zero lines
// where they fall inside.
void PaintAxes(QPainter& painter, const Frame& frame, const std::vector<Extended>& xTicks,
               const std::vector<Extended>& yTicks, TickLabel label, const std::string& separator);

// Lines of text from the top left; a line may have a colour swatch before it.
struct LegendLine {
    std::string text;
    QColor swatch;  // invalid: none
    QColor swatchBorder = QColor();
    Qt::PenStyle line = Qt::NoPen;  // a line sample instead of a swatch
};
void PaintLegend(QPainter& painter, QPointF topLeft, const std::vector<LegendLine>& lines);

QFont PictureFont(int pixelSize);

}  // namespace qx::plot
