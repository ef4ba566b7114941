// One request of the explorer, computed off the GUI thread: the chosen
// rules over the entries exactly as the window reads them, then each rule's
// exact value and the split of its error, as the command-line tool reports
// them.  The outcome is the tool's own row, so that the numbers panel and
// the CSV export show what `quadrivex-calc --exact` would.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "core/rule.h"
#include "explorer/hand_off.h"
#include "request/compute_request.h"
#include "tools/report.h"

namespace qx::explorer {

// What a running computation is told from outside and tells back.
struct Control {
    std::atomic<bool> cancel{false};
    std::function<void(double)> progress;  // 0 to 1; called on the computing thread
};

// A progress callback for `job` that hands each share to `show(job, share)`
// on `inbox`'s thread.  It holds the job weakly: the job owns its callback,
// so a strong hold would be a cycle and no job would ever be freed.
template <typename Job, typename Show>
std::function<void(double)> QueuedProgress(Inbox& inbox, const std::shared_ptr<Job>& job, Show show) {
    const std::weak_ptr<Job> weak = job;
    return [&inbox, weak, show](double share) {
        PostCall(inbox, [weak, show, share] {
            if (const auto held = weak.lock()) show(held, share);
        });
    };
}

// Raises EAbort once `control.cancel` is set (checked while the sums run
// and between the exact rules).  An entry or request error is the row's
// `error`, as the tool reports it; a rule's own failure is that rule's.
calc::Row ComputeRow(const EntryTexts& texts, RuleSet rules, Control& control);

}  // namespace qx::explorer
