// ResourceHandlerList: listener registrations with changes deferred during a walk.
#include "ResourceHandlerList.h"

#include <algorithm>
#include <iterator>

void ResourceHandlerList::add(QZResourceModifiedHandler* handler, QZResourceModifiedHandlerOption option) {
    (isIterating() ? pendingAdditions_ : handlers_).push_back({handler, option, false});
}

void ResourceHandlerList::remove(QZResourceModifiedHandler* handler, QZResourceModifiedHandlerOption option) {
    auto live = std::find_if(handlers_.begin(), handlers_.end(), [&](const ResourceHandlerEntry& entry) {
        return !entry.removed && entry.matches(handler, option);
    });
    if (live != handlers_.end()) {
        if (!isIterating()) {
            handlers_.erase(live);
            return;
        }
        pendingRemovals_.push_back({handler, option, false});
        live->removed = true;
        return;
    }
    auto pending = std::find_if(pendingAdditions_.begin(), pendingAdditions_.end(),
                                [&](const ResourceHandlerEntry& entry) { return entry.matches(handler, option); });
    if (pending != pendingAdditions_.end())
        pendingAdditions_.erase(pending);
}

void ResourceHandlerList::beginIteration() {
    ++depth_;
}

void ResourceHandlerList::endIteration() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    for (const ResourceHandlerEntry& removal : pendingRemovals_) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const ResourceHandlerEntry& entry) {
            return entry.matches(removal.handler, removal.option);
        });
        if (it != handlers_.end())
            handlers_.erase(it);
    }
    pendingRemovals_.clear();
    std::move(pendingAdditions_.begin(), pendingAdditions_.end(), std::back_inserter(handlers_));
    pendingAdditions_.clear();
}
