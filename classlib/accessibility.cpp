/*
 * Installs, once, a factory that Qt consults for each accessible object, trying the object's class
 * names from most derived up. A top-level TForm gets an interface with the Window role, and a
 * QProgressBar gets one that also reports its value. Any other class gets nullptr, so Qt falls
 * back to its defaults.
 */
#include "classlib/accessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QProgressBar>

#include "classlib/tform.h"

namespace qx::classlib {
namespace {

// Adds the value interface through interface_cast, which is how Qt finds it. The Value text is the
// bar's displayed text rather than the number, so a range of 0 to 200 at 84 still reads "42%".
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressBarAccessible(QProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Bar()->text() : QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return Bar()->value(); }
    // Writes from assistive tools are ignored, so the bar's value changes only through the
    // program.
    void setCurrentValue(const QVariant&) override {}  // shows progress, takes none
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    QProgressBar* Bar() const { return static_cast<QProgressBar*>(widget()); }
};

// Qt asks with each class name up the object's hierarchy, most derived first.
QAccessibleInterface* Accessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TForm::staticMetaObject.className())) {
        auto* form = static_cast<TForm*>(object);
        // A form that is not a window returns nullptr, so Qt tries the next class name up and
        // treats the form as a plain widget.
        return form->isWindow() ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
    }
    if (className == QLatin1String(QProgressBar::staticMetaObject.className())) {
        return new ProgressBarAccessible(static_cast<QProgressBar*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // A function-local static is initialised exactly once, even across threads, so repeat calls
    // never install the factory twice. The comma operator turns the void call into an initialiser.
    static const bool installed = (QAccessible::installFactory(Accessible), true);
    (void)installed;
}

}  // namespace qx::classlib
