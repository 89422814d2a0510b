// QZWorkItem: the base of queued work. Carries the place in the code it came from and the time a queue
// accepted it, which the thread trackers read to time waits and runs.
#pragma once

#include "SourceLocation.h"

#include <chrono>

class QZWorkItem {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // Keeps a copy of `origin` with its file id resolved; not queued yet.
    explicit QZWorkItem(const SourceLocation& origin);
    virtual ~QZWorkItem() = default;
    QZWorkItem(const QZWorkItem&) = delete;
    QZWorkItem& operator=(const QZWorkItem&) = delete;

    // Runs the work. True when the holder is to destroy the item afterwards; false when the item has
    // handed itself on and is owned elsewhere.
    virtual bool execute() = 0;
    // Gives up the work without running it.
    virtual void cancel() {}

    // Records now as the time a queue accepted the item; every queue calls it when it takes an item.
    void markAsQueued() { queued_ = std::chrono::steady_clock::now(); }
    // When a queue accepted the item; the zero instant until then.
    Instant queuedTime() const { return queued_; }
    const SourceLocation& origin() const { return origin_; }

private:
    Instant queued_{};
    SourceLocation origin_;
};
