// Waits for a long request with a sign of life: after a short grace time a
// modal progress dialog with "Annulla" over the form, the event loop running
// meanwhile so that the window repaints and the desktop sees it answer.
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

    explicit ProgressWaiter(QWidget* owner) : owner_(owner) {}
    void Wait(RunningRequest& request) override;

private:
    QWidget* owner_;
};

}  // namespace qx::ui
