// Filling and draining a main-thread work-item queue.
#include "QZAsyncWorkItemQueue.h"

#include "QZLock.h"
#include "QZWorkItemExecutionTracker.h"

#include <algorithm>
#include <memory>

QZAsyncWorkItemQueue::QZAsyncWorkItemQueue(Clock clock) : clock_(std::move(clock)) {}

QZAsyncWorkItemQueue::~QZAsyncWorkItemQueue() { clear(); }

Platform::_QZAsyncHandle* QZAsyncWorkItemQueue::addWorkItem(QZAsyncWorkItem* item, bool nextTick) {
    item->markAsQueued();
    {
        QZLock lock(*this, true, QZ_SOURCE_LOCATION);
        if (!isShutdown_) {
            (nextTick ? nextTick_ : current_).push_back(item);
            return item->getHandle();
        }
    }
    delete item;
    return nullptr;
}

void QZAsyncWorkItemQueue::processWorkItems(double budgetMs) {
    const auto start = clock_();
    while (processNextWorkItem()) {
        if (budgetMs == 0)
            continue;
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock_() - start);
        if (double(elapsed.count()) / 1000.0 >= budgetMs)
            break;
    }
    mergeNextTickQueue();
}

bool QZAsyncWorkItemQueue::processNextWorkItem() {
    QZAsyncWorkItem* item = nullptr;
    {
        QZLock lock(*this, true, QZ_SOURCE_LOCATION);
        if (current_.empty())
            return false;
        item = current_.front();
        current_.pop_front();
    }
    bool finished = false;
    {
        QZWorkItemExecutionTracker timing(item);
        finished = item->execute();
    }
    if (finished)
        delete item; // otherwise the item handed itself on
    return true;
}

void QZAsyncWorkItemQueue::mergeNextTickQueue() {
    QZLock lock(*this, true, QZ_SOURCE_LOCATION);
    current_.insert(current_.end(), nextTick_.begin(), nextTick_.end());
    nextTick_.clear();
}

bool QZAsyncWorkItemQueue::cancelWorkItem(Platform::_QZAsyncHandle* handle) {
    if (!handle)
        return false;
    std::unique_ptr<QZAsyncWorkItem> victim;
    {
        QZLock lock(*this, true, QZ_SOURCE_LOCATION);
        auto matches = [handle](const QZAsyncWorkItem* item) { return item->getHandle() == handle; };
        for (std::deque<QZAsyncWorkItem*>* queue : {&current_, &nextTick_}) {
            auto it = std::find_if(queue->begin(), queue->end(), matches);
            if (it != queue->end()) {
                victim.reset(*it);
                queue->erase(it);
                break;
            }
        }
    }
    return victim != nullptr; // destroyed here, outside the lock, without cancel
}

size_t QZAsyncWorkItemQueue::size() {
    QZLock lock(*this, true, QZ_SOURCE_LOCATION);
    return current_.size();
}

void QZAsyncWorkItemQueue::clear() {
    std::deque<QZAsyncWorkItem*> dropped;
    {
        QZLock lock(*this, true, QZ_SOURCE_LOCATION);
        mergeNextTickQueue();
        dropped.swap(current_);
    }
    for (QZAsyncWorkItem* item : dropped)
        delete item;
}

void QZAsyncWorkItemQueue::shutdown() {
    isShutdown_ = true;
    clear();
}
