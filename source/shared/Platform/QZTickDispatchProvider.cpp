// Starting, stopping and addressing a tick-dispatch thread.
#include "QZTickDispatchProvider.h"

#include "QZTickDispatchScheduler.h"

#include <pplx/pplxtasks.h>

QZTickDispatchProvider::QZTickDispatchProvider(pplx::cancellation_token token) : cancellationToken_(std::move(token)) {}

QZTickDispatchProvider::~QZTickDispatchProvider() {
    stop();
}

void QZTickDispatchProvider::start(QZThreadType type, const std::string& name, std::chrono::nanoseconds interval) {
    auto queue = std::make_unique<QZTickDispatchQueue>(
        type, name, interval,
        [this] {
            if (onTick_)
                onTick_();
        },
        clock_);
    queue->start(onThreadStart_, onThreadEnd_);
    std::unique_ptr<QZTickDispatchQueue> previous;
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(tickThread_, std::move(queue));
    }
    // Destroying the previous queue stops and joins its thread, outside the lock.
}

void QZTickDispatchProvider::stop() {
    QZTickDispatchQueue* queue = getTickThread();
    // The stopped queue stays until the next start, refusing items; it is joined without the lock, which its
    // thread may need meanwhile.
    if (queue)
        queue->stop(true);
}

void QZTickDispatchProvider::interrupt() {
    std::lock_guard lock(mutex_);
    if (tickThread_)
        tickThread_->interrupt();
}

QZTickDispatchQueue* QZTickDispatchProvider::getTickThread() {
    std::lock_guard lock(mutex_);
    return tickThread_.get();
}

bool QZTickDispatchProvider::addWorkItem(std::unique_ptr<QZWorkItem>&& item) {
    std::lock_guard lock(mutex_);
    return tickThread_ && tickThread_->addWorkItem(std::move(item));
}

bool QZTickDispatchProvider::isTickThread() {
    std::lock_guard lock(mutex_);
    return tickThread_ && tickThread_->isCurrentThread();
}

pplx::task_options QZTickDispatchProvider::getTickThreadContext(const std::string& name, const SourceLocation& location,
                                                                bool runInlineOnThread) {
    auto self = std::static_pointer_cast<QZTickDispatchProvider>(shared_from_this());
    return std::make_shared<QZTickDispatchScheduler>(name, location, self, runInlineOnThread)->getTaskContext();
}
