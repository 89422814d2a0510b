// Collection of work-item timings.
#include "QZAggregateInstrumenter.h"

#include "QZWorkItemInstrumentation.h"

void QZAggregateInstrumenter::add(const QZWorkItemInstrumentation&) {
    std::lock_guard lock(mutex_);
}
