// QZListenerList: a thread-safe list of listeners (not owned) that are called one at a time outside the lock, so a
// listener may subscribe or unsubscribe listeners, itself included, while it is being called.
#pragma once

#include <algorithm>
#include <list>
#include <mutex>
#include <vector>

template <class Listener> class QZListenerList {
public:
    // Adds `listener` before (`first`) or after the others.
    void add(Listener* listener, bool first) {
        std::lock_guard lock(mutex_);
        first ? listeners_.push_front(listener) : listeners_.push_back(listener);
    }
    // Removes `listener`; nothing when it is not in the list.
    void remove(Listener* listener) {
        std::lock_guard lock(mutex_);
        auto it = std::find(listeners_.begin(), listeners_.end(), listener);
        if (it != listeners_.end())
            listeners_.erase(it);
    }
    // Calls `call` once with each listener in the list, in list order; a listener removed before its turn is not
    // called, one added meanwhile is.
    template <class Call> void forEach(Call&& call) {
        std::vector<Listener*> called;
        for (;;) {
            Listener* next = nullptr;
            {
                std::lock_guard lock(mutex_);
                for (Listener* listener : listeners_)
                    if (std::find(called.begin(), called.end(), listener) == called.end()) {
                        next = listener;
                        break;
                    }
            }
            if (!next)
                return;
            called.push_back(next);
            call(*next);
        }
    }

private:
    std::mutex mutex_; // guards listeners_
    std::list<Listener*> listeners_;
};
