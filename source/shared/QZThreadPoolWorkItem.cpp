// Queueing a pool work item through its group and reporting its completion.
#include "QZThreadPoolWorkItem.h"

#include "QZThreadPoolWorkItemGroup.h"

Platform::_QZAsyncHandle* QZThreadPoolWorkItem::queueToGroup(QZThreadPoolWorkItemGroup& group) {
    group_ = &group;
    return group.queueWorkItem(this);
}

void QZThreadPoolWorkItem::setIsComplete() {
    isComplete_ = true;
    group_->removeWorkItem(this);
}
