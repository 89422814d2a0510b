// Scope timing and the trace records of function scopes.
#include "QZThreadScopeTracker.h"

#include "QZInstrumentationApp.h"
#include "QZInstrumentationFunctions.h"

QZThreadScopeTracker::QZThreadScopeTracker(const SourceLocation* location)
    : location_(location), start_(QZThreadTracker::Clock::now()) {
    if (QZInstrumentation::App::IsTraceEnabledTick()) {
        QZInstrumentation::Functions::FunctionBegin(location_->getInternedSourceFunction(), location_->file(),
                                                    int(location_->line()));
        traced_ = true;
    }
}

QZThreadScopeTracker::~QZThreadScopeTracker() {
    const QZThreadTracker::Instant end = QZThreadTracker::Clock::now();
    if (traced_)
        QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    if (QZThreadTracker* tracker = QZThreadTracker::tlsGet()) {
        tracker->lock();
        tracker->addScopeSampleLocked(location_, end - start_);
        tracker->unlock();
    }
}
