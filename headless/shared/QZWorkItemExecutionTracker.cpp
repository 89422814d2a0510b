// Wait and run timing of work items.
#include "QZWorkItemExecutionTracker.h"

#include "QZWorkItem.h"

QZWorkItemExecutionTracker::QZWorkItemExecutionTracker(const QZWorkItem* item)
    : QZWorkItemExecutionTracker(item->queuedTime(), item->getSource()) {}

QZWorkItemExecutionTracker::QZWorkItemExecutionTracker(QZThreadTracker::Instant queued, const SourceLocation& origin)
    : queued_(queued), origin_(origin), start_(QZThreadTracker::Clock::now()) {
    origin_.resolveIntern();
}

QZWorkItemExecutionTracker::~QZWorkItemExecutionTracker() {
    QZThreadTracker* tracker = QZThreadTracker::tlsGet();
    if (!tracker)
        return;
    const QZThreadTracker::Instant end = QZThreadTracker::Clock::now();
    // An item run without being queued did not wait.
    const QZThreadTracker::Duration wait =
        queued_ == QZThreadTracker::Instant() ? QZThreadTracker::Duration(0) : start_ - queued_;
    tracker->lock();
    tracker->addWorkItemLocked(origin_, wait, end - start_);
    tracker->unlock();
}
