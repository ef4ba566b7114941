#include "explorer/calculator.h"

#include <QMetaObject>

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
    current_.reset();
    ++cancelled_;
    emit Cancelled();
}

void Calculator::Start(const EntryTexts& texts, RuleSet rules) {
    Cancel();
    auto job = std::make_shared<Job>();
    current_ = job;
    // The job's own progress callback holds it weakly: a strong hold would
    // be a cycle, and no job would ever be freed.
    const std::weak_ptr<Job> weak = job;
    job->control.progress = [this, weak](double share) {
        QMetaObject::invokeMethod(
            this,
            [this, weak, share] {
                if (const auto job = weak.lock(); job && job == current_) emit Progress(share);
            },
            Qt::QueuedConnection);
    };
    pool_.start([this, job, texts, rules] {
        try {
            calc::Row row = ComputeRow(texts, rules, job->control);
            QMetaObject::invokeMethod(
                this, [this, job, row = std::move(row)]() mutable { Deliver(job, std::move(row)); },
                Qt::QueuedConnection);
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
