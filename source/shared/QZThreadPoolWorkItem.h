// QZThreadPoolWorkItem: one piece of a computation split over a QZThreadPool, queued through a
// QZThreadPoolWorkItemGroup. Each concrete item supplies execute and cancel, and calls setIsComplete exactly
// once as the last step of either (execute then answers true).
#pragma once

#include "QZAsyncWorkItem.h"

class QZThreadPoolWorkItemGroup;

class QZThreadPoolWorkItem : public QZAsyncWorkItem {
public:
    explicit QZThreadPoolWorkItem(const SourceLocation& source) : QZAsyncWorkItem(source) {}

    bool execute() override = 0;
    void cancel() override = 0;

    // Records `group` and queues this item on its pool through it; the pool's worker owns the item from then
    // on. Returns the item's handle (null when the pool has no workers).
    Platform::_QZAsyncHandle* queueToGroup(QZThreadPoolWorkItemGroup& group);
    // Marks the item complete and tells its group. Requires a group.
    void setIsComplete();

    bool isComplete() const { return isComplete_; }

private:
    QZThreadPoolWorkItemGroup* group_ = nullptr;
    bool isComplete_ = false;
};
