// QZThread: a named message-loop thread that runs the work items of its queue one after the other.
#pragma once

#include "QZThreadQueue.h"
#include "QZThreadType.h"

#include <cstdint>
#include <string>
#include <thread>

class QZThread {
public:
    // A thread of `type` called `name`; not started.
    QZThread(QZThreadType type, std::string name);
    // Quits the thread and waits for it to end.
    ~QZThread();
    QZThread(const QZThread&) = delete;
    QZThread& operator=(const QZThread&) = delete;

    // Starts the thread, first waiting for an earlier run of it to end; items queued before the start are
    // cancelled. Returns true.
    bool startThread();
    // Asks the loop to end after the item it is running; with `wait`, returns once the thread has ended.
    // Items still queued are cancelled at the next start or when the thread object is destroyed.
    void quit(bool wait);

    // The queue that feeds the thread; add items once the thread was started.
    QZThreadQueue& getQueue() { return queue_; }

    // A new work-item id, unique within the run: 0, 1, 2, ... Any thread.
    static int32_t getNewWorkItemId();

private:
    void threadProc();
    void join();

    QZThreadType type_;
    std::string name_;
    QZThreadQueue queue_;
    std::thread thread_;
};
