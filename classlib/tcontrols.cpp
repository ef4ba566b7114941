/*
 * Implements the control classes: each ApplyStyle sets the control's font and palette colours, and
 * TLabel and TEdit also size themselves from the font's metrics. TEdit sends large pastes past
 * Qt's undo history and keeps one undo step of its own as a snapshot, used alike by the keys and
 * by Qt's context menu rerouted to it. TButton hands each click to its handler, sends errors from
 * it to the application's report, and makes itself the default button while it has focus.
 */
#include "classlib/tcontrols.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <cstdlib>
#include <limits>

#include "classlib/form_font.h"
#include "classlib/tapplication.h"

namespace qx::classlib {

void TControl::ApplyOwnFont() {
    // A control that takes the form's font, or has no stored height, keeps the font it already
    // has.
    if (parentFont_ || fontHeight_ == 0) return;
    Widget()->setFont(FontOfHeight(Widget()->font(), fontHeight_));
}

namespace {
void SetRoleColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    // The palette is changed on a copy and set back as a whole, so only this one role changes.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}
}  // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
}

void TLabel::ApplyStyle(const QColor& formFontColor) {
    ApplyOwnFont();
    SetRoleColor(this, QPalette::WindowText, EffectiveFontColor(formFontColor));
    const QFontMetrics metrics(font());
    // One line of the text at the current font, with no margins, since the constructor set margins
    // and indent to zero.
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Lifts QLineEdit's default limit of 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::ApplyStyle(const QColor& formFontColor) {
    ApplyOwnFont();
    SetRoleColor(this, QPalette::Text, EffectiveFontColor(formFontColor));
    // An invalid colour leaves the base colour as the palette already has it.
    if (color_.isValid()) SetRoleColor(this, QPalette::Base, color_);
    // The character height plus room for the sunken border.
    constexpr int kBorderAllowance = 8;
    resize(width(), QFontMetrics(font()).height() + kBorderAllowance);
}

void TEdit::setText(const QString& text) {
    QLineEdit::setText(text);
    setCursorPosition(0);  // also drops any selection
}

void TEdit::SetText(const QString& text) {
    if (this->text() != text) setText(text);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Only entry by Tab or Backtab selects everything; a mouse click keeps the caret where it
    // landed.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) selectAll();
}

TEdit::Snapshot TEdit::Current() const {
    return {text(), cursorPosition(), hasSelectedText() ? selectionStart() : -1,
            static_cast<int>(selectedText().size())};
}

void TEdit::Restore(const Snapshot& snapshot) {
    setText(snapshot.text);
    // Marked modified, as an edit by the user would be.
    setModified(true);
    if (snapshot.selectionStart < 0) {
        setCursorPosition(snapshot.cursor);
    } else if (snapshot.cursor == snapshot.selectionStart) {  // selected leftwards
        // A leftward selection is set from its far end with a negative length: start 4, length 3
        // and caret 4 give setSelection(7, −3), which leaves the caret at 4.
        setSelection(snapshot.selectionStart + snapshot.selectionLength, -snapshot.selectionLength);
    } else {
        setSelection(snapshot.selectionStart, snapshot.selectionLength);
    }
}

void TEdit::Paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // Read-only boxes and pastes under kLargePaste characters go through Qt's own paste and
    // history.
    if (isReadOnly() || pasted.size() < kLargePaste) {
        paste();
        return;
    }
    Snapshot before = Current();
    // With no selection, selectionLength is 0 and the text is inserted at the caret: "abc", caret
    // 1, pasting "X" gives "aXbc" with the caret at 2.
    const int at = before.selectionStart < 0 ? before.cursor : before.selectionStart;
    QString after = before.text;
    after.replace(at, before.selectionLength, pasted);
    setText(after);  // one edit; Qt's history starts afresh from here
    setModified(true);
    setCursorPosition(at + static_cast<int>(pasted.size()));
    ownUndo_ = std::move(before);
    // The text after the paste is kept, so the step is offered only while the box still shows
    // exactly that.
    ownUndoFrom_ = text();
    ownRedo_.reset();
}

void TEdit::OwnUndo() {
    // The state being left becomes the redo step; the undo step is then used up, so only one step
    // back exists.
    ownRedo_ = Current();
    Restore(*ownUndo_);
    ownRedoFrom_ = text();
    ownUndo_.reset();
}

void TEdit::OwnRedo() {
    ownUndo_ = Current();
    Restore(*ownRedo_);
    ownUndoFrom_ = text();
    ownRedo_.reset();
}

namespace {

// The entry of Qt's standard line-edit menu with this (untranslated) text.
QAction* StandardMenuAction(QMenu* menu, const char* text) {
    // Compares against Qt's translation and drops the shortcut after a tab, so the entry is found
    // in any language.
    const QString wanted = QCoreApplication::translate("QLineEdit", text);
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == wanted) return action;
    }
    return nullptr;
}

}  // namespace

void TEdit::keyPressEvent(QKeyEvent* event) {
    // Paste keys always go through Paste, which falls back to Qt's paste itself; Undo and Redo go
    // to the box's own step only when it applies, and to Qt otherwise.
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    if (event == QKeySequence::Undo && OwnUndoAvailable()) {
        OwnUndo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo && OwnRedoAvailable()) {
        OwnRedo();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Deleted on close, because popup returns at once and the menu outlives this call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own menu, with its paste, undo and redo going through the box.
    const auto reroute = [&](const char* text, bool enable, void (TEdit::*slot)()) {
        if (QAction* action = StandardMenuAction(menu, text)) {
            // The action's connections to this box are removed before the box's own slot is
            // connected, so a trigger runs only that slot.
            action->disconnect(this);
            // Qt enables Undo and Redo from its own history; they are enabled here because the
            // box's own step applies even when that history is empty.
            if (enable) action->setEnabled(true);
            connect(action, &QAction::triggered, this, slot);
        }
    };
    reroute("&Paste", false, &TEdit::Paste);
    if (OwnUndoAvailable()) reroute("&Undo", true, &TEdit::OwnUndo);
    if (OwnRedoAvailable()) reroute("&Redo", true, &TEdit::OwnRedo);
    menu->popup(event->globalPos());
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Not an auto-default button; the default frame follows the focus instead, through
    // focusInEvent and focusOutEvent.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TButton::DispatchClick);
}

void TButton::ApplyStyle(const QColor&) {
    // The system draws button captions in its own colour.
    ApplyOwnFont();
}

void TButton::DispatchClick() {
    if (!onClick_) return;
    try {
        onClick_(this);
    } catch (const std::exception& error) {
        // An error derived from std::exception stops here and does not unwind through Qt's signal
        // dispatch.
        Application()->HandleException(error);
    }
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter carries the keypad modifier; masking it out lets keypad Enter count as a plain
    // Enter.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The base class would click a default button even with modifiers.
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            click();
        } else {
            // Ignored, so that Enter with a modifier goes on to the parent.
            event->ignore();
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The arrows move along the form's focus chain, as Tab and Backtab do.
        focusNextChild();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::focusInEvent(QFocusEvent* event) {
    // The focused button wears the default frame; focusOutEvent clears it again.
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace qx::classlib
