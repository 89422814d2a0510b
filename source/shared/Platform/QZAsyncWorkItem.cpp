// Handles of asynchronous work items.
#include "QZAsyncWorkItem.h"

#include "QZPlatformBase.h"

QZAsyncWorkItem::QZAsyncWorkItem(const SourceLocation& source)
    : QZWorkItem(source), handle_(Platform::QZPlatformBase::getNextAsyncHandle()) {}
