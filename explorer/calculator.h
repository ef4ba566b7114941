// Runs one request at a time off the GUI thread.  Starting a new one
// cancels the one before, whose outcome is then never delivered: what
// arrives is always the newest request's.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

#include "explorer/computation.h"

namespace qx::explorer {

class Calculator : public QObject {
    Q_OBJECT
public:
    explicit Calculator(QObject* parent = nullptr);
    ~Calculator() override;  // cancels and waits for the running request

    void Start(const EntryTexts& texts, RuleSet rules);
    void Cancel();
    bool Busy() const { return current_ != nullptr; }
    // How many requests were cancelled because a newer one made them stale.
    int CancelledCount() const { return cancelled_; }
    // The last delivered outcome.
    const calc::Row& Row() const { return row_; }

signals:
    void Finished();
    void Progress(double share);
    void Cancelled();

private:
    struct Job;
    void Deliver(const std::shared_ptr<Job>& job, calc::Row row);

    Inbox inbox_;  // outcomes and progress arrive here
    QThreadPool pool_;
    std::shared_ptr<Job> current_;
    calc::Row row_;
    int cancelled_ = 0;
};

}  // namespace qx::explorer
