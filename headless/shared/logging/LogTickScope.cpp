// Trace scopes around tick-dispatch passes.
#include "LogTickScope.h"

#include "QZInstrumentationAppCheckPoint.h"
#include "QZInstrumentationInternal.h"
#include "QZThreadTracker.h"
#include "System.h"

#include <cstdint>

LogTickScope::LogTickScope(const char* name, void* context) {
    if (!QZInstrumentation::AppCheckPoint::IsTraceEnabledTick())
        return;
    traced_ = true;
    const InternedString id =
        QZInstrumentation_base::GetOrCreateInternedString(StringParam::nulTerminatedLiteral(name));
    System* system = System::get();
    const uintptr_t threadId = system ? system->getCurrentThreadId() : 0;
    QZInstrumentation::AppCheckPoint::Tick2Begin(id, static_cast<long long>(QZThreadTracker::tlsGetLoopIteration()),
                                                 reinterpret_cast<const void*>(threadId), context);
}

LogTickScope::~LogTickScope() {
    if (traced_)
        QZInstrumentation::Internal::ScopeEnd(QZInstrumentation_base::GetEtmThreadId());
}
