// QZThreadTrackerLoopIteration: a scope object that brackets one iteration of a thread's loop and
// records it in the calling thread's tracker (nothing when the thread has none).
#pragma once

#include "QZThreadTracker.h"

#include <functional>

class QZWorkItem;

class QZThreadTrackerLoopIteration {
public:
    // Calls its argument once for every queued work item.
    using WorkItemEnumerator = std::function<void(const std::function<void(const QZWorkItem&)>&)>;

    // Begins an iteration with `queueLength` items queued; `enumerate`, when given, lists them so that
    // each origin's queue depth is counted.
    explicit QZThreadTrackerLoopIteration(uint64_t queueLength, const WorkItemEnumerator& enumerate = {});
    // Ends the iteration: adds its time to the active time and merges the scope samples.
    ~QZThreadTrackerLoopIteration();
    QZThreadTrackerLoopIteration(const QZThreadTrackerLoopIteration&) = delete;
    QZThreadTrackerLoopIteration& operator=(const QZThreadTrackerLoopIteration&) = delete;

private:
    QZThreadTracker* tracker_;
    QZThreadTracker::Instant start_{};
};
