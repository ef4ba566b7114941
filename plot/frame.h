// The plotting frame shared by every picture: data ranges in Extended (the
// values may lie far beyond double's range, so they are mapped to the page
// before they become qreal), axes with titles, ticks and numbers, legends,
// and the geometric clipping that keeps every shape inside the plot area in
// every format (an SVG clip path alone would leave the geometry outside).
#pragma once

#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <string>
#include <vector>

#include "core/extended.h"

namespace qx::plot {

// Sizes on a page of the given height: every text at least 1/45 of it, so
// that a picture stays readable however large it is made.
struct Scale {
    explicit Scale(int pageHeight);
    qreal unit;      // 1 on a page 600 pixels high: pens, ticks, gaps
    int smallText;   // ticks, captions
    int normalText;  // legends, axis titles
    int largeText;   // the heading
};

struct Range {
    Extended low = 0;
    Extended high = 1;
};

// A range with a little room on both sides; a single value gets a range
// around it.
Range Padded(Extended low, Extended high);
// The smallest range holding both.
Range Union(Range one, Range other);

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
std::vector<Extended> Ticks(Range range, int wanted = 6);

// Labels for a tick: the number, or for log axes 10 to that power.
using TickLabel = std::string (*)(Extended tick, const std::string& separator);
std::string PlainLabel(Extended tick, const std::string& separator);
std::string PowerOfTenLabel(Extended tick, const std::string& separator);

struct Axes {
    std::vector<Extended> xTicks, yTicks;
    TickLabel label = PlainLabel;
    std::string xTitle, yTitle;  // empty: none
    bool xNumbers = true;        // numbers under the x ticks
    bool yNumbers = true;
    bool zeroLines = true;  // dashed lines at x = 0 and y = 0 where inside
    bool grid = false;      // light lines at every tick
};

void PaintAxes(QPainter& painter, const Frame& frame, const Axes& axes, const std::string& separator,
               const Scale& scale);

// One legend entry: a sample (a filled box with its outline, or a line with
// its style and a marker) and the text.
enum class Marker { None, Circle, Square, Triangle };
struct LegendEntry {
    std::string text;
    QColor fill;     // invalid: no box
    QColor outline;  // invalid: no sample at all
    Qt::PenStyle line = Qt::SolidLine;
    Marker marker = Marker::None;
    bool box = true;    // a box sample; otherwise a line sample
    qreal width = 2.5;  // of the line, on a page 600 high
};

// Entries in as many columns as fit into `width`, from `topLeft`; returns
// the height used.  The columns come from an estimate of the texts' widths
// (no font is needed for it), so that LegendHeight tells the same height
// before any painting.
qreal PaintLegend(QPainter& painter, QPointF topLeft, qreal width, const std::vector<LegendEntry>& entries,
                  const Scale& scale);
qreal LegendHeight(const std::vector<LegendEntry>& entries, qreal width, const Scale& scale);
// A text's width in the picture font, estimated without a font (DejaVu Sans
// is at most 0.64 of its size wide per character for these texts).
qreal EstimatedWidth(const std::string& text, int pixelSize);

// Lines of text from `topLeft`, each wrapped to `width`; returns the height.
qreal PaintTextLines(QPainter& painter, QPointF topLeft, qreal width, const std::vector<std::string>& lines,
                     int pixelSize, const QColor& colour = Qt::black);

// A polyline in the painter's pen.  On a raster device a long one goes in
// short overlapping pieces, the dashes carried on from piece to piece: Qt's
// rasterizer renders a long wide stroke's outline again and again as its
// memory runs short, which made a staircase of a thousand columns cost ten
// times what the same line costs in pieces.  Vector devices get it whole.
void StrokePolyline(QPainter& painter, const QPolygonF& line);

void PaintMarker(QPainter& painter, QPointF at, Marker marker, const QColor& colour, qreal size, bool filled);

QFont PictureFont(int pixelSize);

// The pieces of a polyline inside `area`, each cut where it leaves.
std::vector<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& area);
// A polygon cut to `area` (which is convex, so the result is one polygon).
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& area);

}  // namespace qx::plot
