// ResourceHandlerEntry: one registration of a listener in a ResourceHandlerList.
#pragma once

#include "QZResourceModifiedHandler.h"

struct ResourceHandlerEntry {
    QZResourceModifiedHandler* handler = nullptr; // not owned
    QZResourceModifiedHandlerOption option{};
    bool removed = false; // removed during a walk, erased when the walk ends

    // True when this entry is the registration (handler, option).
    bool matches(const QZResourceModifiedHandler* other, QZResourceModifiedHandlerOption otherOption) const {
        return handler == other && option == otherOption;
    }
};
