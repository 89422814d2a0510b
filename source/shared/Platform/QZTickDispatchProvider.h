// QZTickDispatchProvider: owns one tick-dispatch thread and hands out task contexts that run tasks on it.
// Owners with a periodic job (the replicators, the platform's lazy worker) run their asynchronous tasks on the
// same thread as that job.
#pragma once

#include "QZObject.h"
#include "QZTickDispatchQueue.h"

#include <pplx/pplx.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class SourceLocation;
namespace pplx {
class task_options;
}

class QZTickDispatchProvider : public QZObject {
public:
    // A provider whose contexts carry `token`. No thread runs until start.
    explicit QZTickDispatchProvider(pplx::cancellation_token token);
    // Stops the thread and waits for it.
    ~QZTickDispatchProvider() override;

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZTickDispatchProvider"; }

    // Set before start: called on every tick, before the first pass and after the last pass of the thread.
    void setOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }
    void setOnThreadStart(std::function<void()> onStart) { onThreadStart_ = std::move(onStart); }
    void setOnThreadEnd(std::function<void()> onEnd) { onThreadEnd_ = std::move(onEnd); }
    // Set before start: how the thread reads and waits for the time (tests simulate it).
    void setClock(QZTickDispatchQueue::Clock clock) { clock_ = std::move(clock); }

    // Starts a thread of `type` called `name` ticking every `interval`; a running one is stopped and replaced.
    void start(QZThreadType type, const std::string& name, std::chrono::nanoseconds interval);
    // Stops the thread and waits for it; its queued items are cancelled and later ones refused (their tasks
    // complete as cancelled). Call from the owner's thread (not the tick thread), like start.
    void stop();
    // Makes the thread tick at once.
    void interrupt();
    // The thread's queue, or null before start. Valid until the next start.
    QZTickDispatchQueue* getTickThread();
    // Hands `item` to the thread's queue. False, with `item` left with the caller, without a running queue.
    bool addWorkItem(std::unique_ptr<QZWorkItem>&& item);
    // Whether the caller is the thread.
    bool isTickThread();
    // Task options that run tasks on the thread (a new QZTickDispatchScheduler named `name`, made at
    // `location`), bound to this provider's token. With `runInlineOnThread`, tasks scheduled from the thread
    // itself run at once.
    pplx::task_options getTickThreadContext(const std::string& name, const SourceLocation& location,
                                            bool runInlineOnThread);

    const pplx::cancellation_token& getCancellationToken() const { return cancellationToken_; }

private:
    std::function<void()> onTick_;
    std::function<void()> onThreadStart_;
    std::function<void()> onThreadEnd_;
    pplx::cancellation_token cancellationToken_;
    QZTickDispatchQueue::Clock clock_;
    std::mutex mutex_; // guards tickThread_ against replacement while others use it
    std::unique_ptr<QZTickDispatchQueue> tickThread_;
};
