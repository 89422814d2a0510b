// Handles of asynchronous work items.
#include "QZAsyncWorkItem.h"

#include "QZPlatformBase.h"

#include <cstdint>

QZAsyncWorkItem::QZAsyncWorkItem(const SourceLocation& source)
    : QZWorkItem(source),
      handle_(reinterpret_cast<Platform::_QZAsyncHandle*>(uintptr_t(Platform::get()->getNextAsyncHandle()))) {}
