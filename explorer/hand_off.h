// Work handed between the GUI thread and the explorer's pool threads in a
// way ThreadSanitizer can follow.  Qt's thread pool and its event queue
// synchronize under Qt's own locks, futexes inside libraries not built with
// ThreadSanitizer, so it would take every hand-off for a race and could not
// tell a real one.  Each hand-off here is marked as a release where it is
// made and an acquire where it is received; in other builds the marks are
// nothing, and these are Qt's own calls.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>

namespace qx::explorer {

// Runs `task` on one of `pool`'s threads.
void StartTask(QThreadPool& pool, std::function<void()> task);

// Where calls from other threads arrive: on the thread it lives on, in its
// event loop; calls still queued when it is destroyed are dropped.
class Inbox : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* event) override;
};

// Calls `call` on `inbox`'s thread, later; from any thread.
void PostCall(Inbox& inbox, std::function<void()> call);

}  // namespace qx::explorer
