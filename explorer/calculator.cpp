/*
 * Keeps at most one current Job. Start cancels the previous job, runs ComputeRow for the new one
 * on the pool, and posts its row back through inbox_. There, Deliver and the progress callback act
 * only while that same job is still current_. A cancelled job either ends in EAbort with nothing
 * posted or, if its row was done first, is dropped by Deliver's identity check.
 */
#include "explorer/calculator.h"

#include "errors/errors.h"

namespace qx::explorer {

struct Calculator::Job {
    Control control;
};

Calculator::Calculator(QObject* parent) : QObject(parent) {
    // A stale request may still be finishing while the new one starts.
    pool_.setMaxThreadCount(2);
}

Calculator::~Calculator() {
    Cancel();
    pool_.waitForDone();
}

void Calculator::Cancel() {
    if (!current_) return;
    current_->control.cancel = true;
    // Only the calculator's hold is dropped; the worker's lambda still holds the Job, and so its
    // Control stays alive.
    current_.reset();
    ++cancelled_;
    emit Cancelled();
}

void Calculator::Start(const EntryTexts& texts, RuleSet rules) {
    Cancel();
    auto job = std::make_shared<Job>();
    current_ = job;
    job->control.progress = QueuedProgress(inbox_, job, [this](const std::shared_ptr<Job>& held, double share) {
        if (held == current_) emit Progress(share);
    });
    StartTask(pool_, [this, job, texts, rules] {
        try {
            auto row = std::make_shared<calc::Row>(ComputeRow(texts, rules, job->control));
            PostCall(inbox_, [this, job, row] { Deliver(job, std::move(*row)); });
        } catch (const EAbort&) {
            // Stale: a newer request replaced it, nothing to deliver.
        }
    });
}

void Calculator::Deliver(const std::shared_ptr<Job>& job, calc::Row row) {
    if (job != current_) return;
    current_.reset();
    row_ = std::move(row);
    emit Finished();
}

}  // namespace qx::explorer
