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

// A single-line edit box with no length limit whose height follows its font;
// entering it by keyboard selects its whole text.  A text the program sets
// is shown from its first character, caret at 0 and nothing selected, so a
// result longer than its box shows its leading digits, not its tail.
//
// Qt's line edit keeps one undo record of about 20 bytes per pasted
// character, so a paste of megabytes costs hundreds of megabytes of history
// on top of the text's layout.  A paste of kLargePaste characters or more
// (Ctrl+V, Shift+Insert or the context menu) therefore goes in as one edit
// with a single undo step of the box's own: Undo right after it gives back
// the text, caret and selection from before, Redo pastes it again.  The
// box's undo history from before such a paste is not kept.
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

    static constexpr int kLargePaste = 64 * 1024;

    // The clipboard's text in place of the selection, or at the caret.
    void Paste();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What the box showed before or after a large paste.
    struct Snapshot {
        QString text;
        int cursor = 0;
        int selectionStart = -1;  // −1: no selection
        int selectionLength = 0;
    };
    Snapshot Current() const;
    void Restore(const Snapshot& snapshot);
    // The box's own step, taken only when Qt's history has nothing left and
    // the box shows what that step left (it shares that text, no copy).
    bool OwnUndoAvailable() const { return ownUndo_ && !isUndoAvailable() && text() == ownUndoFrom_; }
    bool OwnRedoAvailable() const { return ownRedo_ && !isRedoAvailable() && text() == ownRedoFrom_; }
    void OwnUndo();
    void OwnRedo();

    QColor color_;                     // invalid: the system's window colour
    std::optional<Snapshot> ownUndo_;  // before the last large paste
    std::optional<Snapshot> ownRedo_;  // after it, once undone
    QString ownUndoFrom_, ownRedoFrom_;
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
