#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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
    constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();
    Extended xLow = kInfinity, xHigh = -kInfinity, yLow = kInfinity, yHigh = -kInfinity;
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

// Where a rule's line runs over an earlier rule's line (the lower sum is the
// left one on a rising curve, the rounding errors of several rules meet at
// large n) it is drawn narrower there, with smaller markers, so that the
// earlier shows as a border around it and every colour stays in sight; away
// from the meeting it keeps its full width.  Within one rule the parts stay
// narrower than the total, so that the part it equals shows over it.

// Pen widths in pixels, per rule, per kind, per sample; none below a line
// that still shows its colour.
constexpr qreal kThinnest = 0.6;
using Widths = std::vector<std::array<std::vector<qreal>, std::size(kKinds)>>;

// The narrowest an earlier line at sample i asks of a point at y: 0.55 of
// each line it lies on, none where it is clear of them all.
qreal WidthOver(const std::vector<RuleErrors>& rules, const Widths& widths, std::size_t rule, std::size_t i, qreal y,
                qreal full, qreal unit, const Frame& frame) {
    qreal width = full;
    for (std::size_t earlier = 0; earlier < rule; ++earlier) {
        if (i >= rules[earlier].samples.size()) continue;
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            const ErrorSample& under = rules[earlier].samples[i];
            if (!Plottable(under, kKinds[k])) continue;
            const qreal below = widths[earlier][k][i];
            if (std::fabs(frame.MapY(LogOf(under, kKinds[k]).y) - y) < below) width = std::min(width, 0.55 * below);
        }
    }
    return std::max(width, kThinnest * unit);
}

// Whether a part of the error lies on the rule's own total line there.
bool OnTotal(const ErrorSample& sample, const Kind& part, qreal totalWidth, const Frame& frame) {
    const Kind& total = kKinds[0];
    return Plottable(sample, total) &&
           std::fabs(frame.MapY(LogOf(sample, part).y) - frame.MapY(LogOf(sample, total).y)) < totalWidth;
}

Widths WidthsOf(const std::vector<RuleErrors>& rules, const Frame& frame, const Scale& s) {
    Widths widths(rules.size());
    for (std::size_t r = 0; r < rules.size(); ++r) {
        const std::vector<ErrorSample>& samples = rules[r].samples;
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            const qreal full = kKinds[k].width * s.unit;
            widths[r][k].assign(samples.size(), full);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (!Plottable(samples[i], kKinds[k])) continue;
                qreal& width = widths[r][k][i];
                width = WidthOver(rules, widths, r, i, frame.MapY(LogOf(samples[i], kKinds[k]).y), full, s.unit, frame);
                if (k > 0 && OnTotal(samples[i], kKinds[k], widths[r][0][i], frame))
                    width = std::min(width, widths[r][0][i] * kKinds[k].width / kKinds[0].width);
            }
        }
    }
    return widths;
}

void PaintSeries(QPainter& painter, const Frame& frame, const RuleErrors& rule, const Kind& kind, const Scale& s,
                 const std::vector<qreal>& widths) {
    const QColor colour = RuleColour(rule.rule);
    const qreal full = kind.width * s.unit;
    const auto markerSize = [&](std::size_t i) {
        return kind.markerSize * s.unit * std::max<qreal>(0.5, std::sqrt(widths[i] / full));
    };
    // Runs of segments of one width, each segment as narrow as its narrower end.
    QPolygonF line;
    qreal lineWidth = 0;
    const auto flush = [&] {
        painter.setPen(QPen(colour, lineWidth, kind.line));
        if (line.size() > 1)
            for (const QPolygonF& piece : ClipPolyline(line, frame.Area())) StrokePolyline(painter, piece);
        line.clear();
    };
    std::vector<std::pair<QPointF, qreal>> markers, zeros;
    for (std::size_t i = 0; i < rule.samples.size(); ++i) {
        const ErrorSample& sample = rule.samples[i];
        if (sample.known && sample.*kind.value == 0) {  // no logarithm: on the bottom edge
            flush();
            zeros.emplace_back(
                QPointF(frame.MapX(std::log10(static_cast<Extended>(sample.steps))), frame.Area().bottom()),
                markerSize(i));
            continue;
        }
        if (!Plottable(sample, kind)) {
            flush();
            continue;
        }
        const LogPoint p = LogOf(sample, kind);
        const QPointF at(frame.MapX(p.x), frame.MapY(p.y));
        const qreal width = line.isEmpty() ? widths[i] : std::min(widths[i], widths[i - 1]);
        if (line.size() > 1 && width != lineWidth) {
            const QPointF last = line.back();
            flush();
            line << last;
        }
        lineWidth = width;
        line << at;
        markers.emplace_back(at, markerSize(i));
    }
    flush();
    for (const auto& [at, size] : markers) PaintMarker(painter, at, kind.marker, colour, size, false);
    for (const auto& [at, size] : zeros) PaintMarker(painter, at, kind.marker, colour, size, true);
}

QColor SlopeColour(Rule rule) {
    QColor c = RuleColour(rule);
    c.setAlpha(110);
    return c;
}

std::string SlopeText(Rule rule) {
    return "pendenza \u2212" + std::to_string(OrderOf(rule));
}

// Every series as it is drawn on the plot, for keeping labels off them.
std::vector<QPolygonF> SeriesLines(const std::vector<RuleErrors>& rules, const Frame& frame) {
    std::vector<QPolygonF> lines;
    for (const RuleErrors& r : rules) {
        for (const Kind& kind : kKinds) {
            QPolygonF line;
            for (const ErrorSample& sample : r.samples) {
                if (!Plottable(sample, kind)) continue;
                const LogPoint p = LogOf(sample, kind);
                line << QPointF(frame.MapX(p.x), frame.MapY(p.y));
            }
            if (line.size() > 1) lines.push_back(line);
        }
    }
    return lines;
}

// Whether a label's box crosses none of the lines.
bool ClearOf(const std::vector<QPolygonF>& lines, const QRectF& box) {
    return std::none_of(lines.begin(), lines.end(),
                        [&](const QPolygonF& line) { return !ClipPolyline(line, box).empty(); });
}

// Where a slope's label goes: under the slope's far end, or beside it, the
// first of a few lines down that crosses no series and no label already
// placed; else the first clear of the labels.  The label's box is added.
QPointF SlopeLabelAt(QPointF end, qreal width, const Frame& frame, const std::vector<QPolygonF>& lines,
                     std::vector<QRectF>& labels, const Scale& s) {
    const QRectF area = frame.Area();
    const qreal lineHeight = 1.2 * s.smallText;
    const qreal under = std::clamp(end.x() - width * 0.3, area.left() + 4 * s.unit, area.right() - width);
    const qreal beside = std::clamp(end.x() + 10 * s.unit, area.left() + 4 * s.unit, area.right() - width);
    const auto boxAt = [&](QPointF baseline) {
        return QRectF(baseline.x(), baseline.y() - s.smallText, width, lineHeight);
    };
    const auto clearOfLabels = [&](const QRectF& box) {
        return std::none_of(labels.begin(), labels.end(), [&](const QRectF& l) { return l.intersects(box); });
    };
    std::optional<QPointF> fallback;
    for (int step = 0; step < 8; ++step) {
        const qreal y = end.y() + 2 * s.smallText + step * lineHeight;
        for (const qreal x : {under, beside}) {
            const QRectF box = boxAt({x, y});
            if (!area.contains(box) || !clearOfLabels(box)) continue;
            if (!fallback) fallback = QPointF(x, y);
            if (ClearOf(lines, box)) {
                labels.push_back(box);
                return {x, y};
            }
        }
    }
    const QPointF at = fallback.value_or(
        QPointF(under, std::clamp(end.y() + 2 * s.smallText, area.top() + lineHeight, area.bottom() - 4 * s.unit)));
    labels.push_back(boxAt(at));
    return at;
}

// The reference slope through the rule's first method error, over one decade.
// Its label stands under the slope's far end, clear of the data it starts on,
// inside the plot area and below any label already placed there (rules of one
// order start their slopes at nearly the same spot).
void PaintSlope(QPainter& painter, const Frame& frame, const RuleErrors& rule, const std::vector<QPolygonF>& lines,
                const Scale& s, std::vector<QRectF>& labels) {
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
    painter.setFont(PictureFont(s.smallText));
    painter.setPen(RuleColour(rule.rule));
    const QPointF at =
        SlopeLabelAt(line[1], EstimatedWidth(SlopeText(rule.rule), s.smallText), frame, lines, labels, s);
    painter.drawText(at, QString::fromStdString(SlopeText(rule.rule)));
}

// The first place beside the crossing where its label crosses no line: above
// or below it, right or left of the drop line, or else at the drop line's foot.
QPointF CrossingLabelAt(QPointF at, qreal width, const Frame& frame, const std::vector<QPolygonF>& lines,
                        const Scale& s) {
    const QRectF area = frame.Area();
    const qreal gap = 12 * s.unit, high = 1.1 * s.smallText;
    const qreal right = at.x() + gap, left = at.x() - gap - width;
    const qreal above = at.y() - gap, below = at.y() + gap + s.smallText, foot = area.bottom() - 0.8 * s.smallText;
    for (const QPointF& baseline : {QPointF(right, above), QPointF(right, below), QPointF(left, above),
                                    QPointF(left, below), QPointF(right, foot), QPointF(left, foot)}) {
        const QRectF box(baseline.x(), baseline.y() - s.smallText, width, high);
        if (!area.contains(box)) continue;
        if (ClearOf(lines, box)) return baseline;
    }
    return {std::clamp(right, area.left(), area.right() - width), foot};
}

void PaintCrossing(QPainter& painter, const Frame& frame, const RuleErrors& rule, const std::vector<QPolygonF>& lines,
                   const std::string& separator, const Scale& s) {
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
    painter.drawText(CrossingLabelAt(at, EstimatedWidth(label, s.smallText), frame, lines, s),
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

// Where a part of a rule's error is exactly zero: at every point of the plot
// (Cavalieri–Simpson on a square, the rounding of power-of-two steps) the
// span is said, and a run of three or more points in a row as its ends,
// instead of a long list.
std::string ZeroNote(const RuleErrors& r, const Kind& kind) {
    std::vector<std::vector<std::int32_t>> runs;  // points in a row
    std::size_t known = 0, zeros = 0;
    bool inRun = false;
    for (const ErrorSample& s : r.samples) {
        known += s.known ? 1 : 0;
        const bool zero = s.known && s.*kind.value == 0;
        if (zero && !inRun) runs.emplace_back();
        if (zero) runs.back().push_back(s.steps), ++zeros;
        inRun = zero;
    }
    if (zeros == 0) return {};
    const auto span = [](const std::vector<std::int32_t>& run) {
        return "da n = " + std::to_string(run.front()) + " a n = " + std::to_string(run.back());
    };
    std::string where;
    if (zeros == known && known > 2) {
        where = "in ogni punto, " + span(runs.front());
    } else {
        std::string singles;
        const auto flush = [&] {
            if (!singles.empty()) where += (where.empty() ? "a n = " : ", a n = ") + singles;
            singles.clear();
        };
        for (const auto& run : runs) {
            if (run.size() >= 3) {
                flush();
                where += (where.empty() ? "" : ", ") + span(run);
                continue;
            }
            for (std::int32_t n : run) singles += (singles.empty() ? "" : ", ") + std::to_string(n);
        }
        flush();
    }
    return r.label + ": " + kind.name + " nullo (segnato sul bordo inferiore) " + where;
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
            if (std::string note = ZeroNote(r, kind); !note.empty()) notes.push_back(note);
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
    const std::vector<QPolygonF> lines = SeriesLines(p.rules, frame);
    std::vector<QRectF> slopeLabels;
    for (const RuleErrors& r : p.rules) PaintSlope(painter, frame, r, lines, s, slopeLabels);
    const Widths widths = WidthsOf(p.rules, frame, s);
    for (std::size_t r = 0; r < p.rules.size(); ++r)
        for (std::size_t k = 0; k < std::size(kKinds); ++k)
            PaintSeries(painter, frame, p.rules[r], kKinds[k], s, widths[r][k]);
    for (const RuleErrors& r : p.rules) PaintCrossing(painter, frame, r, lines, picture.separator, s);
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
