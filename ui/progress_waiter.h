// Waits for a long request with a sign of life: after a short grace time a
// progress dialog with "Annulla" over the form, the event loop running
// meanwhile so that the window repaints and the desktop sees it answer.
// While it is up the form takes no input but its way out: the close box and
// the control given (the form's "ESCI") still end the program, which
// cancels the run first.
#pragma once

#include <chrono>

#include "request/compute_request.h"
#include "request/texts.h"

class QWidget;

namespace qx::ui {

class ProgressWaiter : public LongRequestWaiter {
public:
    // Requests done within this time show no dialog at all.
    static constexpr std::chrono::milliseconds kGraceTime = texts::kProgressGraceTime;

    ProgressWaiter(QWidget* owner, QWidget* exit) : owner_(owner), exit_(exit) {}
    void Wait(RunningRequest& request) override;

private:
    QWidget* owner_;
    QWidget* exit_;
};

}  // namespace qx::ui
