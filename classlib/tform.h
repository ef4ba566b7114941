// A window whose layout is a stored form file (Qt Designer's .ui), read when
// the form is created: the form is the file's root object, the controls are
// TLabel/TEdit/TButton, each button's OnClick is bound by name from the
// file's connections to a handler the form publishes, and the stored fonts,
// colours and sizes are applied as the screen's pixel density asks.  Scroll
// bars come and go with the client area (see FormScroller).
#pragma once

#include <QColor>
#include <QHash>
#include <QRect>
#include <QWidget>
#include <functional>

#include "classlib/tcontrol.h"

namespace qx::classlib {

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)
public:
    using Handler = std::function<void(QObject* sender)>;

    explicit TForm(QWidget* owner = nullptr);

    int FontHeight() const { return fontHeight_; }
    void SetFontHeight(int height) { fontHeight_ = height; }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int height) { textHeight_ = height; }

    // The stored outer rectangle: position and size with the frame.
    QRect StoredBounds() const { return storedBounds_; }

protected:
    // Makes a handler known by the name the form file's connections use.
    void Publish(const QString& name, Handler handler);
    // Reads the form file (a Qt resource path) into this form.
    void LoadStoredLayout(const QString& resource);

    template <class Control>
    Control* FindControl(const QString& name) {
        auto* control = findChild<Control*>(name, Qt::FindDirectChildrenOnly);
        if (!control) MissingControl(name);
        return control;
    }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    [[noreturn]] void MissingControl(const QString& name) const;
    void ApplyScaling();
    void FitOuterSize();
    void FocusFirstControl();

    QHash<QString, Handler> handlers_;
    int fontHeight_ = 0;
    QColor fontColor_ = Qt::black;
    int pixelsPerInch_ = 96;
    int textHeight_ = 0;
    QRect storedBounds_;
    bool outerSizeFitted_ = false;
    bool shownOnce_ = false;
};

}  // namespace qx::classlib
