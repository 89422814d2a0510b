// QZThreadPool: a fixed set of message-loop threads that take asynchronous work items strictly in turn. Used to
// split one large computation into pieces that run in parallel (see QZThreadPoolWorkItemGroup).
#pragma once

#include "QZAsyncWorkItem.h"
#include "QZMutex.h"
#include "QZThread.h"
#include "QZThreadType.h"

#include <memory>
#include <string>
#include <vector>

class QZThreadPool {
public:
    // An empty pool whose workers will be of `type`.
    explicit QZThreadPool(QZThreadType type);
    // Quits the pool.
    ~QZThreadPool();
    QZThreadPool(const QZThreadPool&) = delete;
    QZThreadPool& operator=(const QZThreadPool&) = delete;

    // Creates and starts `count` workers named `name` followed by their index ("RawDecoder0", ...).
    void init(unsigned count, const std::string& name);
    // Hands `item` to the next worker in turn (ahead of its queued items with `highPriority`); the worker owns it
    // from then on. Returns the item's handle; null when the pool has no workers (the item is then cancelled and
    // destroyed). Any thread.
    Platform::_QZAsyncHandle* addWorkItem(QZAsyncWorkItem* item, bool highPriority);
    // Quits and destroys every worker in index order, each after its thread ended; items still queued are
    // cancelled and destroyed. The pool is empty afterwards and may be initialised again.
    void quit();

    // The number of workers.
    unsigned count();

private:
    QZThreadType threadType_;
    QZMutex<70> mutex_; // guards threads_ and nextIndex_
    std::vector<std::unique_ptr<QZThread>> threads_;
    unsigned nextIndex_ = 0; // the worker that receives the next item
};
