// QZWorkItem: the base of queued work. Carries the place in the code it came from and the time a queue
// accepted it, which the thread trackers read to time waits and runs. Whatever container accepts an item
// owns it.
#pragma once

#include "SourceLocation.h"

#include <chrono>

class QZWorkItem {
public:
    using Instant = std::chrono::steady_clock::time_point;

    // Keeps a copy of `source` with its file id resolved; not queued yet.
    explicit QZWorkItem(const SourceLocation& source);
    virtual ~QZWorkItem() = default;
    QZWorkItem(const QZWorkItem&) = delete;
    QZWorkItem& operator=(const QZWorkItem&) = delete;

    // Runs the work. True when the holder is to destroy the item afterwards; false when the item has
    // handed itself on and is owned elsewhere.
    virtual bool execute() = 0;
    // Gives up the work without running it; called for items discarded unexecuted and for a running item
    // whose thread quits (it may then run concurrently with execute).
    virtual void cancel() {}

    // Records now as the time a queue accepted the item; every queue calls it when it takes an item.
    void markAsQueued() { queued_ = std::chrono::steady_clock::now(); }
    // When a queue last accepted the item; the zero instant until then.
    Instant queuedTime() const { return queued_; }
    // Where the item was made.
    const SourceLocation& getSource() const { return source_; }

private:
    Instant queued_{};
    SourceLocation source_;
};
