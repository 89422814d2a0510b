// QZTickDispatchQueue_Base: the queue and loop of a tick-dispatch thread, which calls a tick function at a fixed
// period and between ticks runs the work items queued to it, one per pass. An auto-interrupt threshold chooses
// between running items as soon as they arrive (0) and batching up to that many onto the ticks.
#pragma once

#include "QZThreadType.h"
#include "QZWorkItem.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QZTickDispatchQueue_Base {
public:
    using Instant = std::chrono::steady_clock::time_point;
    // How the queue reads the time and waits for it: the steady clock unless a test simulates time.
    struct Clock {
        std::function<Instant()> now = &std::chrono::steady_clock::now;
        // Waits on `condition` (its lock held) until `deadline`; a notification may end the wait early.
        std::function<void(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, Instant deadline)>
            waitUntil = [](std::condition_variable& condition, std::unique_lock<std::mutex>& lock, Instant deadline) {
                condition.wait_until(lock, deadline);
            };
    };

    // A queue for a thread of `type` called `name` that calls `tick` every `interval`, timed by `clock` (the
    // steady clock when not given). No thread runs yet; the first tick is due one interval from now.
    QZTickDispatchQueue_Base(QZThreadType type, std::string name, std::chrono::nanoseconds interval,
                             std::function<void()> tick);
    QZTickDispatchQueue_Base(QZThreadType type, std::string name, std::chrono::nanoseconds interval,
                             std::function<void()> tick, Clock clock);
    // Stops the thread and waits for it; items never run are cancelled and destroyed.
    virtual ~QZTickDispatchQueue_Base();
    QZTickDispatchQueue_Base(const QZTickDispatchQueue_Base&) = delete;
    QZTickDispatchQueue_Base& operator=(const QZTickDispatchQueue_Base&) = delete;

    // Takes `item` and queues it; wakes the thread when more than the threshold are queued. After stop the
    // item is refused: false, and `item` is left with the caller. Any thread.
    bool addWorkItem(std::unique_ptr<QZWorkItem>&& item);
    // Makes the next pass run the tick at once. Any thread.
    void interrupt();
    // The queue length above which an arriving item wakes the thread (0 at construction).
    void setAutoInterruptThreshold(int threshold);
    // Stops for good: the last pass cancels and destroys the queued items. With `wait`, returns once the
    // thread ended (not when called on the thread itself). Any thread.
    void stop(bool wait);
    // Whether the caller is the queue's thread.
    bool isCurrentThread() const;
    // One pass of the loop: waits until the tick is due, the queue passes the threshold, an interrupt or a
    // stop; ticks when due or interrupted; then runs and destroys one item. False once stopped (after
    // cancelling what is left). Called by the thread's loop, or by a test that runs no thread.
    bool dispatch();
    // Forgets the calling thread's identity and local records (the thread's last act).
    void clearThreadLocals();

    const std::string& getName() const { return name_; }
    QZThreadType getThreadType() const { return threadType_; }
    // The number of queued items.
    size_t size();
    // When the next tick is due.
    Instant getNextTick();

protected:
    // Starts the thread running `body`, unless stopped; the next tick is due one interval from now.
    void startThread(std::function<void()> body);
    // Records the calling thread as the queue's thread.
    void setThreadId() { threadId_ = currentThreadId(); }

private:
    static void* currentThreadId();
    // Takes every queued item and cancels and destroys it.
    void cancelQueued();

    std::thread thread_;
    std::atomic<void*> threadId_{nullptr};
    const std::string name_;
    const QZThreadType threadType_;
    std::mutex mutex_; // guards items_, the two flags, the threshold and nextTick_
    std::condition_variable condition_;
    std::deque<std::unique_ptr<QZWorkItem>> items_;
    bool stopRequested_ = false;
    bool interruptRequested_ = false;
    int autoInterruptThreshold_ = 0;
    std::function<void()> tickFunction_;
    Instant nextTick_{};
    const std::chrono::nanoseconds interval_;
    Clock clock_;
};
