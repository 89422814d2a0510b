// The batch pool: a priority heap of work items shared by a few worker threads.
#include "QZBatchService.h"

#include <algorithm>

QZBatchService::~QZBatchService() {
    uninit();
}

void QZBatchService::init() {
    std::lock_guard service(serviceMutex_);
    if (running_)
        return;
    {
        std::lock_guard lock(queueMutex_);
        quit_ = false;
    }
    unsigned count = std::max(1u, std::thread::hardware_concurrency() / 2);
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this] { workerProc(); });
    running_ = true;
}

void QZBatchService::uninit() {
    std::lock_guard service(serviceMutex_);
    if (!running_)
        return;
    running_ = false;
    std::vector<Queued> dropped;
    {
        std::lock_guard lock(queueMutex_);
        quit_ = true;
        dropped.swap(heap_);
    }
    posted_.notify_all();
    for (Queued& queued : dropped)
        queued.item->cancel();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

bool QZBatchService::addWorkItem(std::unique_ptr<QZWorkItem> item, ThreadPool::Priority priority) {
    if (!running_)
        return false;
    {
        std::lock_guard lock(queueMutex_);
        if (quit_)
            return false;
        item->markAsQueued();
        heap_.push_back({priority, nextSequence_++, std::move(item)});
        std::push_heap(heap_.begin(), heap_.end(), runsLater);
    }
    posted_.notify_one();
    return true;
}

bool QZBatchService::runsLater(const Queued& a, const Queued& b) {
    if (b.priority < a.priority)
        return true;
    if (a.priority < b.priority)
        return false;
    return a.sequence > b.sequence;
}

void QZBatchService::workerProc() {
    for (;;) {
        std::unique_ptr<QZWorkItem> item;
        {
            std::unique_lock lock(queueMutex_);
            posted_.wait(lock, [this] { return quit_ || !heap_.empty(); });
            if (quit_)
                return;
            std::pop_heap(heap_.begin(), heap_.end(), runsLater);
            item = std::move(heap_.back().item);
            heap_.pop_back();
        }
        item->execute();
    }
}
