// ResourceHandlerList: the listeners registered for one key of the resource-update manager, in registration
// order. Listeners may add and remove registrations (their own or others') while the list is being walked: such
// changes wait until the walk ends and are then applied in the order they were asked for. Not thread-safe: it
// belongs to the thread that dispatches resource changes.
#pragma once

#include "ResourceHandlerEntry.h"

#include <vector>

class ResourceHandlerList {
public:
    // Registers `handler` with `option`: at the end of the list, or, during a walk, once the walk has ended. A
    // handler may be registered several times; each registration is one entry.
    void add(QZResourceModifiedHandler* handler, QZResourceModifiedHandlerOption option);
    // Ends the first live registration (handler, option): at once, or, during a walk, by marking it removed and
    // erasing it when the walk ends. A registration still waiting to be added is dropped instead. Does nothing
    // when the pair is not registered.
    void remove(QZResourceModifiedHandler* handler, QZResourceModifiedHandlerOption option);

    // Starts a walk over handlers(). Walks may nest (a listener's call may start another walk of the same list);
    // changes wait until the outermost walk ends.
    void beginIteration();
    // Ends a walk; when it was the outermost one, applies the removals and then the additions asked for
    // during it.
    void endIteration();
    bool isIterating() const { return depth_ > 0; }

    // The registrations in order; a walk skips entries marked removed. Entries are neither added nor erased
    // while a walk is under way.
    const std::vector<ResourceHandlerEntry>& handlers() const { return handlers_; }
    // True when no registration is live or waiting to be added.
    bool empty() const { return handlers_.empty() && pendingAdditions_.empty(); }

private:
    std::vector<ResourceHandlerEntry> handlers_;
    std::vector<ResourceHandlerEntry> pendingAdditions_;
    std::vector<ResourceHandlerEntry> pendingRemovals_;
    int depth_ = 0;
};
