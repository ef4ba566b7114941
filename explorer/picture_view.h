// A picture of the tool's painting routine on screen: the page, as high as
// the picture says and as wide as the widget's shape asks, scaled to the
// widget (vector painting, so sharp at any device pixel ratio), zoomed
// about the pointer with the wheel or +/−, panned by dragging or the arrow
// keys, back to the whole page with ResetView.
#pragma once

#include <QPointF>
#include <QWidget>
#include <optional>

#include "plot/picture_data.h"

namespace qx::explorer {

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void SetPicture(const plot::Picture& picture);
    void ClearPicture();
    const std::optional<plot::Picture>& Picture() const { return picture_; }

    void ResetView();
    void ZoomBy(qreal factor, QPointF widgetPoint);
    qreal Zoom() const { return zoom_; }
    // How long the last paint took, in milliseconds.
    double LastPaintMs() const { return lastPaintMs_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF PageSize() const;
    QPointF PageCentre() const;
    qreal FitScale() const;
    QTransform PageToWidget() const;
    void Pan(QPointF widgetDelta);
    void KeepPageInView();

    std::optional<plot::Picture> picture_;
    qreal zoom_ = 1;
    QPointF centre_;  // the page point at the widget's centre
    std::optional<QPointF> dragFrom_;
    double lastPaintMs_ = 0;
};

}  // namespace qx::explorer
