// QZAsyncWorkItemQueue: a queue of work items that one thread (the main thread, on its frame tick) drains
// within a time budget. Any thread may add items, for this pass or for the next one. The queue is its own
// lock and owns the items it holds; once shut down it refuses new items.
#pragma once

#include "QZAsyncWorkItem.h"
#include "QZMutex.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

class QZAsyncWorkItemQueue : public QZMutex<1> {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Budgets are measured with `clock` (the steady clock unless a test gives another).
    explicit QZAsyncWorkItemQueue(Clock clock = &std::chrono::steady_clock::now);
    // Destroys the items still queued without running or cancelling them.
    ~QZAsyncWorkItemQueue() override;
    QZAsyncWorkItemQueue(const QZAsyncWorkItemQueue&) = delete;
    QZAsyncWorkItemQueue& operator=(const QZAsyncWorkItemQueue&) = delete;

    // Marks `item` queued and takes ownership; with `nextTick` it waits for the next processing pass.
    // Returns its handle; after shutdown the item is destroyed at once and the result is null. Any thread.
    Platform::_QZAsyncHandle* addWorkItem(QZAsyncWorkItem* item, bool nextTick);
    // Runs queued items until none is left or, when `budgetMs` is not 0, until that many milliseconds have
    // passed (checked after each item; at least one runs when any is queued). Then items posted for the next
    // tick join the queue. A budget of 0 runs the queue dry. Items run with the queue unlocked.
    void processWorkItems(double budgetMs);
    // Runs the oldest item; false when none is queued. An item whose execute returns true is destroyed.
    bool processNextWorkItem();
    // Appends the items posted for the next tick to the queue, in order.
    void mergeNextTickQueue();
    // Destroys, without cancelling, the item with `handle` from either queue. False when not found.
    bool cancelWorkItem(Platform::_QZAsyncHandle* handle);
    // The number of items ready to run (next-tick items not counted).
    size_t size();
    // Destroys every item of both queues without running or cancelling them.
    void clear();
    // Refuses every later item, then clears. Final.
    void shutdown();

private:
    Clock clock_;
    std::deque<QZAsyncWorkItem*> current_;
    std::deque<QZAsyncWorkItem*> nextTick_;
    std::atomic<bool> isShutdown_{false};
};
