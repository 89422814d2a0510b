// The message loop of a work-item thread.
#include "QZThread.h"

#include "QZLock.h"
#include "QZThreadTrackerLoopIteration.h"
#include "QZWorkItemExecutionTracker.h"

QZThread::QZThread(QZThreadType type, std::string name, bool lowPriority)
    : QZSimpleThread(type, std::move(name), lowPriority) {}

QZThread::~QZThread() {
    quit(true);
}

bool QZThread::startThread() {
    // The earlier run ends first, so that the quit message it still has to see is not cleared away.
    waitForQuit();
    quitRequested_ = false;
    queue_.clear();
    queue_.threadStarting(true);
    const bool started = QZSimpleThread::startThread();
    if (!started)
        queue_.threadStarting(false);
    return started;
}

void QZThread::quit(bool wait) {
    if (!getHasStarted())
        return;
    quitRequested_ = true;
    queue_.postMessage(QZThreadMessage::Quit, nullptr, 0);
    {
        QZLock lock(itemMutex_, true, QZ_SOURCE_LOCATION);
        if (executingItem_)
            executingItem_->cancel();
    }
    if (wait)
        waitForQuit();
}

bool QZThread::cancelWorkItem(Platform::_QZAsyncHandle* handle) {
    QZLock queueLock(queue_.mutex_, true, QZ_SOURCE_LOCATION);
    {
        QZLock itemLock(itemMutex_, true, QZ_SOURCE_LOCATION);
        if (executingItem_ && executingItem_->getHandle() == handle) {
            executingItem_->cancel();
            executingItem_ = nullptr;
            return true;
        }
    }
    return queue_.cancelWorkItem(handle);
}

void QZThread::clearWorkItem(QZAsyncWorkItem* item) {
    QZLock lock(itemMutex_, true, QZ_SOURCE_LOCATION);
    if (executingItem_ == item)
        executingItem_ = nullptr;
}

int32_t QZThread::getNewWorkItemId() {
    static std::atomic<int32_t> next{0};
    return next.fetch_add(1);
}

void QZThread::threadProc() {
    queue_.threadStarted();
    loop();
}

void QZThread::loop() {
    while (!quitRequested_) {
        QZThreadMessage message;
        queue_.getMessage(message, static_cast<unsigned>(waitTimeoutMs_));
        {
            QZThreadTrackerLoopIteration iteration(queue_.size(), [this](const auto& visit) {
                queue_.forEachWorkItem(visit);
            });
            const bool handled = dispatchMessage(message);
            if (message.id == QZThreadMessage::Quit && !handled)
                quitRequested_ = true;
        }
    }
}

bool QZThread::dispatchMessage(QZThreadMessage& message) {
    if (message.id != QZThreadMessage::WorkItem)
        return false;
    QZAsyncWorkItem* item = nullptr;
    {
        QZLock queueLock(queue_.mutex_, true, QZ_SOURCE_LOCATION);
        QZLock itemLock(itemMutex_, true, QZ_SOURCE_LOCATION);
        item = executingItem_ = queue_.getWorkItem();
    }
    if (!item)
        return false;
    item->setOwnerThread(this);
    bool finished = false;
    {
        QZWorkItemExecutionTracker timing(item);
        finished = item->execute();
    }
    {
        QZLock lock(itemMutex_, true, QZ_SOURCE_LOCATION);
        executingItem_ = nullptr;
    }
    if (finished)
        delete item;
    return true;
}
