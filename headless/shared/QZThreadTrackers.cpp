// Registration, listing and clearing of the thread trackers.
#include "QZThreadTrackers.h"

QZThreadTrackers QZThreadTrackers::_instance;

void QZThreadTrackers::registerThreadTracker(QZThreadTracker* tracker) {
    std::lock_guard lock(mutex_);
    live_.insert(tracker);
}

void QZThreadTrackers::unregisterThreadTracker(QZThreadTracker* tracker) {
    QZThreadTracker copy(*tracker); // under the tracker's own lock, before the registry's
    std::lock_guard lock(mutex_);
    terminated_.push_back(std::move(copy));
    live_.erase(tracker);
}

std::vector<QZThreadTracker> QZThreadTrackers::getAllThreads() {
    std::lock_guard lock(mutex_);
    std::vector<QZThreadTracker> all;
    all.reserve(live_.size() + terminated_.size());
    for (QZThreadTracker* tracker : live_)
        all.emplace_back(*tracker);
    all.insert(all.end(), terminated_.begin(), terminated_.end());
    return all;
}

void QZThreadTrackers::clear() {
    std::lock_guard lock(mutex_);
    for (QZThreadTracker* tracker : live_) {
        tracker->lock();
        tracker->clearOnNextLoop_ = true;
        tracker->unlock();
    }
    terminated_.clear();
}
