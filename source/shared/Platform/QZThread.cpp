// The message loop of a work-item thread.
#include "QZThread.h"

#include "QZThreadTracker.h"
#include "QZWorkItemExecutionTracker.h"

#include <atomic>

QZThread::QZThread(QZThreadType type, std::string name) : type_(type), name_(std::move(name)) {}

QZThread::~QZThread() {
    quit(true);
}

bool QZThread::startThread() {
    join();
    queue_.clear();
    thread_ = std::thread([this] { threadProc(); });
    return true;
}

void QZThread::quit(bool wait) {
    if (!thread_.joinable())
        return;
    queue_.postQuit();
    if (wait)
        join();
}

int32_t QZThread::getNewWorkItemId() {
    static std::atomic<int32_t> next{0};
    return next.fetch_add(1);
}

void QZThread::threadProc() {
    QZThreadTracker tracker(name_, type_);
    tracker.setStarted();
    while (std::unique_ptr<QZAsyncWorkItem> item = queue_.waitForWorkItem()) {
        bool finished = false;
        {
            QZWorkItemExecutionTracker timing(item.get());
            finished = item->execute();
        }
        if (!finished)
            (void)item.release(); // the item handed itself on
    }
}

void QZThread::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}
