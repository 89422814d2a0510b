// QZThreadQueue: the message queue of one message-loop thread (QZThread). Any thread may post; only the
// owning thread takes messages. Quit messages go to the very front, high-priority messages right after any
// quit messages, everything else to the back. Work items travel as messages of id 1, owned by the queue.
#pragma once

#include "QZAsyncWorkItem.h"
#include "QZMutex.h"
#include "QZThreadMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

class QZThreadQueue {
public:
    // How long a post waits for the owning thread's first start by default.
    static constexpr std::chrono::milliseconds kDefaultStartWait{2000};

    // A post made before the owning thread has ever started waits for that start: without limit once the owner
    // announced the start (threadStarting), else at most `startWait`, and is then refused.
    explicit QZThreadQueue(std::chrono::milliseconds startWait = kDefaultStartWait);
    // Cancels and destroys every queued work item.
    ~QZThreadQueue();
    QZThreadQueue(const QZThreadQueue&) = delete;
    QZThreadQueue& operator=(const QZThreadQueue&) = delete;

    // Moves `message` into the queue (see the order above) and wakes the owning thread. False when refused
    // because the owning thread never started (reported as a bug); `message` then keeps its contents.
    bool postMessage(QZThreadMessage& message, bool highPriority);
    // Posts a message of `id` with a malloc'd `data` block (may be null; freed by the message) and `param`.
    bool postMessage(uint32_t id, void* data, uint32_t param);
    // Posts a high-priority message of `id` carrying `text`.
    bool postHighPriMessage(uint32_t id, std::string text);
    // Marks `item` queued and posts it; the queue owns it from then on. Returns its handle, or null when the
    // post was refused (the item is then cancelled and destroyed).
    Platform::_QZAsyncHandle* addWorkItem(QZAsyncWorkItem* item);
    Platform::_QZAsyncHandle* addHighPriWorkItem(QZAsyncWorkItem* item);

    // For the owning thread. Whether a message waits.
    bool hasMessage();
    // Moves the first message into `message`; false when the queue is empty. A work item it carries is kept
    // for getWorkItem (the message then holds none).
    bool removeMessage(QZThreadMessage& message);
    // Takes the first message, waiting for one. With `milliseconds` > 0 a wait that times out gives a message
    // of id 2; with 0 it waits (in slices of at most 1 s) until something is posted. Always true.
    bool getMessage(QZThreadMessage& message, unsigned milliseconds);
    // Hands over the work item of the message just taken (null when none); the caller owns it.
    QZAsyncWorkItem* getWorkItem();
    // Called by the owner before it starts its thread (`starting` true) and again with false when the start
    // failed: posts made meanwhile wait for the start instead of timing out.
    void threadStarting(bool starting);
    // Marks the owning thread started: posts no longer wait.
    void threadStarted();

    // Destroys the queued item with `handle` without cancelling it. False when nothing matched.
    bool cancelWorkItem(Platform::_QZAsyncHandle* handle);
    // Destroys, without cancelling, every queued item that says it was cancelled.
    void clearCancelledWorkItems();
    // Destroys every queued message; their work items are cancelled and destroyed.
    void clear();
    // The number of queued messages.
    size_t size();
    // Calls `visit` for each queued work item, under the queue's lock.
    void forEachWorkItem(const std::function<void(const QZWorkItem&)>& visit);

private:
    friend class QZThread; // takes the queue lock before its own

    // Places `message` by its id and priority; the lock is held.
    void insertLocked(QZThreadMessage& message, bool highPriority);

    QZMutex<43> mutex_;
    std::condition_variable_any messagePosted_;
    std::deque<QZThreadMessage> messages_;
    std::condition_variable_any startedCondition_;
    QZAsyncWorkItem* currentWorkItem_ = nullptr; // owned until getWorkItem
    bool started_ = false;                       // set once, never cleared
    bool starting_ = false;                      // the owner is starting its thread; cleared when that failed
    const std::chrono::milliseconds startWait_;
};
