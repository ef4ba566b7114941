// The stored form's control classes: thin Qt widgets that carry exactly the
// behaviour the program relies on.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "classlib/tcontrol.h"

namespace qx::classlib {

#define QX_CONTROL_PROPERTIES                                      \
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight) \
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor) \
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)

// A single-line caption, opaque on the form's colour, sized to its text.
class TLabel : public QLabel, public TControl {
    Q_OBJECT
    QX_CONTROL_PROPERTIES
public:
    explicit TLabel(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    void ApplyStyle(const QColor& formFontColor) override;
};

// A single-line edit box whose height follows its font; entering it by
// keyboard selects its whole text.  A text the program sets is shown from
// its first character, caret at 0 and nothing selected, so a result longer
// than its box shows its leading digits, not its tail.
//
// It holds at most kMaxLength characters.  Qt's line edit lays out and
// draws its whole line on every key, so a box holding megabytes takes a
// second per key; kMaxLength is far beyond any entry that means something
// (k and n take 11 characters, any extended value written out exactly in
// plain decimals about 16 500) and keeps each key within milliseconds.  A
// paste (Ctrl+V, Shift+Insert or the context menu) that does not fit goes in
// cut to what fits, as one edit that Undo takes back, and a tooltip beside
// the box says so.
class TEdit : public QLineEdit, public TControl {
    Q_OBJECT
    QX_CONTROL_PROPERTIES
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    // The stored form's text goes through the program's setter too.
    Q_PROPERTY(QString text READ text WRITE setText USER true)
public:
    explicit TEdit(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    void ApplyStyle(const QColor& formFontColor) override;

    QColor Color() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }

    // Replaces the text and shows it from its start: caret at 0, nothing
    // selected.  Qt's own setter, which this hides on purpose, leaves the
    // caret at the end and scrolls a long text to its tail.
    void setText(const QString& text);
    // The same, only when the text differs, so an unchanged result keeps its
    // selection and caret.
    void SetText(const QString& text);

    static constexpr int kMaxLength = 32 * 1024;

    // The clipboard's text in place of the selection, or at the caret.
    void Paste();

    // What the tooltip says after a paste was cut.
    static QString PasteCutNotice(qsizetype kept, qsizetype pasted);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor color_;  // invalid: the system's window colour
};

// A push button whose click runs its OnClick handler.  Enter clicks it when
// focused, the arrows move the focus on, and the focused button wears the
// default frame.  An error leaving the handler goes to the application's
// error report.
class TButton : public QPushButton, public TControl {
    Q_OBJECT
    QX_CONTROL_PROPERTIES
public:
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit TButton(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    void ApplyStyle(const QColor& formFontColor) override;

    void SetOnClick(ClickHandler handler) { onClick_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void DispatchClick();

    ClickHandler onClick_;
};

#undef QX_CONTROL_PROPERTIES

}  // namespace qx::classlib
