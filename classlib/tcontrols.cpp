#include "classlib/tcontrols.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "classlib/form_font.h"
#include "classlib/tapplication.h"

namespace qx::classlib {

void TControl::ApplyOwnFont() {
    if (parentFont_ || fontHeight_ == 0) return;
    Widget()->setFont(FontOfHeight(Widget()->font(), fontHeight_));
}

namespace {
void SetRoleColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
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
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kMaxLength);
}

void TEdit::ApplyStyle(const QColor& formFontColor) {
    ApplyOwnFont();
    SetRoleColor(this, QPalette::Text, EffectiveFontColor(formFontColor));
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
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) selectAll();
}

QString TEdit::PasteCutNotice(qsizetype kept, qsizetype pasted) {
    return QStringLiteral("Incollati solo %1 caratteri di %2: una casella ne contiene al più %3.")
        .arg(kept)
        .arg(pasted)
        .arg(kMaxLength);
}

void TEdit::Paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    const qsizetype room = maxLength() - (text().size() - selectedText().size());
    if (isReadOnly() || pasted.size() <= room) {
        paste();
        return;
    }
    const qsizetype kept = std::max<qsizetype>(room, 0);
    insert(pasted.left(kept));  // Qt's own edit, one undo step
    QToolTip::showText(mapToGlobal(QPoint(0, height())), PasteCutNotice(kept, pasted.size()), this);
}

namespace {

// The entry of Qt's standard line-edit menu with this (untranslated) text.
QAction* StandardMenuAction(QMenu* menu, const char* text) {
    const QString wanted = QCoreApplication::translate("QLineEdit", text);
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == wanted) return action;
    }
    return nullptr;
}

}  // namespace

void TEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        Paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own menu, with its paste going through the box.
    if (QAction* action = StandardMenuAction(menu, "&Paste")) {
        action->disconnect(this);
        connect(action, &QAction::triggered, this, &TEdit::Paste);
    }
    menu->popup(event->globalPos());
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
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
        Application()->HandleException(error);
    }
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The base class would click a default button even with modifiers.
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            click();
        } else {
            event->ignore();
        }
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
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
    setDefault(true);
    QPushButton::focusInEvent(event);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    setDefault(false);
    QPushButton::focusOutEvent(event);
}

}  // namespace qx::classlib
