#include "ui/progress_waiter.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

#include "classlib/tapplication.h"

namespace qx::ui {
namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// A modal dialog would make the window system's close request and a click
// on "ESCI" vanish until the run ends; instead the dialog stays modeless and
// this holds back every other input to the form (its entries, "Calcola").
class FormInputHold : public QObject {
public:
    FormInputHold(QWidget* form, QWidget* exit) : form_(form), exit_(exit) { qApp->installEventFilter(this); }
    ~FormInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!IsUserInput(event->type()) || !receiver->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget->window() != form_) return false;
        return widget != exit_ && !exit_->isAncestorOf(widget);
    }

private:
    QWidget* form_;
    QWidget* exit_;
};

}  // namespace

void ProgressWaiter::Wait(RunningRequest& request) {
    if (request.WaitFor(kGraceTime)) return;

    constexpr int kSteps = 1000;
    const FormInputHold hold(owner_->window(), exit_);
    QProgressDialog dialog(QString::fromUtf8(texts::kComputing.data(), texts::kComputing.size()),
                           QStringLiteral("Annulla"), 0, kSteps, owner_);
    dialog.setWindowTitle(classlib::Application()->Title());
    dialog.setWindowModality(Qt::NonModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // A screen reader names the bar by what is running; its value text is
    // the percentage it shows, 0 % from the start rather than blank.
    if (auto* bar = dialog.findChild<QProgressBar*>()) bar->setAccessibleName(dialog.labelText());
    dialog.setValue(0);
    // exec() would make the dialog modal: a loop of its own keeps it modeless.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Escape, the close box and "Annulla" all come here.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&request, &loop] {
        request.Cancel();
        loop.quit();
    });

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (request.Finished()) {
            dialog.accept();
            return;
        }
        dialog.setValue(static_cast<int>(request.Progress() * kSteps));
    });
    poll.start(50);
    dialog.show();
    loop.exec();

    // The dialog also ends when the application is asked to quit ("ESCI",
    // the form's close box, the end of the session).
    if (!request.Finished()) request.Cancel();
    request.Wait();
}

}  // namespace qx::ui
