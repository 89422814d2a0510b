// QZSimpleThread: a named, typed platform thread that runs threadProc. Its body declares the thread type,
// names the thread, registers a thread tracker, lowers its priority when asked, and ends by freeing the
// thread's local records (onThreadExited). The base of QZThread and the network thread.
#pragma once

#include "QZMutex.h"
#include "QZThreadType.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QZSimpleThread {
public:
    // A thread of `type` called `name`; `lowPriority` lowers its scheduling priority. Not started.
    QZSimpleThread(QZThreadType type, std::string name, bool lowPriority);
    // Waits for the thread to end (waitForQuit), so owners make it quit first.
    virtual ~QZSimpleThread();
    QZSimpleThread(const QZSimpleThread&) = delete;
    QZSimpleThread& operator=(const QZSimpleThread&) = delete;

    // Starts the thread, first waiting for an earlier run of it to end. Returns true.
    virtual bool startThread();
    // Waits until the thread has ended; returns at once when none runs or when called on the thread itself.
    void waitForQuit();
    // Whether the caller is this thread while it runs.
    bool isCurrentThread() const;

    const std::string& getName() const { return name_; }
    QZThreadType getThreadType() const { return threadType_; }
    // Whether startThread was ever called.
    bool getHasStarted() const { return hasStarted_.load(); }
    // Whether the latest run has ended.
    bool getHasExited() const { return hasExited_.load(); }

protected:
    // The thread's work.
    virtual void threadProc() = 0;

private:
    void body();

    QZMutex<44> mutex_; // serialises joining
    std::string name_;
    std::unique_ptr<std::thread> thread_;
    QZThreadType threadType_;
    std::atomic<void*> threadId_{nullptr}; // the running thread's handle; null before its body and after it
    bool lowPriority_;
    std::atomic<bool> hasStarted_{false};
    std::atomic<bool> hasExited_{false};
};
