#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "plot/convergence.h"
#include "plot/paint.h"

namespace qx::plot {
namespace {

// The three parts of an error, told apart by line and marker; the colour
// is the rule's.
// The total is drawn first, widest, so that the part it coincides with
// stays visible over it.
struct Kind {
    Extended ErrorSample::*value;
    const char* name;
    Qt::PenStyle line;
    Marker marker;
    qreal width, markerSize;  // on a page 600 high
};
const Kind kKinds[] = {
    {&ErrorSample::total, "errore totale", Qt::SolidLine, Marker::Square, 4.5, 6.5},
    {&ErrorSample::method, "errore di metodo", Qt::DashLine, Marker::Circle, 2.5, 3.5},
    {&ErrorSample::rounding, "errore di arrotondamento", Qt::DotLine, Marker::Triangle, 2.5, 4},
};
const Kind& kMethod = kKinds[1];
const QColor kKindSample(0x44, 0x44, 0x44);

struct LogPoint {
    Extended x, y;
};

bool Plottable(const ErrorSample& s, const Kind& kind) {
    const Extended v = s.*kind.value;
    return s.known && v != 0 && std::isfinite(v);
}

LogPoint LogOf(const ErrorSample& s, const Kind& kind) {
    return {std::log10(static_cast<Extended>(s.steps)), std::log10(std::fabs(s.*kind.value))};
}

Frame ErrorFrame(const ErrorPicture& p, QRectF area) {
    Extended xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    for (const RuleErrors& r : p.rules) {
        for (const ErrorSample& s : r.samples) {
            if (!s.known) continue;
            const Extended x = std::log10(static_cast<Extended>(s.steps));
            xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
            for (const Kind& kind : kKinds) {
                if (!Plottable(s, kind)) continue;
                const Extended y = LogOf(s, kind).y;
                yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
            }
        }
    }
    if (xLow > xHigh) xLow = xHigh = 1;
    if (yLow > yHigh) yLow = yHigh = -1;
    return Frame(area, Padded(xLow, xHigh), Padded(yLow - 0.3L, yHigh));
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

void PaintSeries(QPainter& painter, const Frame& frame, const RuleErrors& rule, const Kind& kind, const Scale& s) {
    const QColor colour = RuleColour(rule.rule);
    QPolygonF line;
    std::vector<QPointF> markers, zeros;
    const auto flush = [&] {
        painter.setPen(QPen(colour, kind.width * s.unit, kind.line));
        for (const QPolygonF& piece : ClipPolyline(line, frame.Area())) StrokePolyline(painter, piece);
        line.clear();
    };
    for (const ErrorSample& sample : rule.samples) {
        if (sample.known && sample.*kind.value == 0) {  // no logarithm: on the bottom edge
            flush();
            zeros.emplace_back(frame.MapX(std::log10(static_cast<Extended>(sample.steps))), frame.Area().bottom());
            continue;
        }
        if (!Plottable(sample, kind)) {
            flush();
            continue;
        }
        const LogPoint p = LogOf(sample, kind);
        line << QPointF(frame.MapX(p.x), frame.MapY(p.y));
        markers.push_back(line.back());
    }
    flush();
    for (const QPointF& at : markers) PaintMarker(painter, at, kind.marker, colour, kind.markerSize * s.unit, false);
    for (const QPointF& at : zeros) PaintMarker(painter, at, kind.marker, colour, kind.markerSize * s.unit, true);
}

QColor SlopeColour(Rule rule) {
    QColor c = RuleColour(rule);
    c.setAlpha(110);
    return c;
}

std::string SlopeText(Rule rule) {
    return "pendenza \u2212" + std::to_string(OrderOf(rule));
}

// The reference slope through the rule's first method error, over one decade.
void PaintSlope(QPainter& painter, const Frame& frame, const RuleErrors& rule, const Scale& s) {
    const auto first = std::find_if(rule.samples.begin(), rule.samples.end(),
                                    [](const ErrorSample& e) { return Plottable(e, kMethod); });
    if (first == rule.samples.end()) return;
    const LogPoint from = LogOf(*first, kMethod);
    const LogPoint to{from.x + 1, from.y - OrderOf(rule.rule)};
    QPen pen(SlopeColour(rule.rule), 8 * s.unit);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const QPolygonF line{QPointF(frame.MapX(from.x), frame.MapY(from.y)), QPointF(frame.MapX(to.x), frame.MapY(to.y))};
    for (const QPolygonF& piece : ClipPolyline(line, frame.Area())) StrokePolyline(painter, piece);
    // The label under the slope's far end, clear of the data it starts on,
    // kept inside the plot area.
    painter.setFont(PictureFont(s.smallText));
    painter.setPen(RuleColour(rule.rule));
    const QString text = QString::fromStdString(SlopeText(rule.rule));
    const QRectF area = frame.Area();
    const QPointF end = line[1];
    const qreal width = EstimatedWidth(SlopeText(rule.rule), s.smallText);
    const qreal x = std::clamp(end.x() - width * 0.3, area.left() + 4 * s.unit, area.right() - width);
    const qreal y = std::clamp(end.y() + 2 * s.smallText, area.top() + s.smallText * 1.2, area.bottom() - 4 * s.unit);
    painter.drawText(QPointF(x, y), text);
}

void PaintCrossing(QPainter& painter, const Frame& frame, const RuleErrors& rule, const std::string& separator,
                   const Scale& s) {
    const auto crossing = CrossingOf(rule.samples);
    if (!crossing) return;
    const QPointF at(frame.MapX(crossing->logN), frame.MapY(crossing->logError));
    const QRectF area = frame.Area();
    painter.setPen(QPen(RuleColour(rule.rule), 1.5 * s.unit, Qt::DashDotLine));
    painter.drawLine(QLineF(at.x(), std::clamp(at.y(), area.top(), area.bottom()), at.x(), area.bottom()));
    painter.setPen(QPen(RuleColour(rule.rule), 3 * s.unit));
    painter.setBrush(Qt::NoBrush);
    if (area.contains(at)) painter.drawEllipse(at, 9 * s.unit, 9 * s.unit);
    const std::string label = "n \u2248 " + RoundedPowerText(crossing->logN, separator);
    painter.setFont(PictureFont(s.smallText));
    const qreal width = EstimatedWidth(label, s.smallText);
    painter.drawText(QPointF(std::clamp(at.x() + 12 * s.unit, area.left(), area.right() - width),
                             std::clamp(at.y() - 12 * s.unit, area.top() + s.smallText, area.bottom())),
                     QString::fromStdString(label));
}

std::vector<LegendEntry> LegendOf(const ErrorPicture& p) {
    std::vector<LegendEntry> entries;
    for (const RuleErrors& r : p.rules) entries.push_back({r.label, RuleFill(r.rule), RuleColour(r.rule)});
    for (const Kind& kind : kKinds)
        entries.push_back({kind.name, QColor(), kKindSample, kind.line, kind.marker, false});
    LegendEntry slope{"pendenza di riferimento", QColor(), QColor(0x99, 0x99, 0x99)};
    slope.box = false;
    slope.width = 8;
    entries.push_back(slope);
    return entries;
}

std::string ZeroNote(const RuleErrors& r, const Kind& kind, const std::string&) {
    std::string steps;
    for (const ErrorSample& s : r.samples) {
        if (!s.known || s.*kind.value != 0) continue;
        steps += (steps.empty() ? "" : ", ") + std::to_string(s.steps);
    }
    if (steps.empty()) return {};
    return r.label + ": " + kind.name + " nullo (segnato sul bordo inferiore) a n = " + steps;
}

std::vector<std::string> NotesOf(const ErrorPicture& p, const std::string& separator) {
    std::vector<std::string> notes;
    for (const RuleErrors& r : p.rules) {
        const auto c = CrossingOf(r.samples);
        if (c && c->atFirst) {
            notes.push_back(r.label + ": già a n = " + std::to_string(c->before) +
                            " l'errore di arrotondamento supera quello di metodo");
        } else if (c) {
            notes.push_back(r.label + ": l'errore di arrotondamento supera quello di metodo a n \u2248 " +
                            RoundedPowerText(c->logN, separator) + " (tra n = " + std::to_string(c->before) +
                            " e n = " + std::to_string(c->after) + "): da lì un passo più piccolo non aiuta più");
        }
        for (const Kind& kind : kKinds)
            if (std::string note = ZeroNote(r, kind, separator); !note.empty()) notes.push_back(note);
    }
    notes.insert(notes.end(), p.failures.begin(), p.failures.end());
    return notes;
}

qreal NotesHeight(const std::vector<std::string>& notes, qreal width, const Scale& s) {
    qreal lines = 0;
    for (const std::string& note : notes) lines += std::ceil(EstimatedWidth(note, s.smallText) / width * 1.08);
    return lines * 1.2 * s.smallText;
}

}  // namespace

void PaintErrors(QPainter& painter, const Picture& picture) {
    const ErrorPicture& p = picture.errorPicture;
    const Scale s(picture.height);
    const qreal margin = 12 * s.unit, width = picture.width - 2 * margin;
    PaintTextLines(painter, QPointF(margin, margin), width, {picture.heading}, s.largeText);
    const qreal legendTop = margin + 1.5 * s.largeText;
    const std::vector<LegendEntry> legend = LegendOf(p);
    const std::vector<std::string> notes = NotesOf(p, picture.separator);
    const qreal notesHeight = NotesHeight(notes, width, s);
    const qreal top = legendTop + LegendHeight(legend, width, s) + 1.8 * s.normalText;
    const qreal bottom = picture.height - margin - notesHeight - 8 * s.unit - 1.3 * s.smallText - 1.5 * s.normalText;
    const qreal left = margin + EstimatedWidth("10^\u221220", s.smallText) + 8 * s.unit;
    const QRectF area(left, top, picture.width - margin - EstimatedWidth("10^4", s.smallText) / 2 - left,
                      std::max<qreal>(bottom - top, 10));
    const Frame frame = ErrorFrame(p, area);

    Axes axes{DecadeTicks(frame.X()), DecadeTicks(frame.Y()), PowerOfTenLabel, "n (numero dei passi)", "|errore|"};
    axes.zeroLines = false;
    axes.grid = true;
    PaintAxes(painter, frame, axes, picture.separator, s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const RuleErrors& r : p.rules) PaintSlope(painter, frame, r, s);
    for (const RuleErrors& r : p.rules)
        for (const Kind& kind : kKinds) PaintSeries(painter, frame, r, kind, s);
    for (const RuleErrors& r : p.rules) PaintCrossing(painter, frame, r, picture.separator, s);
    painter.restore();
    PaintLegend(painter, QPointF(margin, legendTop), width, legend, s);
    PaintTextLines(painter, QPointF(margin, picture.height - margin - notesHeight), width, notes, s.smallText);
}

void Paint(QPainter& painter, const Picture& picture) {
    painter.fillRect(QRectF(0, 0, picture.width, picture.height), kBackground);
    if (picture.kind == PictureKind::Errors) {
        PaintErrors(painter, picture);
    } else {
        PaintRectanglePanels(painter, picture);
    }
}

}  // namespace qx::plot
