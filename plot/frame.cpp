#include "plot/frame.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "numtext/display.h"

namespace qx::plot {
namespace {

constexpr qreal kFarOutside = 1e6;  // page units: far beyond the page, still finite
constexpr int kWantedTicks = 6;
constexpr qreal kTickLength = 5;

const QColor kAxisColour(0x33, 0x33, 0x33);
const QColor kZeroLineColour(0x88, 0x88, 0x88);

qreal Clamped(Extended v) {
    if (std::isnan(v)) return 0;
    return static_cast<qreal>(std::clamp<Extended>(v, -kFarOutside, kFarOutside));
}

}  // namespace

Range Padded(Extended low, Extended high) {
    if (low > high) std::swap(low, high);
    if (!(high > low)) {  // a single value
        const Extended half = low == 0 ? 1 : std::fabs(low) / 2;
        return {low - half, high + half};
    }
    // Halves first: the width itself may lie beyond the Extended range.
    const Extended room = (high / 2 - low / 2) / 10;
    return {low - room, high + room};
}

qreal Frame::MapX(Extended x) const {
    const Extended share = (x / 2 - x_.low / 2) / (x_.high / 2 - x_.low / 2);
    return Clamped(area_.left() + share * area_.width());
}

qreal Frame::MapY(Extended y) const {
    const Extended share = (y / 2 - y_.low / 2) / (y_.high / 2 - y_.low / 2);
    return Clamped(area_.bottom() - share * area_.height());
}

Extended Frame::UnmapX(qreal px) const {
    const Extended share = (px - area_.left()) / area_.width();
    return x_.low + share * (x_.high / 2 - x_.low / 2) * 2;
}

std::vector<Extended> Ticks(Range range) {
    const Extended raw = (range.high / 2 - range.low / 2) * 2 / kWantedTicks;
    if (!(raw > 0) || std::isinf(raw)) return {};
    const Extended magnitude = std::pow(10.0L, std::floor(std::log10(raw)));
    Extended step = magnitude;
    for (const int factor : {2, 5, 10}) {
        if (step >= raw) break;
        step = magnitude * factor;
    }
    std::vector<Extended> ticks;
    for (Extended t = std::ceil(range.low / step) * step; t <= range.high && ticks.size() < 4 * kWantedTicks;
         t += step) {
        ticks.push_back(std::fabs(t) < step / 1e6L ? 0 : t);
    }
    return ticks;
}

std::string PlainLabel(Extended tick, const std::string& separator) {
    return numtext::FormatGeneral(tick, separator);
}

std::string PowerOfTenLabel(Extended tick, const std::string& separator) {
    return numtext::FormatGeneral(std::pow(10.0L, tick), separator);
}

QFont PictureFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

void PaintAxes(QPainter& painter, const Frame& frame, const std::vector<Extended>& xTicks,
               const std::vector<Extended>& yTicks, TickLabel label, const std::string& separator) {
    const QRectF area = frame.Area();
    painter.save();
    painter.setFont(PictureFont(13));
    painter.setBrush(Qt::NoBrush);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(kZeroLineColour, 1, Qt::DashLine));
    if (frame.Y().low < 0 && frame.Y().high > 0)
        painter.drawLine(QLineF(area.left(), frame.MapY(0), area.right(), frame.MapY(0)));
    if (frame.X().low < 0 && frame.X().high > 0)
        painter.drawLine(QLineF(frame.MapX(0), area.top(), frame.MapX(0), area.bottom()));
    painter.setPen(QPen(kAxisColour, 1));
    painter.drawRect(area);
    for (const Extended t : xTicks) {
        const qreal x = frame.MapX(t);
        painter.drawLine(QLineF(x, area.bottom(), x, area.bottom() + kTickLength));
        const QString text = QString::fromStdString(label(t, separator));
        painter.drawText(
            QPointF(x - metrics.horizontalAdvance(text) / 2, area.bottom() + kTickLength + metrics.ascent() + 2), text);
    }
    for (const Extended t : yTicks) {
        const qreal y = frame.MapY(t);
        painter.drawLine(QLineF(area.left() - kTickLength, y, area.left(), y));
        const QString text = QString::fromStdString(label(t, separator));
        painter.drawText(
            QPointF(area.left() - kTickLength - 3 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2 - 1),
            text);
    }
    painter.restore();
}

void PaintLegend(QPainter& painter, QPointF topLeft, const std::vector<LegendLine>& lines) {
    painter.save();
    painter.setFont(PictureFont(15));
    const QFontMetricsF metrics(painter.font());
    const qreal lineHeight = metrics.height() + 4;
    const qreal swatchWidth = 26;
    QPointF at = topLeft;
    for (const LegendLine& line : lines) {
        qreal textLeft = at.x();
        if (line.swatch.isValid()) {
            painter.setPen(line.swatchBorder.isValid() ? QPen(line.swatchBorder, 1) : QPen(Qt::NoPen));
            painter.setBrush(line.swatch);
            painter.drawRect(QRectF(at.x(), at.y() + 3, swatchWidth, metrics.height() - 6));
            textLeft += swatchWidth + 8;
        } else if (line.line != Qt::NoPen) {
            painter.setPen(QPen(line.swatchBorder, 2, line.line));
            painter.drawLine(
                QLineF(at.x(), at.y() + metrics.height() / 2, at.x() + swatchWidth, at.y() + metrics.height() / 2));
            textLeft += swatchWidth + 8;
        }
        painter.setPen(Qt::black);
        painter.drawText(QPointF(textLeft, at.y() + metrics.ascent()), QString::fromStdString(line.text));
        at.ry() += lineHeight;
    }
    painter.restore();
}

}  // namespace qx::plot
