#include "explorer/hand_off.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace qx::explorer {
namespace {

// Everything written before Release(token) is seen by the thread that
// calls Acquire(token) once the token has reached it.
void Release([[maybe_unused]] void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(token);
#endif
}

void Acquire([[maybe_unused]] void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(token);
#endif
}

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct CallEvent : QEvent {
    explicit CallEvent(std::function<void()> c) : QEvent(kCallEvent), call(std::move(c)) {}
    std::function<void()> call;
};

}  // namespace

// The task goes on the heap before the release, so that all of it is
// written before the pool's thread can see it.
void StartTask(QThreadPool& pool, std::function<void()> task) {
    auto* held = new std::function<void()>(std::move(task));
    Release(held);
    pool.start([held] {
        Acquire(held);
        const std::unique_ptr<std::function<void()>> owned(held);
        (*owned)();
    });
}

// Acquired before the event is read at all: all of it was written on the
// posting thread.
bool Inbox::event(QEvent* event) {
    Acquire(event);
    if (event->type() != kCallEvent) return QObject::event(event);
    static_cast<CallEvent*>(event)->call();
    return true;
}

void PostCall(Inbox& inbox, std::function<void()> call) {
    auto* event = new CallEvent(std::move(call));
    Release(event);
    QCoreApplication::postEvent(&inbox, event);
}

}  // namespace qx::explorer
