// Completing tasks whose callbacks a queue dropped.
#include "AbandonTask.h"

#include <pplx/pplxtasks.h>

namespace QZPPLX {

void abandonTask(pplx::TaskProc_t proc, void* param,
                 const std::optional<pplx::cancellation_token_source>& contextSource) {
    // Every task the library schedules is a chore handle run through this bridge.
    using Chore = pplx::details::_TaskProcHandle;
    if (proc == &Chore::_RunChoreBridge) {
        auto* chore = static_cast<Chore*>(param);
        if (auto* continuation = dynamic_cast<pplx::details::_ContinuationTaskHandleBase*>(chore)) {
            // What the library itself does to a continuation whose antecedent was cancelled.
            continuation->_GetTaskImplBase()->_Cancel(true);
            delete chore;
            return;
        }
    }
    if (contextSource)
        contextSource->cancel();
    proc(param);
}

} // namespace QZPPLX
