// The tick-dispatch loop: ticks on time, one queued item per pass.
#include "QZTickDispatchQueue_Base.h"

#include "QZPlatformBase.h"
#include "QZThreadTrackerLoopIteration.h"
#include "QZWorkItemExecutionTracker.h"

#include <utility>

QZTickDispatchQueue_Base::QZTickDispatchQueue_Base(QZThreadType type, std::string name,
                                                   std::chrono::nanoseconds interval, std::function<void()> tick)
    : QZTickDispatchQueue_Base(type, std::move(name), interval, std::move(tick), Clock()) {}

QZTickDispatchQueue_Base::QZTickDispatchQueue_Base(QZThreadType type, std::string name,
                                                   std::chrono::nanoseconds interval, std::function<void()> tick,
                                                   Clock clock)
    : name_(std::move(name)), threadType_(type), tickFunction_(std::move(tick)), interval_(interval),
      clock_(std::move(clock)) {
    nextTick_ = clock_.now() + interval_;
}

QZTickDispatchQueue_Base::~QZTickDispatchQueue_Base() {
    stop(true);
    if (thread_.joinable())
        thread_.detach(); // destroyed from its own thread, which ends on its own
    cancelQueued();
}

void* QZTickDispatchQueue_Base::currentThreadId() {
    return Platform::currentThreadId();
}

bool QZTickDispatchQueue_Base::addWorkItem(std::unique_ptr<QZWorkItem>&& item) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_)
            return false;
        item->markAsQueued();
        items_.push_back(std::move(item));
        wake = items_.size() > size_t(std::max(autoInterruptThreshold_, 0));
    }
    if (wake)
        condition_.notify_one();
    return true;
}

void QZTickDispatchQueue_Base::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interruptRequested_ = true;
    }
    condition_.notify_one();
}

void QZTickDispatchQueue_Base::setAutoInterruptThreshold(int threshold) {
    std::lock_guard lock(mutex_);
    autoInterruptThreshold_ = threshold;
}

void QZTickDispatchQueue_Base::stop(bool wait) {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    condition_.notify_one();
    if (wait && thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool QZTickDispatchQueue_Base::isCurrentThread() const {
    return threadId_.load() == currentThreadId();
}

size_t QZTickDispatchQueue_Base::size() {
    std::lock_guard lock(mutex_);
    return items_.size();
}

QZTickDispatchQueue_Base::Instant QZTickDispatchQueue_Base::getNextTick() {
    std::lock_guard lock(mutex_);
    return nextTick_;
}

void QZTickDispatchQueue_Base::startThread(std::function<void()> body) {
    std::lock_guard lock(mutex_);
    if (stopRequested_)
        return;
    nextTick_ = clock_.now() + interval_;
    thread_ = std::thread(std::move(body));
    threadId_ = reinterpret_cast<void*>(thread_.native_handle());
}

bool QZTickDispatchQueue_Base::dispatch() {
    std::unique_lock lock(mutex_);
    auto overThreshold = [this] { return items_.size() > size_t(std::max(autoInterruptThreshold_, 0)); };
    bool tickDue = false;
    for (;;) {
        if (stopRequested_ || interruptRequested_ || overThreshold())
            break;
        if (clock_.now() < nextTick_) {
            clock_.waitUntil(condition_, lock, nextTick_);
            if (clock_.now() < nextTick_)
                continue;
        }
        tickDue = !stopRequested_ && !interruptRequested_ && !overThreshold();
        break;
    }

    QZThreadTrackerLoopIteration iteration(items_.size(), [this](const auto& visit) {
        for (const std::unique_ptr<QZWorkItem>& item : items_)
            visit(*item);
    });
    if (stopRequested_) {
        lock.unlock();
        cancelQueued();
        return false;
    }

    std::unique_ptr<QZWorkItem> item;
    if (!items_.empty()) {
        item = std::move(items_.front());
        items_.pop_front();
    }
    const bool wasInterrupted = std::exchange(interruptRequested_, false);
    const Instant now = clock_.now();
    const bool late = now > nextTick_;
    if (wasInterrupted || tickDue || late)
        nextTick_ = now + interval_;
    lock.unlock();

    if (wasInterrupted || tickDue || late)
        tickFunction_();
    if (item) {
        QZWorkItemExecutionTracker timing(item.get());
        item->execute();
    }
    return true;
}

void QZTickDispatchQueue_Base::cancelQueued() {
    std::deque<std::unique_ptr<QZWorkItem>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(items_);
    }
    for (std::unique_ptr<QZWorkItem>& item : dropped) {
        item->cancel();
        item.reset();
    }
}

void QZTickDispatchQueue_Base::clearThreadLocals() {
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->clearThreadLocals();
}
