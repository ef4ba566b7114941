/*
 * Scrolls a form by moving its direct child controls, with its own scroll bars and corner placed
 * over the form. An event filter on the form recomputes the bars on resize and show, and hands
 * wheel events to the vertical bar. The bars' valueChanged signals call ScrollTo, which shifts
 * every control by the change in offset, and a focus change scrolls the focused control into view.
 * position_ holds the current offset and view_ the area the bars leave free; both are set by
 * UpdateBars and read by ScrollIntoView.
 */
#include "classlib/form_scroller.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace qx::classlib {
namespace {

QScrollBar* MakeBar(Qt::Orientation orientation, QWidget* form) {
    auto* bar = new QScrollBar(orientation, form);
    bar->setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorzScrollBar")
                                                     : QStringLiteral("VertScrollBar"));
    bar->setFocusPolicy(Qt::NoFocus);  // not part of the tab order
    bar->hide();
    return bar;
}

// Opaque in the form's own window colour, which it inherits.
QWidget* MakeCorner(QWidget* form) {
    auto* corner = new QWidget(form);
    corner->setObjectName(QStringLiteral("ScrollCorner"));
    corner->setAutoFillBackground(true);
    corner->setFocusPolicy(Qt::NoFocus);
    corner->hide();
    return corner;
}

// The scroll offset along one axis that brings [low, high) into [0, view).
int OffsetToShow(int low, int high, int view) {
    // With low = 50, high = 130 and view = 100 this scrolls 30. For a control wider than the view
    // (high = 300), min keeps its left edge showing by scrolling only 50.
    if (low < 0) return low;
    if (high > view) return std::min(high - view, low);
    return 0;
}

}  // namespace

// Parented to the form, so the scroller is destroyed with it. The bars and corner are created as
// hidden children of the form.
FormScroller::FormScroller(QWidget* form)
    : QObject(form),
      form_(form),
      horizontal_(MakeBar(Qt::Horizontal, form)),
      vertical_(MakeBar(Qt::Vertical, form)),
      corner_(MakeCorner(form)) {
    form->installEventFilter(this);
    connect(horizontal_, &QScrollBar::valueChanged, this, [this](int x) { ScrollTo({x, position_.y()}); });
    connect(vertical_, &QScrollBar::valueChanged, this, [this](int y) { ScrollTo({position_.x(), y}); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && IsControl(now)) ScrollIntoView(now);
    });
}

// Counts only direct, non-window children of the form, excluding the scroller's own bars and
// corner.
bool FormScroller::IsControl(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->parent() == form_ && !widget->isWindow() && widget != horizontal_ && widget != vertical_ &&
           widget != corner_;
}

// Right and bottom edges of the farthest controls, in unscrolled coordinates.
QSize FormScroller::ControlsExtent() const {
    QSize extent;
    for (QObject* child : form_->children()) {
        if (!IsControl(child)) continue;
        // Controls stand at their unscrolled place minus position_, so adding position_ back
        // measures the unscrolled layout.
        const QRect r = static_cast<QWidget*>(child)->geometry().translated(position_);
        extent = extent.expandedTo(QSize(r.x() + r.width(), r.y() + r.height()));
    }
    return extent;
}

void FormScroller::UpdateBars() {
    const QSize extent = ControlsExtent();
    const QSize client = form_->size();
    const int thickness = form_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, form_);
    // Each bar takes room from the other direction, which may then need its own.
    bool needH = extent.width() > client.width();
    bool needV = extent.height() > client.height();
    // For a 400x300 client, 16-pixel bars and controls reaching 500x290: the horizontal bar leaves
    // 284 rows, which is less than 290, so the vertical bar is needed too.
    needV = needV || (needH && extent.height() > client.height() - thickness);
    needH = needH || (needV && extent.width() > client.width() - thickness);
    view_ = QSize(client.width() - (needV ? thickness : 0), client.height() - (needH ? thickness : 0));

    // The range's maximum is the overflow beyond the view. The page step is kept at least 1 for
    // views of zero size or less.
    horizontal_->setRange(0, needH ? extent.width() - view_.width() : 0);
    horizontal_->setPageStep(std::max(1, view_.width()));
    horizontal_->setSingleStep(8);
    horizontal_->setGeometry(0, view_.height(), view_.width(), thickness);
    horizontal_->setVisible(needH);
    vertical_->setRange(0, needV ? extent.height() - view_.height() : 0);
    vertical_->setPageStep(std::max(1, view_.height()));
    vertical_->setSingleStep(8);
    vertical_->setGeometry(view_.width(), 0, thickness, view_.height());
    vertical_->setVisible(needV);
    corner_->setGeometry(view_.width(), view_.height(), thickness, thickness);
    corner_->setVisible(needH && needV);
    // Raised so that controls moved beneath the bars never cover them.
    horizontal_->raise();
    vertical_->raise();
    corner_->raise();
    // The ranges clamp the bars' values; the controls follow.
    ScrollTo({horizontal_->value(), vertical_->value()});
}

void FormScroller::ScrollTo(QPoint position) {
    // The delta is old minus new, so a larger y offset moves the controls up.
    const QPoint delta = position_ - position;
    if (delta.isNull()) return;
    position_ = position;
    for (QObject* child : form_->children()) {
        if (IsControl(child)) static_cast<QWidget*>(child)->move(static_cast<QWidget*>(child)->pos() + delta);
    }
}

void FormScroller::ScrollIntoView(QWidget* control) {
    const QRect r = control->geometry();
    // setValue clamps to the range and emits valueChanged only on a change, and that signal does
    // the moving through ScrollTo.
    horizontal_->setValue(horizontal_->value() + OffsetToShow(r.left(), r.left() + r.width(), view_.width()));
    vertical_->setValue(vertical_->value() + OffsetToShow(r.top(), r.top() + r.height(), view_.height()));
}

bool FormScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) UpdateBars();
        // Wheel turns the controls do not take scroll the form.
        if (event->type() == QEvent::Wheel && vertical_->isVisible()) {
            // The vertical bar scrolls by its own step; returning true keeps the form from also
            // handling the wheel event.
            QCoreApplication::sendEvent(vertical_, event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qx::classlib
