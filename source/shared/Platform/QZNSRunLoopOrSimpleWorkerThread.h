// QZNSRunLoopOrSimpleWorkerThread: a worker thread with a run loop, for components that need their own
// event loop thread (the file-system watcher, an HTTP worker). Subclasses set up and tear down on the new
// thread in onLoopStart and onLoopEnd; others post work to its run loop. The thread registers no thread
// tracker and frees no thread-local state of the platform.
#pragma once

#include "QZNSRunLoopThread.h"
#include "QZThreadType.h"

#include <memory>
#include <string>

class QZNSRunLoopOrSimpleWorkerThread {
public:
    // A worker of `type` called `name`; not started.
    QZNSRunLoopOrSimpleWorkerThread(QZThreadType type, std::string name);
    // Quits the loop. Subclasses whose onLoopEnd uses their own members quit in their own destructor.
    virtual ~QZNSRunLoopOrSimpleWorkerThread();
    QZNSRunLoopOrSimpleWorkerThread(const QZNSRunLoopOrSimpleWorkerThread&) = delete;
    QZNSRunLoopOrSimpleWorkerThread& operator=(const QZNSRunLoopOrSimpleWorkerThread&) = delete;

    // Starts the thread, first ending an earlier one.
    void startThread();
    // Ends the loop and waits until it has ended, whatever `wait` says. Nothing when not started.
    void quit(bool wait);
    // The thread's run loop; null before startThread.
    QZNSRunLoopThread* getNSRunLoop() { return thread_.get(); }

    // Run on the new thread before its loop and after it; both do nothing by default.
    virtual void onLoopStart() {}
    virtual void onLoopEnd() {}

private:
    std::unique_ptr<QZNSRunLoopThread> thread_;
    QZThreadType threadType_;
    std::string name_;
};
