// Worker threads serving a priority heap of work items.
#include "ThreadPoolPriorityPool.h"

#include "QZPlatformBase.h"
#include "QZThreadTracker.h"
#include "QZThreadTrackerLoopIteration.h"
#include "QZWorkItemExecutionTracker.h"

#include <algorithm>
#include <optional>

namespace ThreadPool {

namespace {
std::atomic<uint64_t> g_unnamedWorkers{0};
}

PriorityPool::~PriorityPool() {
    quit();
}

void PriorityPool::init(size_t count, MetaFunction meta, ExitFunction exit, std::shared_ptr<Auditor> auditor) {
    {
        std::lock_guard lock(mutex_);
        quitRequested_ = false;
    }
    threadCount_ = std::max<size_t>(count, 1);
    maxRunning_ = count;
    auditor_ = std::move(auditor);
    meta_ = std::move(meta);
    exit_ = std::move(exit);
    for (size_t i = 0; i < threadCount_; ++i)
        threads_.emplace_back([this, i] { workerBody(i); });
}

bool PriorityPool::runsAfter(const WorkItem& a, const WorkItem& b) {
    if (b.priority < a.priority)
        return true;
    if (a.priority < b.priority)
        return false;
    return a.sequence > b.sequence;
}

PriorityPool::WorkItem PriorityPool::popLocked() {
    std::pop_heap(heap_.begin(), heap_.end(), runsAfter);
    WorkItem top = std::move(heap_.back());
    heap_.pop_back();
    return top;
}

bool PriorityPool::addWorkItem(std::unique_ptr<QZWorkItem>&& item, const Priority& priority) {
    {
        std::lock_guard lock(mutex_);
        if (quitRequested_)
            return false;
        item->markAsQueued();
        heap_.push_back({std::move(item), priority, nextSequence_++});
        std::push_heap(heap_.begin(), heap_.end(), runsAfter);
    }
    condition_.notify_one();
    return true;
}

void PriorityPool::quit() {
    std::vector<WorkItem> dropped;
    {
        std::lock_guard lock(mutex_);
        quitRequested_ = true;
        while (!heap_.empty())
            dropped.push_back(popLocked());
    }
    condition_.notify_all();
    // Outside the lock: a cancel may hand work back to this pool, which refuses it.
    for (WorkItem& entry : dropped) {
        entry.item->cancel();
        entry.item.reset();
    }
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

size_t PriorityPool::queuedCount() {
    std::lock_guard lock(mutex_);
    return heap_.size();
}

void PriorityPool::workerBody(size_t index) {
    ThreadMeta meta = meta_ ? meta_(index) : ThreadMeta{};
    Platform::setThreadType(meta.type);
    if (meta.name.empty())
        meta.name = "PriorityPool " + std::to_string(g_unnamedWorkers.fetch_add(1));
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->setCurrentThreadName(meta.name);
    QZThreadTracker tracker(meta.name, meta.type);
    tracker.setStarted();

    for (;;) {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return quitRequested_ || (!heap_.empty() && running_ < maxRunning_); });
        if (quitRequested_)
            break;
        ++running_;
        std::unique_ptr<QZWorkItem> item;
        {
            QZThreadTrackerLoopIteration iteration(heap_.size(), [this](const auto& visit) {
                for (const WorkItem& queued : heap_)
                    visit(*queued.item);
            });
            WorkItem entry = popLocked();
            item = std::move(entry.item);
            lock.unlock();
            std::optional<Auditor::Scoped> audit;
            if (auditor_)
                audit.emplace(auditor_->counter(entry.priority));
            {
                QZWorkItemExecutionTracker timing(item.get());
                item->execute();
            }
            audit.reset();
        }
        --running_;
        condition_.notify_one();
        item.reset();
    }
    if (exit_)
        exit_(index);
}

} // namespace ThreadPool
