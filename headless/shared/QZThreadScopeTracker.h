// QZThreadScopeTracker: a scope object that times the enclosing code scope on the calling thread and,
// while tick tracing is on, brackets it with trace records.
#pragma once

#include "QZThreadTracker.h"

class QZThreadScopeTracker {
public:
    // `location` must outlive every use: a static location per call site.
    explicit QZThreadScopeTracker(const SourceLocation* location);
    // Records the elapsed time in the thread's tracker, when it has one.
    ~QZThreadScopeTracker();
    QZThreadScopeTracker(const QZThreadScopeTracker&) = delete;
    QZThreadScopeTracker& operator=(const QZThreadScopeTracker&) = delete;

private:
    const SourceLocation* location_;
    QZThreadTracker::Instant start_;
    bool traced_ = false; // a begin record was written, so an end record is owed
};
