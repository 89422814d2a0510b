// The task contexts: schedulers and tokens packed into task options.
#include "QZSpecialContexts.h"

#include "LinkedCancelToken.h"
#include "QZWeakObjectScheduler.h"

namespace QZSpecialContexts {

namespace {

pplx::task_options weakOwnerContext(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                    QZWeakObjectScheduler::Context context, const SourceLocation& location,
                                    ThreadPool::Priority priority) {
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_shutdown_linked_token(owner->getCancelToken());
    pplx::cancellation_token token = linked.token;
    pplx::task_options options(
        std::make_shared<QZWeakObjectScheduler>(owner, context, location, std::move(linked), priority));
    options.set_cancellation_token(token);
    return options;
}

} // namespace

pplx::cancellation_token getAppShutdownToken() {
    static const pplx::cancellation_token_source shutdown;
    return shutdown.get_token();
}

pplx::task_options Default(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                           const SourceLocation& location) {
    return weakOwnerContext(owner, QZWeakObjectScheduler::Inline, location, {});
}

pplx::task_options AppMainThread(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                 const SourceLocation& location) {
    return weakOwnerContext(owner, QZWeakObjectScheduler::MainThread, location, {});
}

pplx::task_options BatchQueue(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                              const SourceLocation& location, ThreadPool::Priority priority) {
    return weakOwnerContext(owner, QZWeakObjectScheduler::BatchQueue, location, priority);
}

} // namespace QZSpecialContexts
