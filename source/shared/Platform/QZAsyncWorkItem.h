// QZAsyncWorkItem: a work item that the program's thread queues and main-thread queues run; it can tell
// that it was cancelled while it waited.
#pragma once

#include "QZWorkItem.h"

class QZAsyncWorkItem : public QZWorkItem {
public:
    using QZWorkItem::QZWorkItem;

    // Whether the item was cancelled; false unless a subclass says otherwise.
    virtual bool isCancelled() const { return false; }
};
