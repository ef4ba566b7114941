/*
 * Draws plot frames, axes, legends and text on a QPainter, and clips lines and polygons to a
 * rectangle. Scale derives line and text sizes from the page height. Range, Padded and Ticks
 * choose the data bounds and tick values, and a Frame maps data coordinates into its page area.
 * PaintAxes, PaintLegend and PaintTextLines save and restore the painter, so the caller's pen,
 * brush and font survive. The last two return the height they used, so callers can stack the next
 * block below.
 */
#include "plot/frame.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>

#include "numtext/display.h"

namespace qx::plot {
namespace {

constexpr qreal kFarOutside = 1e6;  // page units: far beyond the page, still finite

const QColor kAxisColour(0x33, 0x33, 0x33);
const QColor kZeroLineColour(0x88, 0x88, 0x88);
const QColor kGridColour(0xdd, 0xdd, 0xdd);

// NaN maps to 0, and infinities or huge mapped values to ±1e6, so a mapped point never gives Qt an
// infinite or NaN coordinate.
qreal Clamped(Extended v) {
    if (std::isnan(v)) return 0;
    return static_cast<qreal>(std::clamp<Extended>(v, -kFarOutside, kFarOutside));
}

// Sizes round up: a 600-pixel page gives 600/44 ≈ 13.6, so 14 pixels.
int AtLeast(int height, qreal share) {
    return static_cast<int>(std::ceil(height * share));
}

}  // namespace

// On a 600-pixel page the unit is 1 and the text sizes are 14, 16 and 19 pixels.
Scale::Scale(int pageHeight)
    : unit(pageHeight / 600.0),
      smallText(AtLeast(pageHeight, 1.0 / 44)),
      normalText(AtLeast(pageHeight, 1.0 / 38)),
      largeText(AtLeast(pageHeight, 1.0 / 32)) {}

// Accepts the bounds in either order. A single value is widened by half its magnitude each way, or
// by 1 around zero: 4 becomes [2, 6] and 0 becomes [−1, 1].
Range Padded(Extended low, Extended high) {
    if (low > high) std::swap(low, high);
    if (!(high > low)) {  // a single value
        const Extended half = low == 0 ? 1 : std::fabs(low) / 2;
        return {low - half, high + half};
    }
    // Halves first: the width itself may lie beyond the Extended range.
    const Extended room = (high / 2 - low / 2) / 20;
    // Each side gets a fortieth of the width: [0, 10] becomes [−0.25, 10.25].
    return {low - room, high + room};
}

Range Union(Range one, Range other) {
    return {std::min(one.low, other.low), std::max(one.high, other.high)};
}

// Halving keeps the width finite, as in Padded. With range [0, 10] and an area whose left is 100
// and width 400, x = 2.5 gives share 0.25 and lands at 200.
qreal Frame::MapX(Extended x) const {
    const Extended share = (x / 2 - x_.low / 2) / (x_.high / 2 - x_.low / 2);
    return Clamped(area_.left() + share * area_.width());
}

// Values grow upward, so the range's low maps to the area's bottom edge.
qreal Frame::MapY(Extended y) const {
    const Extended share = (y / 2 - y_.low / 2) / (y_.high / 2 - y_.low / 2);
    return Clamped(area_.bottom() - share * area_.height());
}

// The inverse of MapX, with no clamping: a pixel outside the area gives a value outside the range.
Extended Frame::UnmapX(qreal px) const {
    const Extended share = (px - area_.left()) / area_.width();
    return x_.low + share * (x_.high / 2 - x_.low / 2) * 2;
}

// The step is the smallest of 1, 2 or 5 times a power of ten, or the next power, that is at least
// width/wanted. For [0, 7] with 5 wanted, raw 1.4 gives step 2 and ticks 0, 2, 4, 6.
std::vector<Extended> Ticks(Range range, int wanted) {
    const Extended raw = (range.high / 2 - range.low / 2) * 2 / wanted;
    // Reversed, empty, NaN or infinite-width ranges get no ticks at all.
    if (!(raw > 0) || std::isinf(raw)) return {};
    const Extended magnitude = std::pow(10.0L, std::floor(std::log10(raw)));
    Extended step = magnitude;
    for (const int factor : {2, 5, 10}) {
        if (step >= raw) break;
        step = magnitude * factor;
    }
    std::vector<Extended> ticks;
    for (Extended i = std::ceil(range.low / step);
         i * step <= range.high && ticks.size() < 4 * static_cast<std::size_t>(wanted); ++i) {
        const Extended t = i * step;  // a multiple, not a running sum: round values stay round
        // ceil of a small negative ratio is −0, so the first tick is stored as plain 0.
        ticks.push_back(i == 0 ? 0 : t);
    }
    return ticks;
}

// A leading ASCII hyphen becomes the typographic minus sign U+2212.
std::string PlainLabel(Extended tick, const std::string& separator) {
    std::string text = numtext::FormatGeneral(tick, separator);
    if (text.rfind('-', 0) == 0) text.replace(0, 1, "\u2212");
    return text;
}

// The tick is a log10 value. Whole ticks 0 to 4 show the value itself (1 to 10000), other whole
// ticks show as 10^k, and −3 gives "10^−3". Fractional ticks show 10^tick in general format.
std::string PowerOfTenLabel(Extended tick, const std::string& separator) {
    if (tick == std::round(tick)) {
        const long power = std::lround(static_cast<double>(tick));
        if (power >= 0 && power <= 4) return numtext::FormatGeneral(std::pow(10.0L, tick), separator);
        return "10^" + (power < 0 ? "\u2212" + std::to_string(-power) : std::to_string(power));
    }
    return numtext::FormatGeneral(std::pow(10.0L, tick), separator);
}

// Sized in pixels rather than points, so text follows the page's pixel scale.
QFont PictureFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

namespace {

// Grid and zero lines are drawn before the frame and ticks, which then lie on top. A zero line
// appears only when zero is strictly inside the range.
void PaintGuides(QPainter& painter, const Frame& frame, const Axes& axes, const Scale& scale) {
    const QRectF area = frame.Area();
    if (axes.grid) {
        painter.setPen(QPen(kGridColour, scale.unit));
        for (const Extended t : axes.xTicks)
            painter.drawLine(QLineF(frame.MapX(t), area.top(), frame.MapX(t), area.bottom()));
        for (const Extended t : axes.yTicks)
            painter.drawLine(QLineF(area.left(), frame.MapY(t), area.right(), frame.MapY(t)));
    }
    if (!axes.zeroLines) return;
    painter.setPen(QPen(kZeroLineColour, scale.unit, Qt::DashLine));
    if (frame.Y().low < 0 && frame.Y().high > 0)
        painter.drawLine(QLineF(area.left(), frame.MapY(0), area.right(), frame.MapY(0)));
    if (frame.X().low < 0 && frame.X().high > 0)
        painter.drawLine(QLineF(frame.MapX(0), area.top(), frame.MapX(0), area.bottom()));
}

}  // namespace

// The y labels are right-aligned against the ticks, and widest tracks the broadest of them so the
// y title can start left of them all.
void PaintAxes(QPainter& painter, const Frame& frame, const Axes& axes, const std::string& separator,
               const Scale& scale) {
    const QRectF area = frame.Area();
    const qreal tick = 5 * scale.unit;
    painter.save();
    // With no brush, the frame rectangle does not cover the guides inside it.
    painter.setBrush(Qt::NoBrush);
    PaintGuides(painter, frame, axes, scale);
    painter.setFont(PictureFont(scale.smallText));
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(kAxisColour, scale.unit));
    painter.drawRect(area);
    for (const Extended t : axes.xTicks) {
        const qreal x = frame.MapX(t);
        painter.drawLine(QLineF(x, area.bottom(), x, area.bottom() + tick));
        if (!axes.xNumbers) continue;
        const QString text = QString::fromStdString(axes.label(t, separator));
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2, area.bottom() + tick + metrics.ascent()),
                         text);
    }
    qreal widest = 0;
    for (const Extended t : axes.yTicks) {
        const qreal y = frame.MapY(t);
        painter.drawLine(QLineF(area.left() - tick, y, area.left(), y));
        if (!axes.yNumbers) continue;
        const QString text = QString::fromStdString(axes.label(t, separator));
        widest = std::max(widest, metrics.horizontalAdvance(text));
        // Each label ends two units left of its tick, and half the cap height centres the digits
        // on the tick line.
        painter.drawText(
            QPointF(area.left() - tick - 2 * scale.unit - metrics.horizontalAdvance(text), y + metrics.capHeight() / 2),
            text);
    }
    painter.setFont(PictureFont(scale.normalText));
    const QFontMetricsF titles(painter.font());
    if (!axes.xTitle.empty()) {
        const QString text = QString::fromStdString(axes.xTitle);
        // The x title sits one small-font line below the ticks, with that room kept even when the
        // numbers are not drawn.
        painter.drawText(QPointF(area.center().x() - titles.horizontalAdvance(text) / 2,
                                 area.bottom() + tick + metrics.height() + titles.ascent()),
                         text);
    }
    if (!axes.yTitle.empty()) {  // above the axis, where it reads without turning the head
        // Held at least 2 pixels from the page's left edge when the y labels are wide.
        painter.drawText(QPointF(std::max<qreal>(2, area.left() - widest - tick), area.top() - titles.descent() - tick),
                         QString::fromStdString(axes.yTitle));
    }
    painter.restore();
}

namespace {

constexpr qsizetype kStrokePiece = 32;  // segments: the outline then fits Qt's first memory

// Without a paint engine the painter is treated as not raster.
bool OnRaster(const QPainter& painter) {
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
}

qreal LengthOf(const QPointF* points, qsizetype count) {
    qreal length = 0;
    for (qsizetype i = 0; i + 1 < count; ++i) length += QLineF(points[i], points[i + 1]).length();
    return length;
}

}  // namespace

// Each piece repeats the last segment of the one before, so that every
// vertex keeps its join; the repeated segment's own pixels are the same.
void StrokePolyline(QPainter& painter, const QPolygonF& line) {
    // Lines of up to 33 points, and any engine other than raster, are drawn in a single call.
    if (line.size() <= kStrokePiece + 1 || !OnRaster(painter)) return painter.drawPolyline(line);
    const QPen pen = painter.pen();
    // Zero-width pens are excluded here because the offset below divides by the width.
    const bool dashed = pen.style() != Qt::SolidLine && pen.widthF() > 0;
    QPen piecePen = pen;
    qreal along = 0;  // of the line up to the piece, in pen widths
    for (qsizetype from = 0; from + 1 < line.size(); from += kStrokePiece) {
        // Up to 34 points, that is the piece's 32 segments plus the first segment of the next
        // piece.
        const qsizetype count = std::min(kStrokePiece + 2, line.size() - from);
        if (dashed) {
            piecePen.setDashOffset(pen.dashOffset() + along);
            painter.setPen(piecePen);
            // Qt counts dash offsets in pen widths. Only the piece's own 32 segments are added, so
            // the pattern runs on without a jump: 100 pixels at width 2 add 50.
            along += LengthOf(line.constData() + from, std::min(kStrokePiece + 1, count)) / pen.widthF();
        }
        painter.drawPolyline(line.constData() + from, static_cast<int>(count));
    }
    // The per-piece dash offsets changed the pen, so the caller's pen is put back.
    painter.setPen(pen);
}

// The outline is at least 1.5 wide. Unfilled markers get a white brush so the line behind them
// does not show through. Marker::None still sets pen and brush but draws nothing.
void PaintMarker(QPainter& painter, QPointF at, Marker marker, const QColor& colour, qreal size, bool filled) {
    painter.setPen(QPen(colour, std::max<qreal>(1.5, size / 3)));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::white));
    switch (marker) {
    case Marker::None:
        return;
    case Marker::Circle:
        painter.drawEllipse(at, size, size);
        return;
    case Marker::Square:
        painter.drawRect(QRectF(at.x() - size, at.y() - size, 2 * size, 2 * size));
        return;
    case Marker::Triangle:
        painter.drawPolygon(QPolygonF{
            {at.x(), at.y() - 1.2 * size}, {at.x() + 1.1 * size, at.y() + size}, {at.x() - 1.1 * size, at.y() + size}});
        return;
    }
}

namespace {

// An invalid outline colour means the entry has no sample. Flat caps end the line exactly at the
// box edges.
void PaintSample(QPainter& painter, QRectF box, const LegendEntry& entry, const Scale& scale) {
    if (!entry.outline.isValid()) return;
    if (entry.box) {
        painter.setPen(QPen(entry.outline, 2.5 * scale.unit, entry.line));
        painter.setBrush(entry.fill.isValid() ? QBrush(entry.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(box.adjusted(2 * scale.unit, 2 * scale.unit, -2 * scale.unit, -2 * scale.unit));
        return;
    }
    QPen pen(entry.outline, entry.width * scale.unit, entry.line);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(box.left(), box.center().y(), box.right(), box.center().y()));
    PaintMarker(painter, box.center(), entry.marker, entry.outline, 4.5 * scale.unit, false);
}

}  // namespace

// Counts UTF-8 characters by skipping continuation bytes and allows 0.64 of the pixel size for
// each. "n = 10" at 16 pixels gives 61.44.
qreal EstimatedWidth(const std::string& text, int pixelSize) {
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; });
    return static_cast<qreal>(characters) * 0.64 * pixelSize;
}

namespace {

struct LegendLayout {
    int columns = 1, rows = 0;
    qreal columnWidth = 0, rowHeight = 0, sampleWidth = 0, gap = 0;
};

// Columns are as many as fit the width, at least 1 and at most one per entry. Rows are the ceiling
// of entries over columns, so 5 entries in 3 columns take 2 rows. No entries give 1 column and 0
// rows.
LegendLayout LayOut(const std::vector<LegendEntry>& entries, qreal width, const Scale& scale) {
    LegendLayout l;
    l.sampleWidth = 2.6 * scale.normalText;
    l.gap = 0.6 * scale.normalText;
    l.rowHeight = 1.45 * scale.normalText;
    for (const LegendEntry& e : entries)
        l.columnWidth = std::max(l.columnWidth, l.sampleWidth + 3 * l.gap + EstimatedWidth(e.text, scale.normalText));
    l.columns = std::clamp(static_cast<int>(width / std::max<qreal>(l.columnWidth, 1)), 1,
                           std::max<int>(1, static_cast<int>(entries.size())));
    l.rows = (static_cast<int>(entries.size()) + l.columns - 1) / l.columns;
    return l;
}

}  // namespace

// Uses the same layout as PaintLegend, so it matches the height that painting returns for the same
// arguments, and gives 0 for no entries.
qreal LegendHeight(const std::vector<LegendEntry>& entries, qreal width, const Scale& scale) {
    return LayOut(entries, width, scale).rows * LayOut(entries, width, scale).rowHeight;
}

qreal PaintLegend(QPainter& painter, QPointF topLeft, qreal width, const std::vector<LegendEntry>& entries,
                  const Scale& scale) {
    if (entries.empty()) return 0;
    const LegendLayout l = LayOut(entries, width, scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PictureFont(scale.normalText));
    const QFontMetricsF metrics(painter.font());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries fill the columns top to bottom: with 2 rows, entries 0 and 1 form the first
        // column. rows is at least 1 here because empty lists return early.
        const int column = static_cast<int>(i) / l.rows, row = static_cast<int>(i) % l.rows;
        const QPointF at(topLeft.x() + column * l.columnWidth, topLeft.y() + row * l.rowHeight);
        PaintSample(painter, QRectF(at.x(), at.y(), l.sampleWidth, metrics.height()), entries[i], scale);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(at.x() + l.sampleWidth + l.gap, at.y() + metrics.ascent()),
                         QString::fromStdString(entries[i].text));
    }
    painter.restore();
    return l.rows * l.rowHeight;
}

// Each line wraps within width in a box 100 lines tall, and y moves down by the wrapped height, so
// the return value is the total height used.
qreal PaintTextLines(QPainter& painter, QPointF topLeft, qreal width, const std::vector<std::string>& lines,
                     int pixelSize, const QColor& colour) {
    painter.save();
    painter.setFont(PictureFont(pixelSize));
    painter.setPen(colour);
    const QFontMetricsF metrics(painter.font());
    qreal y = topLeft.y();
    for (const std::string& line : lines) {
        const QRectF box(topLeft.x(), y, width, 100 * metrics.height());
        const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, QString::fromStdString(line));
        painter.drawText(box, Qt::TextWordWrap, QString::fromStdString(line));
        y += used.height();
    }
    painter.restore();
    return y - topLeft.y();
}

// Splits the line wherever it leaves the rectangle, and drops pieces of fewer than two points.
std::vector<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& area) {
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    const auto flush = [&] {
        if (piece.size() > 1) pieces.push_back(piece);
        piece.clear();
    };
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        // Liang–Barsky: the part of the segment inside the rectangle.
        const QPointF p = line[i], d = line[i + 1] - line[i];
        qreal t0 = 0, t1 = 1;
        const qreal q[4][2] = {{-d.x(), p.x() - area.left()},
                               {d.x(), area.right() - p.x()},
                               {-d.y(), p.y() - area.top()},
                               {d.y(), area.bottom() - p.y()}};
        bool inside = true;
        for (const auto& [den, num] : q) {
            // A segment parallel to this edge lies wholly outside when its start is beyond the
            // edge.
            if (den == 0) {
                if (num < 0) inside = false;
            } else if (const qreal t = num / den; den < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        if (!inside || t0 > t1) {
            flush();
            continue;
        }
        const QPointF from = p + t0 * d, to = p + t1 * d;
        // A segment that starts outside (t0 > 0) opens a new piece. Otherwise it continues the
        // open piece from the shared point.
        if (piece.isEmpty() || t0 > 0) {
            flush();
            piece << from;
        }
        piece << to;
        // The segment leaves the rectangle before its end, so the piece closes.
        if (t1 < 1) flush();
    }
    flush();
    return pieces;
}

// The previous point wraps from the last index, which treats the polygon as closed. A polygon
// wholly outside comes back empty.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& area) {
    // Sutherland–Hodgman against each edge of the rectangle in turn.
    QPolygonF out = polygon;
    const auto cut = [&](auto inside, auto crossing) {
        QPolygonF in = out;
        out.clear();
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
            if (inside(cur)) {
                if (!inside(prev)) out << crossing(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << crossing(prev, cur);
            }
        }
    };
    // The crossing is taken only when the two points lie on opposite sides of x, so b.x() − a.x()
    // is never zero; the same holds for atY.
    const auto atX = [](qreal x) {
        return
            [x](QPointF a, QPointF b) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
    };
    const auto atY = [](qreal y) {
        return
            [y](QPointF a, QPointF b) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
    };
    cut([&](QPointF p) { return p.x() >= area.left(); }, atX(area.left()));
    cut([&](QPointF p) { return p.x() <= area.right(); }, atX(area.right()));
    cut([&](QPointF p) { return p.y() >= area.top(); }, atY(area.top()));
    cut([&](QPointF p) { return p.y() <= area.bottom(); }, atY(area.bottom()));
    return out;
}

}  // namespace qx::plot
