// Choosing between the fast and the slow batch pool.
#include "ThreadPoolMultilevelPool.h"

#include "QZPlatformBase.h"

#include <string>

namespace ThreadPool {

namespace {

PriorityPool::MetaFunction namedWorkers(std::string prefix) {
    return [prefix = std::move(prefix)](size_t index) {
        return PriorityPool::ThreadMeta{prefix + " " + std::to_string(index), QZThreadType::Batch};
    };
}

void workerExited(size_t) {
    if (Platform::QZPlatformBase* platform = Platform::get()) {
        platform->clearThreadLocals();
        platform->onThreadExited();
    }
}

} // namespace

MultilevelPool::MultilevelPool(std::shared_ptr<Auditor> auditor) : auditor_(std::move(auditor)) {}

MultilevelPool::~MultilevelPool() {
    quit();
}

void MultilevelPool::init(size_t fastCount, size_t slowCount) {
    fast_.init(fastCount, namedWorkers("UI Batch"), &workerExited, auditor_);
    slow_.init(slowCount, namedWorkers("Batch"), &workerExited, auditor_);
}

int MultilevelPool::adjustPriority(const Priority& priority) {
    const bool immediate = priority.primary == Priority::Max ||
                           (priority.primary == Priority::UI && priority.order <= Priority::kDefaultOrder);
    if (immediate && auditor_->isOverBudget(priority))
        return 2 - int(priority.primary);
    return 0;
}

bool MultilevelPool::addWorkItem(std::unique_ptr<QZWorkItem>&& item, const Priority& priority) {
    const int effective = int(priority.primary) + adjustPriority(priority);
    const bool fast = effective == 0 || (effective == 1 && priority.order <= Priority::kDefaultOrder);
    return (fast ? fast_ : slow_).addWorkItem(std::move(item), priority);
}

void MultilevelPool::quit() {
    if (quit_)
        return;
    quit_ = true;
    fast_.quit();
    slow_.quit();
    auditor_->logStats();
}

} // namespace ThreadPool
