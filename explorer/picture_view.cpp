/*
 * Shows a plot::Picture through one page-to-widget transform, built from a fit scale, a zoom
 * between 1 and 64, and the page point at the widget's centre. Wheel, key and drag input change
 * only zoom_ and centre_, and each change then calls KeepPageInView and a repaint. The page width
 * follows the widget's aspect ratio, so a resize, or a picture of another size, resets the zoom
 * and the centre. paintEvent times itself for LastPaintMs.
 */
#include "explorer/picture_view.h"

#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "plot/paint.h"

namespace qx::explorer {
namespace {

constexpr qreal kMaxZoom = 64;
// Each key press or wheel notch zooms by 1.25, so four notches zoom by about 2.44.
constexpr qreal kKeyZoom = 1.25;
constexpr qreal kKeyPan = 40;  // widget pixels

// A screen reader tells a picture by its role: the view is a graphic, not a
// bare panel.
QAccessibleInterface* AccessibleView(const QString& className, QObject* object) {
    // Returning null leaves other classes to Qt's default handling; only real widgets of this
    // class get the Graphic role.
    if (className != QLatin1String("qx::explorer::PictureView") || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

// The page keeps its height and takes the view's shape, within reason, so
// that a wide window gives the plot its width instead of empty margins.
int PageWidthFor(QSize view, int pageHeight) {
    // A view of zero height, before it is laid out, gets a 3:2 page; for example, page height 400
    // gives width 600.
    if (view.height() <= 0) return pageHeight * 3 / 2;
    // For example, a 1000×400 view has ratio 2.5, which is clamped to 2.4, so a page of height 300
    // becomes 720 wide.
    const qreal shape = std::clamp(static_cast<qreal>(view.width()) / view.height(), 1.0, 2.4);
    return static_cast<int>(std::lround(pageHeight * shape));
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent), centre_(PageCentre()) {
    // The static's initializer runs only once, so the first view constructed installs the factory
    // for the whole process.
    static const bool factoryInstalled = (QAccessible::installFactory(AccessibleView), true);
    (void)factoryInstalled;
    setMinimumSize(320, 200);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
}

QSizeF PictureView::PageSize() const {
    // With no picture, a default Picture's size keeps the transform defined.
    return picture_ ? QSizeF(picture_->width, picture_->height) : QSizeF(plot::Picture().width, plot::Picture().height);
}

QPointF PictureView::PageCentre() const {
    return {PageSize().width() / 2, PageSize().height() / 2};
}

void PictureView::SetPicture(const plot::Picture& picture) {
    const QSizeF before = PageSize();
    picture_ = picture;
    // The incoming picture's width is replaced by one fitted to the widget's shape.
    picture_->width = PageWidthFor(size(), picture_->height);
    // A new picture with the same page size keeps the current zoom and pan; only a change of size
    // resets them.
    if (PageSize() != before) ResetView();
    update();
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!picture_) return;
    const int width = PageWidthFor(size(), picture_->height);
    if (width == picture_->width) return;
    picture_->width = width;
    ResetView();
}

void PictureView::ClearPicture() {
    picture_.reset();
    update();
}

void PictureView::ResetView() {
    zoom_ = 1;
    centre_ = PageCentre();
    update();
}

qreal PictureView::FitScale() const {
    // Taking the smaller ratio makes the whole page fit at zoom 1: a 600×400 page in an 800×400
    // widget gets scale min(1.33, 1) = 1.
    return std::min(width() / PageSize().width(), height() / PageSize().height());
}

QTransform PictureView::PageToWidget() const {
    const qreal scale = FitScale() * zoom_;
    QTransform t;
    // Applied to a page point, these steps run bottom to top: centre_ moves to the origin, is
    // scaled, then moves to the widget's middle, so centre_ lands at the widget's centre.
    t.translate(width() / 2.0, height() / 2.0);
    t.scale(scale, scale);
    t.translate(-centre_.x(), -centre_.y());
    return t;
}

void PictureView::ZoomBy(qreal factor, QPointF widgetPoint) {
    // The page point under the pointer is found before and after the zoom change. Moving the
    // centre by their difference keeps that point under the pointer.
    const QPointF pageBefore = PageToWidget().inverted().map(widgetPoint);
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    const QPointF pageAfter = PageToWidget().inverted().map(widgetPoint);
    centre_ += pageBefore - pageAfter;
    KeepPageInView();
    update();
}

void PictureView::Pan(QPointF widgetDelta) {
    // Widget pixels are divided by the total scale to get page units, and subtracting makes the
    // page follow the pointer. At scale 2, a 40-pixel drag moves the centre 20 page units.
    centre_ -= widgetDelta / (FitScale() * zoom_);
    KeepPageInView();
    update();
}

// The centre never leaves the part of the page that keeps the view filled.
void PictureView::KeepPageInView() {
    const QSizeF page = PageSize();
    // At zoom z the view spans page width / z, so the centre must stay half of that from each
    // edge. At zoom 1 both bounds meet at the page's centre.
    const qreal halfW = page.width() / (2 * zoom_), halfH = page.height() / (2 * zoom_);
    centre_.setX(std::clamp(centre_.x(), halfW, page.width() - halfW));
    centre_.setY(std::clamp(centre_.y(), halfH, page.height() - halfH));
}

void PictureView::paintEvent(QPaintEvent*) {
    QElapsedTimer timer;
    timer.start();
    QPainter painter(this);
    // The whole widget is cleared first, so margins outside the page are filled too.
    painter.fillRect(rect(), palette().base());
    if (picture_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(PageToWidget());
        // The clip is in page units, so nothing drawn outside the page shows at any zoom.
        painter.setClipRect(QRectF(QPointF(0, 0), PageSize()));
        plot::Paint(painter, *picture_);
    }
    lastPaintMs_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void PictureView::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree, 120 per usual wheel notch. Negative deltas zoom out,
    // and a touchpad's partial delta gives a fractional power.
    const qreal notches = event->angleDelta().y() / 120.0;
    ZoomBy(std::pow(kKeyZoom, notches), event->position());
    event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class and start no drag.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) return QWidget::mouseMoveEvent(event);
    Pan(event->position() - *dragFrom_);
    // The anchor moves with each event, so each move pans only by the step since the last one.
    dragFrom_ = event->position();
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing any button ends the drag, even one that did not start it.
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

void PictureView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ZoomBy(kKeyZoom, middle);
    case Qt::Key_Minus:
        return ZoomBy(1 / kKeyZoom, middle);
    case Qt::Key_Left:
        // Each arrow press acts like a 40-pixel drag: Left moves the page right and shows more of
        // its left side.
        return Pan({kKeyPan, 0});
    case Qt::Key_Right:
        return Pan({-kKeyPan, 0});
    case Qt::Key_Up:
        return Pan({0, kKeyPan});
    case Qt::Key_Down:
        return Pan({0, -kKeyPan});
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace qx::explorer
