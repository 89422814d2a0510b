// QZThread: a message-loop thread. It takes the messages of its QZThreadQueue one at a time and dispatches
// them; work items (messages of id 1) run on it, and a quit message ends the loop. Subclasses handle their
// own message ids in dispatchMessage.
#pragma once

#include "QZSimpleThread.h"
#include "QZThreadQueue.h"

#include <atomic>
#include <cstdint>
#include <string>

class QZThread : public QZSimpleThread {
public:
    // A thread of `type` called `name`; not started.
    QZThread(QZThreadType type, std::string name, bool lowPriority = false);
    // Quits the thread and waits for it to end. Items still queued are cancelled and destroyed.
    ~QZThread() override;

    // Starts the thread, first waiting for an earlier run to end; messages queued before the start are
    // dropped (their items cancelled). Returns true.
    bool startThread() override;
    // When the thread was started: ends the loop before any other queued message and tells the running item
    // to cancel (it runs on until it notices). With `wait`, returns once the thread has ended.
    virtual void quit(bool wait);
    // Cancels the item with `handle`: a running one is told to cancel and forgotten (it is still destroyed
    // after its run if execute answers true); a queued one is destroyed without cancel. False when nothing
    // matched.
    bool cancelWorkItem(Platform::_QZAsyncHandle* handle);
    // Forgets `item` as the running item; called when a running item moves itself elsewhere.
    void clearWorkItem(QZAsyncWorkItem* item);
    // Posts a high-priority message of `id` carrying `text`.
    bool postHighPriMessage(uint32_t id, std::string text) { return queue_.postHighPriMessage(id, std::move(text)); }

    // The queue that feeds the thread; post once the thread was started.
    QZThreadQueue& getQueue() { return queue_; }

    // A new work-item id, unique within the run: 0, 1, 2, ... Any thread.
    static int32_t getNewWorkItemId();

protected:
    void threadProc() override;
    // Runs the message loop until a quit.
    virtual void loop();
    // Handles one message: runs the work item of an id-1 message and answers true; false for anything else.
    virtual bool dispatchMessage(QZThreadMessage& message);

    std::atomic<bool> quitRequested_{false};
    // How long a wait for a message lasts before it gives a time-out message; 0 waits without time-out.
    uint64_t waitTimeoutMs_ = 0;

private:
    QZThreadQueue queue_;
    QZMutex<79> itemMutex_;                    // guards executingItem_; taken after the queue's lock
    QZAsyncWorkItem* executingItem_ = nullptr; // the item being run, null when idle
};
