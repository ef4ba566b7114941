#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "plot/paint.h"
#include "plot/rule_shapes.h"

namespace qx::plot {
namespace {

// Per rule, in the order of kAllRules: outline colour and style.
struct RuleLook {
    QColor colour;
    Qt::PenStyle outline;
};
const RuleLook kLooks[] = {
    {QColor(0x1f, 0x5f, 0xbf), Qt::SolidLine},  // sinistra: blue
    {QColor(0xd0, 0x5a, 0x00), Qt::SolidLine},  // destra: orange
    {QColor(0x1b, 0x8a, 0x3a), Qt::DashLine},   // inferiore: green
    {QColor(0xb0, 0x1c, 0x6e), Qt::DashLine},   // superiore: magenta
    {QColor(0x6a, 0x3d, 0x9a), Qt::SolidLine},  // medio: purple
    {QColor(0x00, 0x86, 0x8a), Qt::SolidLine},  // trapezi: teal
    {QColor(0x8c, 0x51, 0x0a), Qt::DashLine},   // parabole: brown
};
// Of 255: the fills add up where shapes overlap, so the more rules the
// lighter each.
int FillAlpha(std::size_t rules) {
    return 12 + static_cast<int>(70 / std::max<std::size_t>(rules, 1));
}

const RuleLook& LookOf(Rule rule) {
    return kLooks[static_cast<std::size_t>(rule)];
}

std::string Minus(std::int32_t k) {
    return k < 0 ? "\u2212" + std::to_string(-static_cast<std::int64_t>(k)) : std::to_string(k);
}

// The curve's name, in the legend and on the y axis.
std::string CurveName(std::int32_t k) {
    return "y = x^" + Minus(k);
}

std::vector<LegendEntry> LegendOf(const Picture& picture) {
    const RectanglePicture& first = picture.panels.front();
    std::vector<LegendEntry> entries{
        {CurveName(first.exponent), QColor(), kCurveColour, Qt::SolidLine, Marker::None, false}};
    const bool one = picture.kind == PictureKind::Rectangles;
    for (const DrawnRule& r : first.rules) {
        LegendEntry e{one ? r.label : r.name, RuleFill(r.rule), RuleColour(r.rule), RuleOutline(r.rule)};
        if (one && !r.drawn) e.outline = e.fill = QColor();
        entries.push_back(e);
    }
    return entries;
}

// Captions under the legend (one panel) or failures under the grid.
std::vector<std::string> NotesOf(const Picture& picture) {
    std::vector<std::string> notes;
    if (picture.kind == PictureKind::Rectangles) {
        if (!picture.panels.front().caption.empty()) notes.push_back(picture.panels.front().caption);
        return notes;
    }
    for (const RectanglePicture& panel : picture.panels) {
        if (!panel.failure.empty()) {
            notes.push_back(panel.title + ": " + panel.failure);
            continue;
        }
        for (const DrawnRule& r : panel.rules)
            if (!r.drawn) notes.push_back(panel.title + ", " + r.label);
    }
    return notes;
}

struct Layout {
    qreal legendTop, notesTop, plotTop, plotBottom, plotLeft, plotRight;
    int columns = 1, rows = 1;
    qreal titleHeight = 0;  // a panel's own heading, small multiples only
};

Layout LayOut(const Picture& picture, const Scale& s) {
    Layout l;
    const qreal margin = 12 * s.unit, width = picture.width - 2 * margin;
    l.legendTop = margin + 1.5 * s.largeText;
    l.notesTop = l.legendTop + LegendHeight(LegendOf(picture), width, s) + 4 * s.unit;
    const auto notes = NotesOf(picture);
    const qreal notesHeight = static_cast<qreal>(notes.size()) * 1.4 * s.smallText;
    const bool single = picture.kind == PictureKind::Rectangles;
    l.plotTop = l.notesTop + (single ? notesHeight : 0) + 1.6 * s.normalText;
    l.plotBottom =
        picture.height - margin - 5 * s.unit - 1.3 * s.smallText - 1.5 * s.normalText - (single ? 0 : notesHeight);
    l.plotLeft = margin + EstimatedWidth("\u22120,000", s.smallText) + 8 * s.unit;
    l.plotRight = picture.width - margin - EstimatedWidth("0,00", s.smallText);
    if (!single) {
        const int count = static_cast<int>(picture.panels.size());
        const qreal aspect = (l.plotRight - l.plotLeft) / std::max<qreal>(l.plotBottom - l.plotTop, 1);
        l.columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(count * aspect / 1.4))), 1, count);
        l.rows = (count + l.columns - 1) / l.columns;
        l.titleHeight = 1.4 * s.normalText;
    }
    return l;
}

Range HeightRange(const Picture& picture) {
    Extended low = 0, high = 0;
    for (const RectanglePicture& panel : picture.panels) {
        for (const DrawnRule& r : panel.rules) {
            if (!r.drawn) continue;
            for (const Shape& shape : RuleShapes(panel, r.rule, 2 * picture.width))
                for (const DataPoint& p : shape.top)
                    if (std::isfinite(p.y)) low = std::min(low, p.y), high = std::max(high, p.y);
        }
    }
    return Padded(low, high);
}

Range XRange(const Picture& picture) {
    Range x{picture.panels.front().a, picture.panels.front().a};
    for (const RectanglePicture& panel : picture.panels)
        x = Union(x, Range{std::min(panel.a, panel.b), std::max(panel.a, panel.b)});
    return Padded(x.low, x.high);
}

QPolygonF Outline(const Frame& f, const Shape& shape, bool closed) {
    QPolygonF line;
    if (closed) line << QPointF(f.MapX(shape.top.front().x), f.MapY(0));
    for (const DataPoint& p : shape.top) line << QPointF(f.MapX(p.x), f.MapY(p.y));
    if (closed) line << QPointF(f.MapX(shape.top.back().x), f.MapY(0));
    return line;
}

int ColumnsOf(const Frame& f, const RectanglePicture& p) {
    return static_cast<int>(std::ceil(std::fabs(f.MapX(p.b) - f.MapX(p.a))));
}

// All the rule's shapes as one outline, from the axis at its first end along
// every top to the axis at its last end.
Shape Joined(const std::vector<Shape>& shapes) {
    Shape joined;
    for (const Shape& shape : shapes) joined.top.insert(joined.top.end(), shape.top.begin(), shape.top.end());
    return joined;
}

// Each rule's fill as one polygon: its shapes stand side by side on the
// axis, so their union is the joined outline.  One polygon costs one pass
// of the rasterizer instead of one per step, and leaves no seam where two
// neighbours' smoothed edges would meet.
void PaintFills(QPainter& painter, const Frame& frame, const RectanglePicture& panel,
                const std::vector<std::vector<Shape>>& shapesOf) {
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < panel.rules.size(); ++i) {
        const DrawnRule& r = panel.rules[i];
        const std::vector<Shape>& shapes = shapesOf[i];
        if (!r.drawn || shapes.empty()) continue;
        QColor fill = RuleColour(r.rule);
        fill.setAlpha(FillAlpha(panel.rules.size()));
        painter.setBrush(fill);
        const QPolygonF clipped = ClipPolygon(Outline(frame, Joined(shapes), true), frame.Area());
        if (clipped.size() > 2) painter.drawPolygon(clipped);
    }
}

// Steps narrower than this (page units on a page 600 high) are outlined as
// one staircase per rule, without the sides down to the axis that would
// hide everything else.
constexpr qreal kNarrowStep = 12;

// The outlines: each step's sides and top, or the staircase, as polylines
// cut to the plot area.
void PaintOutlines(QPainter& painter, const Frame& frame, const RectanglePicture& panel,
                   const std::vector<std::vector<Shape>>& shapesOf, const Scale& s) {
    painter.setBrush(Qt::NoBrush);
    const qreal step = std::fabs(frame.MapX(panel.b) - frame.MapX(panel.a)) / panel.steps;
    for (std::size_t i = 0; i < panel.rules.size(); ++i) {
        const DrawnRule& r = panel.rules[i];
        if (!r.drawn) continue;
        QPen pen(RuleColour(r.rule), std::clamp<qreal>(step / 4, 2 * s.unit, 3 * s.unit), RuleOutline(r.rule));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const std::vector<Shape>& all = shapesOf[i];
        const bool staircase = step < kNarrowStep * s.unit && !all.empty();
        const std::vector<Shape> joined = staircase ? std::vector<Shape>{Joined(all)} : std::vector<Shape>{};
        for (const Shape& shape : staircase ? joined : all)
            for (const QPolygonF& piece : ClipPolyline(Outline(frame, shape, true), frame.Area()))
                StrokePolyline(painter, piece);
    }
}

// Whether the curve is undefined somewhere between two abscissae: the pole.
bool PoleBetween(Extended x0, Extended x1, std::int32_t k) {
    return k < 0 && ((x0 <= 0 && x1 >= 0) || (x0 >= 0 && x1 <= 0));
}

void PaintCurve(QPainter& painter, const Frame& frame, std::int32_t k, const Scale& s) {
    painter.setPen(QPen(kCurveColour, 2 * s.unit));
    painter.setBrush(Qt::NoBrush);
    const QRectF area = frame.Area();
    QPolygonF piece;
    const auto flush = [&] {
        for (const QPolygonF& part : ClipPolyline(piece, area)) StrokePolyline(painter, part);
        piece.clear();
    };
    Extended previous = frame.UnmapX(area.left());
    for (qreal px = area.left(); px <= area.right() + 0.5; px += 1) {
        const Extended x = frame.UnmapX(std::min(px, area.right()));
        const Extended y = Height(x, k);
        if (!std::isfinite(y) || (!piece.isEmpty() && PoleBetween(previous, x, k))) flush();
        if (std::isfinite(y)) piece << QPointF(std::min(px, area.right()), frame.MapY(y));
        previous = x;
    }
    flush();
}

void PaintPanel(QPainter& painter, const Frame& frame, const RectanglePicture& panel, const Scale& s) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each rule's shapes once, for its fill and its outline alike.
    std::vector<std::vector<Shape>> shapesOf;
    for (const DrawnRule& r : panel.rules)
        shapesOf.push_back(r.drawn ? RuleShapes(panel, r.rule, ColumnsOf(frame, panel)) : std::vector<Shape>{});
    // The fills' edges lie under the opaque outlines drawn over them, so
    // smoothing them buys nothing a reader sees (a few hundred pixels of a
    // page differ) and costs a third of a redraw of seven rules.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintFills(painter, frame, panel, shapesOf);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintCurve(painter, frame, panel.exponent, s);
    PaintOutlines(painter, frame, panel, shapesOf, s);
    painter.restore();
}

}  // namespace

QColor RuleColour(Rule rule) {
    return LookOf(rule).colour;
}

QColor RuleFill(Rule rule) {
    QColor fill = LookOf(rule).colour;
    fill.setAlpha(FillAlpha(2));
    return fill;
}

Qt::PenStyle RuleOutline(Rule rule) {
    return LookOf(rule).outline;
}

std::vector<Frame> PanelFrames(const Picture& picture) {
    const Scale s(picture.height);
    const Layout l = LayOut(picture, s);
    const Range x = XRange(picture), y = HeightRange(picture);
    const qreal gap = 14 * s.unit;
    const qreal cellWidth = (l.plotRight - l.plotLeft + gap) / l.columns;
    const qreal cellHeight = (l.plotBottom - l.plotTop + gap) / l.rows;
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < picture.panels.size(); ++i) {
        const int column = static_cast<int>(i) % l.columns, row = static_cast<int>(i) / l.columns;
        const QRectF area(l.plotLeft + column * cellWidth, l.plotTop + row * cellHeight + l.titleHeight,
                          cellWidth - gap, cellHeight - gap - l.titleHeight);
        frames.emplace_back(area, x, y);
    }
    return frames;
}

Frame RectangleFrame(const Picture& picture) {
    return PanelFrames(picture).front();
}

void PaintRectanglePanels(QPainter& painter, const Picture& picture) {
    const Scale s(picture.height);
    const Layout l = LayOut(picture, s);
    const qreal margin = 12 * s.unit;
    PaintTextLines(painter, QPointF(margin, margin), picture.width - 2 * margin, {picture.heading}, s.largeText);
    PaintLegend(painter, QPointF(margin, l.legendTop), picture.width - 2 * margin, LegendOf(picture), s);
    const std::vector<Frame> frames = PanelFrames(picture);
    const int count = static_cast<int>(frames.size());
    for (int i = 0; i < count; ++i) {
        const Frame& frame = frames[static_cast<std::size_t>(i)];
        PaintPanel(painter, frame, picture.panels[static_cast<std::size_t>(i)], s);
        const bool bottom = i + l.columns >= count, left = i % l.columns == 0;
        Axes axes;
        axes.xTicks = Ticks(frame.X(), count > 1 ? 4 : 6);
        axes.yTicks = Ticks(frame.Y(), count > 1 ? 4 : 6);
        axes.xNumbers = bottom;
        axes.yNumbers = left;
        if (i == 0) axes.yTitle = CurveName(picture.panels.front().exponent);
        if (bottom) axes.xTitle = "x";
        PaintAxes(painter, frame, axes, picture.separator, s);
        if (count > 1) {
            const QRectF area = frame.Area();
            const std::string& title = picture.panels[static_cast<std::size_t>(i)].title;
            PaintTextLines(
                painter,
                QPointF(area.center().x() - EstimatedWidth(title, s.normalText) / 2, area.top() - l.titleHeight),
                area.width(), {title}, s.normalText);
        }
    }
    const std::vector<std::string> notes = NotesOf(picture);
    const qreal notesTop =
        count > 1 ? picture.height - margin - static_cast<qreal>(notes.size()) * 1.4 * s.smallText : l.notesTop;
    PaintTextLines(painter, QPointF(margin, notesTop), picture.width - 2 * margin, notes, s.smallText);
}

}  // namespace qx::plot
