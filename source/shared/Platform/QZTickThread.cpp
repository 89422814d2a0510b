// Ticks of a periodic message-loop thread.
#include "QZTickThread.h"

QZTickThread::QZTickThread(QZThreadType type, std::string name)
    : QZThread(type, std::move(name)), clock_(&std::chrono::steady_clock::now) {}

QZTickThread::QZTickThread(QZThreadType type, uint64_t intervalMs, std::function<void()> tickFunction,
                           std::string name)
    : QZThread(type, std::move(name)), tickFunction_(std::move(tickFunction)), clock_(&std::chrono::steady_clock::now),
      lastTick_(clock_()) {
    waitTimeoutMs_ = intervalMs;
}

QZTickThread::~QZTickThread() {
    quit(true);
}

bool QZTickThread::startThread() {
    QZThread::startThread();
    getQueue().postMessage(QZThreadMessage::StartNotice, nullptr, 0);
    return true;
}

void QZTickThread::quit(bool wait) {
    if (getHasStarted())
        getQueue().postMessage(QZThreadMessage::QuitNotice, nullptr, 0);
    QZThread::quit(wait);
}

bool QZTickThread::dispatchMessage(QZThreadMessage& message) {
    if (message.id == QZThreadMessage::StartNotice || message.id == QZThreadMessage::QuitNotice)
        return true;
    if (QZThread::dispatchMessage(message)) {
        const auto now = clock_();
        if (now - lastTick_ > std::chrono::milliseconds(waitTimeoutMs_))
            tick(now);
        return true;
    }
    if (message.id == QZThreadMessage::TimedOut) {
        tick(clock_());
        return true;
    }
    return false;
}

void QZTickThread::tick(std::chrono::steady_clock::time_point now) {
    lastTick_ = now;
    tickFunction_();
}
