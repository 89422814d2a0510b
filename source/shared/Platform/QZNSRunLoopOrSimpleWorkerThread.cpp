// Starting and quitting a run-loop worker thread.
#include "QZNSRunLoopOrSimpleWorkerThread.h"

QZNSRunLoopOrSimpleWorkerThread::QZNSRunLoopOrSimpleWorkerThread(QZThreadType type, std::string name)
    : threadType_(type), name_(std::move(name)) {}

QZNSRunLoopOrSimpleWorkerThread::~QZNSRunLoopOrSimpleWorkerThread() {
    quit(true);
}

void QZNSRunLoopOrSimpleWorkerThread::startThread() {
    quit(true);
    thread_ = std::make_unique<QZNSRunLoopThread>(this, name_, threadType_);
    thread_->start();
}

void QZNSRunLoopOrSimpleWorkerThread::quit(bool) {
    if (thread_)
        thread_->quit();
}
