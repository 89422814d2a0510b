// QZAsyncWorkItemQueue: a queue of work items that the main thread drains on its frame tick within a time
// budget. Any thread may add items; one thread processes them.
#pragma once

#include "QZAsyncWorkItem.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

class QZAsyncWorkItemQueue {
public:
    QZAsyncWorkItemQueue() = default;
    // Destroys the items still queued without running or cancelling them.
    ~QZAsyncWorkItemQueue() = default;
    QZAsyncWorkItemQueue(const QZAsyncWorkItemQueue&) = delete;
    QZAsyncWorkItemQueue& operator=(const QZAsyncWorkItemQueue&) = delete;

    // Marks `item` queued and takes ownership. With `nextTick` it waits for the next processing pass.
    void addWorkItem(QZAsyncWorkItem* item, bool nextTick);
    // Runs queued items until none is left or, when `budgetMs` is not 0, until that many milliseconds have
    // passed (checked after each item; at least one runs when any is queued). Then items posted for the next
    // tick join the queue. A budget of 0 runs the queue dry. Items run with the queue unlocked.
    void processWorkItems(double budgetMs);
    // Runs the oldest item; false when none is queued. An item whose execute returns true is destroyed.
    bool processNextWorkItem();
    // Appends the items posted for the next tick to the queue, in order.
    void mergeNextTickQueue();
    // The number of items ready to run (next-tick items not counted).
    size_t size();

private:
    std::mutex mutex_;
    std::deque<std::unique_ptr<QZAsyncWorkItem>> current_;
    std::deque<std::unique_ptr<QZAsyncWorkItem>> nextTick_;
};
