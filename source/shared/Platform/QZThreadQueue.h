// QZThreadQueue: the work-item queue of one message-loop thread (QZThread). Any thread may add items; only
// the owning thread takes them.
#pragma once

#include "QZAsyncWorkItem.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class QZThreadQueue {
public:
    QZThreadQueue() = default;
    // Cancels and destroys the items still queued.
    ~QZThreadQueue();
    QZThreadQueue(const QZThreadQueue&) = delete;
    QZThreadQueue& operator=(const QZThreadQueue&) = delete;

    // Marks `item` queued and appends it; the queue owns it from then on. Any thread.
    void addWorkItem(QZAsyncWorkItem* item);

    // For the owning thread: waits for the next item and hands it over, or returns null once a quit was
    // posted (items still queued then stay queued).
    std::unique_ptr<QZAsyncWorkItem> waitForWorkItem();
    // Asks the owning thread's loop to end; it takes no further item. Any thread.
    void postQuit();
    // Cancels and destroys every queued item and forgets a posted quit.
    void clear();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::unique_ptr<QZAsyncWorkItem>> items_;
    bool quit_ = false;
};
