// The body of the program's plain threads.
#include "QZSimpleThread.h"

#include "QZLock.h"
#include "QZPlatformBase.h"
#include "QZThreadTracker.h"

QZSimpleThread::QZSimpleThread(QZThreadType type, std::string name, bool lowPriority)
    : name_(std::move(name)), threadType_(type), lowPriority_(lowPriority) {}

QZSimpleThread::~QZSimpleThread() {
    waitForQuit();
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    if (thread_ && thread_->joinable())
        thread_->detach(); // destroyed from its own thread: it ends on its own
}

bool QZSimpleThread::startThread() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    waitForQuit();
    if (thread_ && thread_->joinable())
        thread_->detach(); // restarted from its own run, which ends on its own
    hasStarted_ = true;
    hasExited_ = false;
    thread_ = std::make_unique<std::thread>([this] { body(); });
    return true;
}

void QZSimpleThread::waitForQuit() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    if (thread_ && thread_->joinable() && thread_->get_id() != std::this_thread::get_id())
        thread_->join();
}

bool QZSimpleThread::isCurrentThread() const {
    void* running = threadId_.load();
    return running && running == Platform::currentThreadId();
}

void QZSimpleThread::body() {
    Platform::setThreadType(threadType_);
    threadId_ = Platform::currentThreadId();
    Platform::QZPlatformBase* platform = Platform::get();
    if (platform)
        platform->setCurrentThreadName(name_);
    QZThreadTracker tracker(name_, threadType_);
    tracker.setStarted();
    if (lowPriority_ && platform)
        platform->setCurrentThreadLowPriority();
    threadProc();
    if (platform)
        platform->freeTLS();
    hasExited_ = true;
    threadId_ = nullptr;
    if (platform)
        platform->onThreadExited();
}
