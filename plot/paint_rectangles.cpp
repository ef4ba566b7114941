#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/sums.h"
#include "plot/paint.h"

namespace qx::plot {
namespace {

const QRectF kPlotArea(90, 150, kPageWidth - 90 - 30, kPageHeight - 150 - 40);
constexpr qreal kNarrowest = 4;  // page units: narrower rectangles get no outline

// One step of both sums: the left-end rectangle [insFrom, insTo] × height
// insHeight and the right-end one, each on its own chain of abscissae.
struct Bar {
    Extended insFrom, insTo, insHeight;
    Extended circFrom, circTo, circHeight;
};

// x^k as the sums compute it; NaN at the pole, where no rectangle stands.
Extended Height(Extended x, std::int32_t k) {
    if (k < 0 && x == 0) return std::numeric_limits<Extended>::quiet_NaN();
    return Power(x, k);
}

Extended StepOf(const RectanglePicture& p) {
    return (p.b - p.a) / static_cast<Extended>(p.steps);
}

bool OneBarPerRectangle(const RectanglePicture& p) {
    return p.steps <= static_cast<std::int32_t>(kPlotArea.width());
}

// Each rectangle on the abscissae the sums reached by repeated addition.
std::vector<Bar> RectangleBars(const RectanglePicture& p) {
    const Extended h = StepOf(p);
    std::vector<Bar> bars(static_cast<std::size_t>(p.steps));
    Extended left = p.a - h + h;  // the inscribed sum's first sample
    Extended right = p.a;
    for (Bar& bar : bars) {
        bar.insFrom = left;
        bar.insTo = left = left + h;
        bar.insHeight = Height(bar.insFrom, p.exponent);
        bar.circFrom = right;
        bar.circTo = right = right + h;
        bar.circHeight = Height(bar.circTo, p.exponent);
    }
    return bars;
}

// More rectangles than page columns: per column what a person sees, the two
// step outlines half a step before and after (the abscissae's rounding
// drift, at most n·2^-64 of the width, is far below a column).
std::vector<Bar> ColumnBars(const RectanglePicture& p, const Frame& frame) {
    const Extended h = StepOf(p);
    const Extended low = std::min(p.a, p.b), high = std::max(p.a, p.b);
    std::vector<Bar> bars;
    for (qreal px = std::floor(frame.MapX(low)); px < frame.MapX(high); ++px) {
        const Extended from = std::max(frame.UnmapX(px), low);
        const Extended to = std::min(frame.UnmapX(px + 1), high);
        const Extended middle = from / 2 + to / 2;
        bars.push_back({from, to, Height(middle - h / 2, p.exponent), from, to, Height(middle + h / 2, p.exponent)});
    }
    return bars;
}

Range HeightRange(const std::vector<Bar>& bars) {
    Extended low = 0, high = 0;
    for (const Bar& bar : bars) {
        for (const Extended v : {bar.insHeight, bar.circHeight}) {
            if (!std::isfinite(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return Padded(low, high);
}

QRectF PageRect(const Frame& f, Extended from, Extended to, Extended height) {
    return QRectF(QPointF(f.MapX(from), f.MapY(height)), QPointF(f.MapX(to), f.MapY(0))).normalized();
}

void PaintBars(QPainter& painter, const Frame& frame, const std::vector<Bar>& bars, bool outlines) {
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : bars) {
        const QRectF ins = PageRect(frame, bar.insFrom, bar.insTo, bar.insHeight);
        const QRectF circ = PageRect(frame, bar.circFrom, bar.circTo, bar.circHeight);
        if (!circ.isEmpty()) painter.fillRect(circ, kCircumscribedFill);
        if (!ins.isEmpty()) painter.fillRect(ins, kInscribedFill);
        const QRectF both = ins.intersected(circ);
        if (!both.isEmpty()) painter.fillRect(both, kCommonFill);
    }
    if (outlines) {
        painter.setBrush(Qt::NoBrush);
        for (const Bar& bar : bars) {
            painter.setPen(QPen(kInscribedOutline, 1.5));
            painter.drawRect(PageRect(frame, bar.insFrom, bar.insTo, bar.insHeight));
            painter.setPen(QPen(kCircumscribedOutline, 1.5, Qt::DashLine));
            painter.drawRect(PageRect(frame, bar.circFrom, bar.circTo, bar.circHeight));
        }
    }
    painter.restore();
}

// The curve at every page column, broken where it is not finite (the pole).
void PaintCurve(QPainter& painter, const Frame& frame, const RectanglePicture& p) {
    painter.save();
    painter.setClipRect(frame.Area());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    QPolygonF piece;
    const QRectF area = frame.Area();
    for (qreal px = area.left(); px <= area.right(); px += 1) {
        const Extended y = Height(frame.UnmapX(px), p.exponent);
        if (std::isfinite(y)) piece << QPointF(px, frame.MapY(y));
        if ((!std::isfinite(y) || px + 1 > area.right()) && piece.size() > 1) painter.drawPolyline(piece);
        if (!std::isfinite(y)) piece.clear();
    }
    painter.restore();
}

std::vector<Bar> BarsOf(const RectanglePicture& p, const Frame& xFrame) {
    return OneBarPerRectangle(p) ? RectangleBars(p) : ColumnBars(p, xFrame);
}

}  // namespace

Frame RectangleFrame(const RectanglePicture& picture) {
    const Range x = Padded(picture.a, picture.b);
    const Frame xOnly(kPlotArea, x, Range{});
    return Frame(kPlotArea, x, HeightRange(BarsOf(picture, xOnly)));
}

void PaintRectangles(QPainter& painter, const RectanglePicture& picture, const std::string& separator) {
    const Frame frame = RectangleFrame(picture);
    const std::vector<Bar> bars = BarsOf(picture, frame);
    const bool outlines = OneBarPerRectangle(picture) &&
                          std::fabs(frame.MapX(picture.b) - frame.MapX(picture.a)) / picture.steps >= kNarrowest;
    painter.save();
    painter.setClipRect(frame.Area());
    PaintBars(painter, frame, bars, outlines);
    painter.restore();
    PaintCurve(painter, frame, picture);
    PaintAxes(painter, frame, Ticks(frame.X()), Ticks(frame.Y()), PlainLabel, separator);

    std::vector<LegendLine> legend{
        {picture.title, QColor()},
        {picture.inscribed, kInscribedFill, kInscribedOutline},
        {picture.circumscribed, kCircumscribedFill, kCircumscribedOutline},
        {picture.common, kCommonFill},
    };
    if (!picture.exact.empty()) legend.push_back({picture.exact, QColor()});
    PaintLegend(painter, QPointF(kPlotArea.left(), 12), legend);
}

}  // namespace qx::plot
