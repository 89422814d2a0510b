// QZThreadPoolWorkItemGroup: the pieces of one computation queued on a QZThreadPool. One thread queues the
// pieces and waits until each has reported completion; the pool's workers report as the pieces finish.
#pragma once

#include "QZMutex.h"
#include "QZThreadPool.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>

class QZThreadPoolWorkItem;

class QZThreadPoolWorkItemGroup {
public:
    // How long one wait for a completion lasts before the pending count is read again.
    static constexpr std::chrono::milliseconds kWaitSlice{5};

    // A group on `pool`, which must outlive it.
    explicit QZThreadPoolWorkItemGroup(QZThreadPool& pool) : pool_(pool) {}
    // Waits until every queued item completed.
    virtual ~QZThreadPoolWorkItemGroup();
    QZThreadPoolWorkItemGroup(const QZThreadPoolWorkItemGroup&) = delete;
    QZThreadPoolWorkItemGroup& operator=(const QZThreadPoolWorkItemGroup&) = delete;

    // Registers `item` as pending, then queues it on the pool at normal priority; returns its handle. Called
    // through QZThreadPoolWorkItem::queueToGroup.
    Platform::_QZAsyncHandle* queueWorkItem(QZThreadPoolWorkItem* item);
    // Forgets `item` as pending and signals the waiter. Called through QZThreadPoolWorkItem::setIsComplete.
    void removeWorkItem(QZThreadPoolWorkItem* item);
    // Returns once no item is pending, reading the count again at least every 5 ms.
    void waitUntilComplete();

    // The number of items queued and not yet complete.
    size_t pendingCount();

private:
    QZThreadPool& pool_;
    QZMutex<71> listMutex_; // guards pendingItems_; taken before the pool's lock and the condition lock
    std::list<QZThreadPoolWorkItem*> pendingItems_;
    QZMutex<72> conditionMutex_;
    std::condition_variable_any completed_;
};
