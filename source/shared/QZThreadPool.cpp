// Round-robin distribution of work items over message-loop threads.
#include "QZThreadPool.h"

#include "QZLock.h"

QZThreadPool::QZThreadPool(QZThreadType type) : threadType_(type) {}

QZThreadPool::~QZThreadPool() {
    quit();
}

void QZThreadPool::init(unsigned count, const std::string& name) {
    std::vector<std::unique_ptr<QZThread>> threads;
    for (unsigned i = 0; i < count; ++i) {
        threads.push_back(std::make_unique<QZThread>(threadType_, name + std::to_string(i), false));
        threads.back()->startThread();
    }
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    threads_ = std::move(threads);
    nextIndex_ = 0;
}

Platform::_QZAsyncHandle* QZThreadPool::addWorkItem(QZAsyncWorkItem* item, bool highPriority) {
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        if (!threads_.empty()) {
            QZThreadQueue& queue = threads_[nextIndex_]->getQueue();
            nextIndex_ = nextIndex_ + 1 < threads_.size() ? nextIndex_ + 1 : 0;
            return highPriority ? queue.addHighPriWorkItem(item) : queue.addWorkItem(item);
        }
    }
    item->cancel();
    delete item;
    return nullptr;
}

void QZThreadPool::quit() {
    std::vector<std::unique_ptr<QZThread>> threads;
    {
        QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
        threads = std::move(threads_);
        threads_.clear();
        nextIndex_ = 0;
    }
    for (std::unique_ptr<QZThread>& thread : threads) {
        thread->quit(true);
        thread.reset();
    }
}

unsigned QZThreadPool::count() {
    QZLock lock(mutex_, true, QZ_SOURCE_LOCATION);
    return unsigned(threads_.size());
}
