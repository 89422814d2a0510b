// Filling and draining a main-thread work-item queue.
#include "QZAsyncWorkItemQueue.h"

#include "QZWorkItemExecutionTracker.h"

#include <chrono>

void QZAsyncWorkItemQueue::addWorkItem(QZAsyncWorkItem* item, bool nextTick) {
    std::unique_ptr<QZAsyncWorkItem> owned(item);
    owned->markAsQueued();
    std::lock_guard lock(mutex_);
    (nextTick ? nextTick_ : current_).push_back(std::move(owned));
}

void QZAsyncWorkItemQueue::processWorkItems(double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    while (processNextWorkItem()) {
        if (budgetMs == 0)
            continue;
        auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        if (double(elapsed.count()) / 1000.0 >= budgetMs)
            break;
    }
    mergeNextTickQueue();
}

bool QZAsyncWorkItemQueue::processNextWorkItem() {
    std::unique_ptr<QZAsyncWorkItem> item;
    {
        std::lock_guard lock(mutex_);
        if (current_.empty())
            return false;
        item = std::move(current_.front());
        current_.pop_front();
    }
    bool finished = false;
    {
        QZWorkItemExecutionTracker timing(item.get());
        finished = item->execute();
    }
    if (!finished)
        (void)item.release(); // the item handed itself on
    return true;
}

void QZAsyncWorkItemQueue::mergeNextTickQueue() {
    std::lock_guard lock(mutex_);
    for (auto& item : nextTick_)
        current_.push_back(std::move(item));
    nextTick_.clear();
}

size_t QZAsyncWorkItemQueue::size() {
    std::lock_guard lock(mutex_);
    return current_.size();
}
