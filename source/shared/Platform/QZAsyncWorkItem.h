// QZAsyncWorkItem: a work item that the program's message-loop threads and main-thread queues run. It
// carries a process-unique handle by which it can be cancelled while queued, and knows the thread that is
// running it.
#pragma once

#include "QZWorkItem.h"

class QZThread;

namespace Platform {
// Opaque: handles are only compared. Null is no handle.
struct _QZAsyncHandle;
} // namespace Platform

class QZAsyncWorkItem : public QZWorkItem {
public:
    // Takes a fresh handle from the platform service, which must be registered.
    explicit QZAsyncWorkItem(const SourceLocation& source);

    // Whether the item was cancelled; false unless a subclass says otherwise.
    virtual bool isCancelled() const { return false; }

    Platform::_QZAsyncHandle* getHandle() const { return handle_; }
    // The thread running the item, set by that thread for the run; null otherwise. Whoever moves a running
    // item to another queue clears it and tells the thread (QZThread::clearWorkItem).
    QZThread* getOwnerThread() const { return ownerThread_; }
    void setOwnerThread(QZThread* thread) { ownerThread_ = thread; }

private:
    QZThread* ownerThread_ = nullptr;
    Platform::_QZAsyncHandle* handle_;
};
