// What every control of a stored form shares: its own font or the form's,
// a font colour, and the step that applies them once the form is read.
#pragma once

#include <QColor>
#include <QWidget>

namespace qx::classlib {

class TControl {
public:
    virtual ~TControl() = default;

    virtual QWidget* Widget() = 0;

    // Negative: the character height in pixels; 0: not stored.
    int FontHeight() const { return fontHeight_; }
    void SetFontHeight(int height) { fontHeight_ = height; }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }
    // A control with a parent font takes the form's font and colour.
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parent) { parentFont_ = parent; }

    // Applies font, colours and automatic size, with the form's font colour
    // for a control that takes the form's font.
    virtual void ApplyStyle(const QColor& formFontColor) = 0;

protected:
    // The control's own font (family, bold, underline as stored) at its
    // stored height; the form's font when it takes that.
    void ApplyOwnFont();
    QColor EffectiveFontColor(const QColor& formFontColor) const { return parentFont_ ? formFontColor : fontColor_; }

private:
    int fontHeight_ = 0;
    QColor fontColor_ = Qt::black;
    bool parentFont_ = true;
};

}  // namespace qx::classlib
