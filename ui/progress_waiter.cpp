#include "ui/progress_waiter.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

#include "classlib/tapplication.h"

namespace qx::ui {

void ProgressWaiter::Wait(RunningRequest& request) {
    if (request.WaitFor(kGraceTime)) return;

    constexpr int kSteps = 1000;
    QProgressDialog dialog(QString::fromUtf8(texts::kComputing.data(), texts::kComputing.size()),
                           QStringLiteral("Annulla"), 0, kSteps, owner_);
    dialog.setWindowTitle(classlib::Application()->Title());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // A screen reader names the bar by what is running; its value text is
    // the percentage it shows, 0 % from the start rather than blank.
    if (auto* bar = dialog.findChild<QProgressBar*>()) bar->setAccessibleName(dialog.labelText());
    dialog.setValue(0);
    // Escape, the close box and "Annulla" all come here.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&request] { request.Cancel(); });

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (request.Finished()) {
            dialog.accept();
            return;
        }
        dialog.setValue(static_cast<int>(request.Progress() * kSteps));
    });
    poll.start(50);
    dialog.exec();

    // The dialog also ends when the application is asked to quit.
    if (!request.Finished()) request.Cancel();
    request.Wait();
}

}  // namespace qx::ui
