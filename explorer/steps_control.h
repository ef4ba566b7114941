// n from 1 to 2^31 − 1: a spin box and a slider on a logarithmic scale,
// kept in step.  One step of either (arrow keys, spin buttons) doubles or
// halves n; the slider's positions are hundredths of a power of two, so a
// step of the slider is exactly one doubling.
#pragma once

#include <QSpinBox>
#include <QWidget>
#include <cstdint>

class QSlider;

namespace qx::explorer {

// A spin box whose steps double and halve instead of adding one.
class DoublingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;
};

class StepsControl : public QWidget {
    Q_OBJECT
public:
    explicit StepsControl(QWidget* parent = nullptr);

    std::int32_t Steps() const;
    void SetSteps(std::int32_t n);
    QSlider* Slider() const { return slider_; }
    DoublingSpinBox* SpinBox() const { return spin_; }

    static std::int32_t StepsAt(int sliderPosition);
    static int PositionOf(std::int32_t n);

signals:
    void StepsChanged(std::int32_t n);

private:
    void FromSlider(int position);
    void FromSpinBox(int n);

    DoublingSpinBox* spin_;
    QSlider* slider_;
};

}  // namespace qx::explorer
