/*
 * Keeps a spin box and a logarithmic slider showing the same n, converting between them with
 * StepsAt and PositionOf. Each side updates the other under a signal blocker, so a change is
 * reported once through StepsChanged and does not bounce back.
 */
#include "explorer/steps_control.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>
#include <limits>

#include "explorer/command_texts.h"

namespace qx::explorer {
namespace {

constexpr std::int32_t kMaxSteps = std::numeric_limits<std::int32_t>::max();
constexpr int kPositionsPerDoubling = 100;
// 31 doublings: position 3100 gives 2^31, which StepsAt clamps to 2^31 − 1.
constexpr int kLastPosition = 31 * kPositionsPerDoubling;

}  // namespace

void DoublingSpinBox::stepBy(int steps) {
    double n = value();
    // Up steps multiply by 2^steps. Down steps divide and round down, so 7 halves to 3, and 1
    // halves to 0, which the clamp lifts back to the minimum.
    n = steps > 0 ? n * std::pow(2.0, steps) : std::floor(n / std::pow(2.0, -steps));
    setValue(static_cast<int>(std::clamp(n, double(minimum()), double(maximum()))));
}

std::int32_t StepsControl::StepsAt(int position) {
    // For example, position 150 gives 2^1.5 ≈ 2.83, which rounds to 3.
    const double n = std::round(std::exp2(double(position) / kPositionsPerDoubling));
    return static_cast<std::int32_t>(std::clamp(n, 1.0, double(kMaxSteps)));
}

int StepsControl::PositionOf(std::int32_t n) {
    // Non-positive n counts as 1, at position 0. For n = 3, log2 3 × 100 ≈ 158.5, which rounds to
    // 158.
    return static_cast<int>(std::lround(std::log2(double(std::max(n, 1))) * kPositionsPerDoubling));
}

StepsControl::StepsControl(QWidget* parent)
    : QWidget(parent), spin_(new DoublingSpinBox(this)), slider_(new QSlider(Qt::Horizontal, this)) {
    spin_->setRange(1, kMaxSteps);
    spin_->setAccelerated(true);
    spin_->setAccessibleName(commands::Text(texts::kEntryNameN));
    spin_->setAccessibleDescription(QStringLiteral("Le frecce raddoppiano e dimezzano n"));
    slider_->setRange(0, kLastPosition);
    slider_->setSingleStep(kPositionsPerDoubling);
    slider_->setPageStep(10 * kPositionsPerDoubling);
    slider_->setAccessibleName(commands::Text(texts::kEntryNameN) + QStringLiteral(", scala logaritmica"));
    slider_->setAccessibleDescription(QStringLiteral("Un passo del cursore raddoppia o dimezza n"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin_);
    layout->addWidget(slider_, 1);
    connect(slider_, &QSlider::valueChanged, this, &StepsControl::FromSlider);
    connect(spin_, &QSpinBox::valueChanged, this, &StepsControl::FromSpinBox);
    SetSteps(1);
}

std::int32_t StepsControl::Steps() const {
    return spin_->value();
}

void StepsControl::SetSteps(std::int32_t n) {
    spin_->setValue(n);
}

void StepsControl::FromSlider(int position) {
    const std::int32_t n = StepsAt(position);
    // Many positions map to the same n; for example, positions 0 to 58 all give n = 1, and those
    // changes do nothing.
    if (n == spin_->value()) return;
    const QSignalBlocker block(spin_);
    spin_->setValue(n);
    // The slider stays where the user put it instead of snapping to PositionOf(n).
    emit StepsChanged(n);
}

void StepsControl::FromSpinBox(int n) {
    {
        const QSignalBlocker block(slider_);
        // Blocking stops FromSlider from rounding n back through the slider: for n = 1000 the
        // position is 997, which would give 1003.
        slider_->setValue(PositionOf(n));
    }
    emit StepsChanged(n);
}

}  // namespace qx::explorer
