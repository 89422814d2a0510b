// QZWorkItemExecutionTracker: a scope object around the execution of one work item; records how long
// the item waited in its queue and how long it ran in the calling thread's tracker.
#pragma once

#include "QZThreadTracker.h"

class QZWorkItem;

class QZWorkItemExecutionTracker {
public:
    // Times `item`, which must stay alive while this object exists.
    explicit QZWorkItemExecutionTracker(const QZWorkItem* item);
    // Times a run of work queued at `queued` (the zero instant when it was never queued) from `origin`.
    QZWorkItemExecutionTracker(QZThreadTracker::Instant queued, const SourceLocation& origin);
    ~QZWorkItemExecutionTracker();
    QZWorkItemExecutionTracker(const QZWorkItemExecutionTracker&) = delete;
    QZWorkItemExecutionTracker& operator=(const QZWorkItemExecutionTracker&) = delete;

private:
    QZThreadTracker::Instant queued_;
    SourceLocation origin_;
    QZThreadTracker::Instant start_;
};
