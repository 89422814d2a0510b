// QZNSRunLoopThread: the thread of a QZNSRunLoopOrSimpleWorkerThread and its run loop. On Linux the run loop
// is a queue of blocks with a condition variable: the thread runs the blocks posted to it, in order, until
// it is told to quit.
#pragma once

#include "QZThreadType.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class QZNSRunLoopOrSimpleWorkerThread;

class QZNSRunLoopThread {
public:
    // A thread for `owner` (which must outlive it) called `name`, of `type`; not started.
    QZNSRunLoopThread(QZNSRunLoopOrSimpleWorkerThread* owner, std::string name, QZThreadType type);
    // Quits and waits for the loop to end.
    ~QZNSRunLoopThread();
    QZNSRunLoopThread(const QZNSRunLoopThread&) = delete;
    QZNSRunLoopThread& operator=(const QZNSRunLoopThread&) = delete;

    // Starts the thread: it names itself, declares its type, calls the owner's onLoopStart, runs its loop
    // and calls the owner's onLoopEnd.
    void start();
    // Queues `block` to run on the thread's loop. False, with the block dropped, once a quit was asked for.
    // Any thread.
    bool performBlock(std::function<void()> block);
    // Ends the loop after the block it is running (blocks still queued are dropped) and waits until the loop
    // has ended; from the loop's own thread it only asks. Any thread.
    void quit();
    // Whether the loop has ended.
    bool isDead() const { return _dead.load(); }

private:
    void main();

    std::mutex mutex_; // guards blocks_ and the start and join of thread_
    std::condition_variable wake_;
    std::deque<std::function<void()>> blocks_;
    std::atomic<bool> _quit{false};
    std::atomic<bool> _dead{false};
    QZNSRunLoopOrSimpleWorkerThread* _owner;
    std::string _name;
    QZThreadType _threadType;
    std::thread thread_;
};
