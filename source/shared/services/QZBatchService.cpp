// The batch service: lifetime of the program's multilevel pool.
#include "QZBatchService.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <unistd.h>

QZBatchService::~QZBatchService() {
    uninit();
}

size_t QZBatchService::workerCount(size_t processors, unsigned long long memoryBytes) {
    size_t byProcessors = std::max<size_t>(processors / 2, 1);
    const double gigabytes = double(memoryBytes) / double(1ull << 30);
    size_t byMemory = std::max<size_t>(size_t(std::lround(gigabytes / 0.75)), 1);
    return std::min(byProcessors, byMemory);
}

void QZBatchService::init() {
    std::lock_guard lock(mutex_);
    if (pool_)
        return;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const unsigned long long memory = pages > 0 && pageSize > 0 ? (unsigned long long)pages * pageSize : 0;
    const size_t n = workerCount(std::thread::hardware_concurrency(), memory);
    pool_ = std::make_shared<ThreadPool::MultilevelPool>();
    pool_->init(std::max<size_t>(n / 2, 1), n);
}

void QZBatchService::uninit() {
    std::shared_ptr<ThreadPool::MultilevelPool> pool;
    {
        std::lock_guard lock(mutex_);
        pool = std::move(pool_);
    }
    // Outside the lock: cancelled items may hand work back, which is then refused.
    if (pool)
        pool->quit();
}

bool QZBatchService::addWorkItem(std::unique_ptr<QZWorkItem> item, ThreadPool::Priority priority) {
    std::shared_ptr<ThreadPool::MultilevelPool> pool;
    {
        std::lock_guard lock(mutex_);
        pool = pool_;
    }
    // A refused item is destroyed here, with no lock held.
    return pool && pool->addWorkItem(std::move(item), priority);
}
