// Posting to and taking from a message-loop thread's queue.
#include "QZThreadQueue.h"

QZThreadQueue::~QZThreadQueue() {
    clear();
}

void QZThreadQueue::addWorkItem(QZAsyncWorkItem* item) {
    std::unique_ptr<QZAsyncWorkItem> owned(item);
    owned->markAsQueued();
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(owned));
    }
    posted_.notify_one();
}

std::unique_ptr<QZAsyncWorkItem> QZThreadQueue::waitForWorkItem() {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return quit_ || !items_.empty(); });
    if (quit_)
        return nullptr;
    std::unique_ptr<QZAsyncWorkItem> item = std::move(items_.front());
    items_.pop_front();
    return item;
}

void QZThreadQueue::postQuit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    posted_.notify_all();
}

void QZThreadQueue::clear() {
    std::deque<std::unique_ptr<QZAsyncWorkItem>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(items_);
        quit_ = false;
    }
    // Outside the lock: an item's cancel may post to this queue.
    for (auto& item : dropped) {
        item->cancel();
        item.reset();
    }
}
