// The run loop of a run-loop worker thread.
#include "QZNSRunLoopThread.h"

#include "QZNSRunLoopOrSimpleWorkerThread.h"
#include "QZPlatformBase.h"

QZNSRunLoopThread::QZNSRunLoopThread(QZNSRunLoopOrSimpleWorkerThread* owner, std::string name, QZThreadType type)
    : _owner(owner), _name(std::move(name)), _threadType(type) {}

QZNSRunLoopThread::~QZNSRunLoopThread() {
    quit();
    if (thread_.joinable())
        thread_.detach(); // destroyed from its own loop, which ends on its own
}

void QZNSRunLoopThread::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    // Cleared here rather than on the thread, so that a quit right after the start is not lost.
    _quit = false;
    _dead = false;
    thread_ = std::thread([this] { main(); });
}

bool QZNSRunLoopThread::performBlock(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        if (_quit)
            return false;
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
    return true;
}

void QZNSRunLoopThread::quit() {
    std::unique_lock lock(mutex_);
    _quit = true;
    wake_.notify_one();
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return;
    std::thread ended = std::move(thread_);
    lock.unlock();
    ended.join();
}

void QZNSRunLoopThread::main() {
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->setCurrentThreadName(_name);
    Platform::setThreadType(_threadType);
    _owner->onLoopStart();
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return _quit || !blocks_.empty(); });
            if (_quit)
                break;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
    }
    {
        std::lock_guard lock(mutex_);
        blocks_.clear();
    }
    _owner->onLoopEnd();
    _dead = true;
}
