// The worker thread of a tick-dispatch queue.
#include "QZTickDispatchQueue.h"

#include "QZPlatformBase.h"
#include "QZThreadTracker.h"

void QZTickDispatchQueue::start(std::function<void()> onStart, std::function<void()> onEnd) {
    startThread([this, onStart = std::move(onStart), onEnd = std::move(onEnd)] {
        setThreadId();
        Platform::setThreadType(getThreadType());
        const std::string threadName = getName().empty() ? "[Unnamed Thread]" : getName();
        if (Platform::QZPlatformBase* platform = Platform::get())
            platform->setCurrentThreadName(threadName);
        QZThreadTracker tracker(getName(), getThreadType());
        tracker.setStarted();
        if (onStart)
            onStart();
        while (dispatch()) {
        }
        if (onEnd)
            onEnd();
        clearThreadLocals();
    });
}
