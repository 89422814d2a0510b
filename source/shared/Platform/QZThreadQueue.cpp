// Posting to and taking from a message-loop thread's queue.
#include "QZThreadQueue.h"

#include "QZLock.h"
#include "QZPlatformBase.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

QZThreadQueue::QZThreadQueue(std::chrono::milliseconds startWait) : startWait_(startWait) {}

QZThreadQueue::~QZThreadQueue() { clear(); }

bool QZThreadQueue::postMessage(QZThreadMessage& message, bool highPriority) {
    bool started = false;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        // A post racing with the first start waits for it; one to a thread nobody starts is refused.
        if (!started_ && starting_)
            startedCondition_.wait(mutex_, [this] { return started_ || !starting_; });
        started = started_ || startedCondition_.wait_for(mutex_, startWait_, [this] { return started_; });
        if (started)
            insertLocked(message, highPriority);
    }
    if (!started) {
        if (Platform::QZPlatformBase* platform = Platform::get())
            platform->bugcheck(qzSourceBaseName(__FILE__), __LINE__, "Post to a thread that was never started");
        return false;
    }
    messagePosted_.notify_one();
    return true;
}

bool QZThreadQueue::postMessage(uint32_t id, void* data, uint32_t param) {
    QZThreadMessage message(id, data, param);
    return postMessage(message, false);
}

bool QZThreadQueue::postHighPriMessage(uint32_t id, std::string text) {
    QZThreadMessage message(id, nullptr, 0);
    message.text = std::move(text);
    return postMessage(message, true);
}

Platform::_QZAsyncHandle* QZThreadQueue::addWorkItem(QZAsyncWorkItem* item) {
    item->markAsQueued();
    Platform::_QZAsyncHandle* handle = item->getHandle();
    QZThreadMessage message(QZThreadMessage::WorkItem, nullptr, 0);
    message.workItem = item;
    return postMessage(message, false) ? handle : nullptr;
}

Platform::_QZAsyncHandle* QZThreadQueue::addHighPriWorkItem(QZAsyncWorkItem* item) {
    item->markAsQueued();
    Platform::_QZAsyncHandle* handle = item->getHandle();
    QZThreadMessage message(QZThreadMessage::WorkItem, nullptr, 0);
    message.workItem = item;
    return postMessage(message, true) ? handle : nullptr;
}

void QZThreadQueue::insertLocked(QZThreadMessage& message, bool highPriority) {
    if (message.id == QZThreadMessage::Quit) {
        messages_.push_front(std::move(message));
    } else if (highPriority) {
        auto firstOther = std::find_if(messages_.begin(), messages_.end(),
                                       [](const QZThreadMessage& m) { return m.id != QZThreadMessage::Quit; });
        messages_.insert(firstOther, std::move(message));
    } else {
        messages_.push_back(std::move(message));
    }
}

bool QZThreadQueue::hasMessage() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    return !messages_.empty();
}

bool QZThreadQueue::removeMessage(QZThreadMessage& message) {
    std::unique_ptr<QZAsyncWorkItem> unclaimed;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        if (messages_.empty())
            return false;
        message = std::move(messages_.front());
        messages_.pop_front();
        if (message.id == QZThreadMessage::WorkItem) {
            // An item of an earlier message that its thread never claimed is discarded.
            unclaimed.reset(std::exchange(currentWorkItem_, std::exchange(message.workItem, nullptr)));
        }
    }
    if (unclaimed)
        unclaimed->cancel();
    return true;
}

bool QZThreadQueue::getMessage(QZThreadMessage& message, unsigned milliseconds) {
    for (;;) {
        if (removeMessage(message))
            return true;
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        if (!messages_.empty())
            continue;
        if (milliseconds == 0) {
            messagePosted_.wait_for(mutex_, std::chrono::seconds(1));
            continue;
        }
        if (messagePosted_.wait_for(mutex_, std::chrono::milliseconds(milliseconds)) == std::cv_status::timeout) {
            message = QZThreadMessage(QZThreadMessage::TimedOut, nullptr, 0);
            return true;
        }
    }
}

QZAsyncWorkItem* QZThreadQueue::getWorkItem() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    return std::exchange(currentWorkItem_, nullptr);
}

void QZThreadQueue::threadStarting(bool starting) {
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        starting_ = starting;
    }
    startedCondition_.notify_all();
}

void QZThreadQueue::threadStarted() {
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        started_ = true;
    }
    startedCondition_.notify_all();
}

bool QZThreadQueue::cancelWorkItem(Platform::_QZAsyncHandle* handle) {
    if (!handle)
        return false;
    std::unique_ptr<QZAsyncWorkItem> victim;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        if (currentWorkItem_ && currentWorkItem_->getHandle() == handle) {
            victim.reset(std::exchange(currentWorkItem_, nullptr));
        } else {
            auto it = std::find_if(messages_.begin(), messages_.end(), [handle](const QZThreadMessage& m) {
                return m.id == QZThreadMessage::WorkItem && m.workItem && m.workItem->getHandle() == handle;
            });
            if (it == messages_.end())
                return false;
            victim.reset(std::exchange(it->workItem, nullptr));
            messages_.erase(it);
        }
    }
    return true; // the item is destroyed here, outside the lock, without cancel
}

void QZThreadQueue::clearCancelledWorkItems() {
    std::vector<std::unique_ptr<QZAsyncWorkItem>> victims;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        std::deque<QZThreadMessage> kept;
        for (QZThreadMessage& message : messages_) {
            if (message.id == QZThreadMessage::WorkItem && message.workItem && message.workItem->isCancelled())
                victims.emplace_back(std::exchange(message.workItem, nullptr));
            else
                kept.push_back(std::move(message));
        }
        messages_.swap(kept);
    }
}

void QZThreadQueue::clear() {
    std::deque<QZThreadMessage> dropped;
    QZThreadMessage unclaimed;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        dropped.swap(messages_);
        unclaimed.workItem = std::exchange(currentWorkItem_, nullptr);
    }
    // Outside the lock: an item's cancel may post to this queue. Freeing a message cancels its item.
    dropped.clear();
}

size_t QZThreadQueue::size() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    return messages_.size();
}

void QZThreadQueue::forEachWorkItem(const std::function<void(const QZWorkItem&)>& visit) {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    for (const QZThreadMessage& message : messages_)
        if (message.workItem)
            visit(*message.workItem);
}
