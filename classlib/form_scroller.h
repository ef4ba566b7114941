// A form's scroll bars, as a form has them by default: shown only while the
// client area is smaller than the extent of its controls, gone once it is
// large enough again.  Scrolling moves the controls; resizing alone never
// does (unless the window grows past a scrolled position, which then winds
// back).  Focus arriving at a control out of sight scrolls it into view.
// Where both bars show, the corner between them is covered in the form's
// colour, so that no scrolled control shows through it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QScrollBar;
class QWidget;

namespace qx::classlib {

class FormScroller : public QObject {
    Q_OBJECT
public:
    explicit FormScroller(QWidget* form);

    // Where the view stands in the controls' own coordinates.
    QPoint Position() const { return position_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize ControlsExtent() const;
    void UpdateBars();
    void ScrollTo(QPoint position);
    void ScrollIntoView(QWidget* control);
    bool IsControl(const QObject* object) const;

    QWidget* form_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QWidget* corner_;
    QPoint position_;
    QSize view_;
};

}  // namespace qx::classlib
