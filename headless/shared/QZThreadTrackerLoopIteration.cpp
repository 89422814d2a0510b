// Loop iteration bracketing on the calling thread's tracker.
#include "QZThreadTrackerLoopIteration.h"

#include "QZWorkItem.h"

QZThreadTrackerLoopIteration::QZThreadTrackerLoopIteration(uint64_t queueLength, const WorkItemEnumerator& enumerate)
    : tracker_(QZThreadTracker::tlsGet()) {
    if (!tracker_)
        return;
    // The queue is listed before the spin lock is taken: the enumerator is the queue's code.
    std::vector<SourceLocation> queued;
    if (enumerate)
        enumerate([&queued](const QZWorkItem& item) { queued.push_back(item.getSource()); });
    tracker_->lock();
    start_ = QZThreadTracker::Clock::now();
    tracker_->beginIterationLocked(queueLength, queued, start_);
    tracker_->unlock();
}

QZThreadTrackerLoopIteration::~QZThreadTrackerLoopIteration() {
    if (!tracker_)
        return;
    tracker_->lock();
    tracker_->endIterationLocked(start_, QZThreadTracker::Clock::now());
    tracker_->unlock();
}
