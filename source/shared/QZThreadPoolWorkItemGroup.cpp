// Tracking and awaiting the pieces of a computation split over a thread pool.
#include "QZThreadPoolWorkItemGroup.h"

#include "QZLock.h"
#include "QZThreadPoolWorkItem.h"

#include <algorithm>

QZThreadPoolWorkItemGroup::~QZThreadPoolWorkItemGroup() {
    waitUntilComplete();
}

Platform::_QZAsyncHandle* QZThreadPoolWorkItemGroup::queueWorkItem(QZThreadPoolWorkItem* item) {
    // Registered before any worker can see it, so its completion never precedes its registration.
    QZLock lock(listMutex_, true, QZ_SOURCE_LOCATION);
    pendingItems_.push_back(item);
    return pool_.addWorkItem(item, false);
}

void QZThreadPoolWorkItemGroup::removeWorkItem(QZThreadPoolWorkItem* item) {
    QZLock lock(listMutex_, true, QZ_SOURCE_LOCATION);
    auto it = std::find(pendingItems_.begin(), pendingItems_.end(), item);
    if (it != pendingItems_.end())
        pendingItems_.erase(it);
    QZLock conditionLock(conditionMutex_, true, QZ_SOURCE_LOCATION);
    completed_.notify_all();
}

size_t QZThreadPoolWorkItemGroup::pendingCount() {
    QZLock lock(listMutex_, true, QZ_SOURCE_LOCATION);
    return pendingItems_.size();
}

void QZThreadPoolWorkItemGroup::waitUntilComplete() {
    while (pendingCount() != 0) {
        QZLock lock(conditionMutex_, true, QZ_SOURCE_LOCATION);
        completed_.wait_for(conditionMutex_, kWaitSlice);
    }
}
