// Running one continuation of a weak-owner task.
#include "QZWeakObjectWorkItem.h"

#include "FinalAction.h"
#include "QZAssert.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationSchedulers.h"
#include "QZPlatformBase.h"
#include "QZWeakObjectScheduler.h"

#include <future>

QZWeakObjectWorkItem::QZWeakObjectWorkItem(pplx::TaskProc_t proc, void* param, const SourceLocation& location,
                                           std::weak_ptr<QZPPLX::WeakObjectLifetimeSource> owner,
                                           pplx::cancellation_token token,
                                           std::optional<pplx::cancellation_token_source> contextSource)
    : QZPPLXWorkItem(proc, param, location, std::chrono::steady_clock::now(), QZWeakObjectScheduler::TotalTime,
                     std::move(contextSource)),
      owner_(std::move(owner)), token_(std::move(token)) {}

bool QZWeakObjectWorkItem::execute() {
    QZInstrumentation::Schedulers::PeerReplicatorWorkerThreadExecBegin(workItemId_, getSource());
    FinalAction scopeEnd([traced = QZInstrumentation::App::IsTraceEnabledStopWatchInfo()] {
        if (traced)
            QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    });
    // Held until the callback returns: the owner cannot die while its continuation runs.
    std::shared_ptr<QZPPLX::WeakObjectLifetimeSource> owner = owner_.lock();
    if (!owner)
        awaitOwnerCancellation(token_);

    if (Platform::QZPlatformBase* platform = Platform::get())
        executingThread_ = platform->getCurrentThreadId();
    runCallback();
    return true;
}

void QZWeakObjectWorkItem::awaitOwnerCancellation(const pplx::cancellation_token& token) {
    if (!token.is_cancelable() || token.is_canceled())
        return;
    // The owner's destructor may still be on its way to cancelling the token on another thread.
    auto cancelled = std::make_shared<std::promise<void>>();
    std::future<void> signal = cancelled->get_future();
    pplx::cancellation_token_registration registration =
        token.register_callback([cancelled] { cancelled->set_value(); });
    const bool ownerTokenCancelled = signal.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    token.deregister_callback(registration);
    rel_assert(ownerTokenCancelled);
}
