// The task contexts: schedulers and tokens packed into task options.
#include "QZSpecialContexts.h"

#include "BatchQueueScheduler.h"
#include "CallingThreadScheduler.h"
#include "LinkedCancelToken.h"
#include "MainThreadScheduler.h"
#include "NewThreadScheduler.h"
#include "QZLock.h"
#include "QZMutex.h"
#include "QZPlatformBase.h"
#include "QZTickDispatchScheduler.h"
#include "QZWeakObjectScheduler.h"
#include "TimeoutScheduler.h"
#include "WorkerhreadScheduler.h"

#include <cstdio>

namespace QZSpecialContexts {

namespace {

// The optional-actions source, read and replaced under its mutex; cancelled without it.
QZMutex<45>& optionalActionsMutex() {
    static QZMutex<45> mutex;
    return mutex;
}
std::shared_ptr<pplx::cancellation_token_source>& optionalActionsSource() {
    static std::shared_ptr<pplx::cancellation_token_source> source =
        std::make_shared<pplx::cancellation_token_source>();
    return source;
}

pplx::task_options withToken(pplx::task_options options, const pplx::cancellation_token& token) {
    options.set_cancellation_token(token);
    return options;
}

// Options on `scheduler` bound to the token it holds.
template <typename Scheduler> pplx::task_options boundTo(std::shared_ptr<Scheduler> scheduler) {
    pplx::cancellation_token token = scheduler->linkedToken().token;
    return withToken(pplx::task_options(std::move(scheduler)), token);
}

std::vector<pplx::cancellation_token> lifetimeTokens(const std::vector<QZPPLX::UILifetimeSource*>& sources,
                                                     bool tieToShutdown, const pplx::cancellation_token& token) {
    std::vector<pplx::cancellation_token> tokens;
    for (QZPPLX::UILifetimeSource* source : sources)
        tokens.push_back(source->getCancelToken(tieToShutdown));
    tokens.push_back(token);
    return tokens;
}

pplx::task_options mainThread(const SourceLocation& location, QZPPLX::LinkedCancelToken linked) {
    return boundTo(std::make_shared<MainThreadScheduler>(location, std::move(linked)));
}

pplx::task_options uiWorker(const SourceLocation& location, QZPPLX::LinkedCancelToken linked) {
    return boundTo(std::make_shared<WorkerhreadScheduler>(nullptr, location, std::move(linked)));
}

pplx::task_options weakOwnerContext(const std::shared_ptr<QZPPLX::WeakObjectLifetimeSource>& owner,
                                    QZWeakObjectScheduler::Context context, const SourceLocation& location,
                                    ThreadPool::Priority priority) {
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_shutdown_linked_token(owner->getCancelToken());
    pplx::cancellation_token token = linked.token;
    return withToken(pplx::task_options(std::make_shared<QZWeakObjectScheduler>(owner, context, location,
                                                                                std::move(linked), priority)),
                     token);
}

// The ambient scheduler, installed during static initialisation.
[[maybe_unused]] const bool g_ambientInstalled = (installAmbientScheduler(), true);

} // namespace

void installAmbientScheduler() {
    static const bool installed = [] {
        try {
            // The call-site form: nothing is interned during static initialisation.
            constexpr char function[] = "get_ambient_scheduler";
            pplx::set_ambient_scheduler(std::make_shared<CallingThreadScheduler>(
                SourceLocation(function, int32_t(sizeof(function) - 1), __IFILE__, __LINE__)));
            return true;
        } catch (const std::exception& error) {
            // Something made the task library's own scheduler first: tasks without a context would not run inline.
            std::fprintf(stderr, "The task library's ambient scheduler could not be set: %s\n", error.what());
            return false;
        }
    }();
    (void)installed;
}

pplx::cancellation_token getMainThreadOptionalActionsToken() {
    QZLock lock(optionalActionsMutex(), true, QZ_SOURCE_LOCATION);
    return optionalActionsSource()->get_token();
}

pplx::cancellation_token getAppShutdownToken() {
    return getMainThreadOptionalActionsToken();
}

void cancelMainThreadOptionalActions() {
    std::shared_ptr<pplx::cancellation_token_source> source;
    {
        QZLock lock(optionalActionsMutex(), true, QZ_SOURCE_LOCATION);
        source = optionalActionsSource();
    }
    // Without the lock: the callbacks it runs may ask for the token.
    source->cancel();
}

void resetMainThreadOptionalActions() {
    QZLock lock(optionalActionsMutex(), true, QZ_SOURCE_LOCATION);
    optionalActionsSource() = std::make_shared<pplx::cancellation_token_source>();
}

pplx::task_options Default(const SourceLocation& location) {
    return pplx::task_options(std::make_shared<CallingThreadScheduler>(location));
}

pplx::task_options CallingThread(const SourceLocation& location) {
    return Default(location);
}

pplx::task_options Default(const SourceLocation& location, pplx::cancellation_token token) {
    return withToken(Default(location), token);
}

pplx::task_options AppDefaultThread(const SourceLocation& location) {
    return withToken(Default(location), getMainThreadOptionalActionsToken());
}

pplx::task_options AppMainThread(const SourceLocation& location) {
    return mainThread(location, QZPPLX::create_linked_token({getMainThreadOptionalActionsToken()}, false));
}

pplx::task_options CatalogMainThread(const SourceLocation& location, pplx::cancellation_token token) {
    return mainThread(location, QZPPLX::create_linked_token({token}, false));
}

pplx::task_options UIMainThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location) {
    return mainThread(location, QZPPLX::create_shutdown_linked_token(source.getCancelToken(false)));
}

pplx::task_options UIMainThread(QZPPLX::UILifetimeSource& source, pplx::cancellation_token token,
                                const SourceLocation& location) {
    return mainThread(location, QZPPLX::create_shutdown_linked_token({source.getCancelToken(false), token}));
}

pplx::task_options UIMainThread(const std::vector<QZPPLX::UILifetimeSource*>& sources, pplx::cancellation_token token,
                                const SourceLocation& location) {
    return mainThread(location, QZPPLX::create_shutdown_linked_token(lifetimeTokens(sources, false, token)));
}

pplx::task_options LUAMainThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location) {
    return UIMainThread(source, location);
}

pplx::task_options UIWorkerThread(QZPPLX::UILifetimeSource& source, const SourceLocation& location) {
    return uiWorker(location, QZPPLX::create_shutdown_linked_token(source.getCancelToken(false)));
}

pplx::task_options UIWorkerThread(QZPPLX::UILifetimeSource& source, pplx::cancellation_token token,
                                  const SourceLocation& location) {
    return uiWorker(location, QZPPLX::create_shutdown_linked_token({source.getCancelToken(false), token}));
}

pplx::task_options UIWorkerThread(const std::vector<QZPPLX::UILifetimeSource*>& sources, pplx::cancellation_token token,
                                  const SourceLocation& location) {
    return uiWorker(location, QZPPLX::create_shutdown_linked_token(lifetimeTokens(sources, true, token)));
}

pplx::task_options WorkerThread(QZThread* thread, const SourceLocation& location) {
    return boundTo(std::make_shared<WorkerhreadScheduler>(thread, location, QZPPLX::create_linked_token({}, false)));
}

pplx::task_options NewThread(const SourceLocation& location) {
    return pplx::task_options(std::make_shared<NewThreadScheduler>(location));
}

pplx::task_options LazyWorkerThread(const SourceLocation& location, std::string name) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (!platform)
        return std::make_shared<QZTickDispatchScheduler>(std::move(name), location, nullptr, false)->getTaskContext();
    return platform->getLazyWorkerContext(location, std::move(name));
}

pplx::task_options Timeout(std::chrono::steady_clock::time_point deadline, const SourceLocation& location,
                           pplx::task_options options) {
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_linked_token({getMainThreadOptionalActionsToken()}, false);
    pplx::cancellation_token token = linked.token;
    return withToken(pplx::task_options(
                         std::make_shared<TimeoutScheduler>(deadline, location, std::move(options), std::move(linked))),
                     token);
}

pplx::task_options BatchQueue(const SourceLocation& location, ThreadPool::Priority priority) {
    return boundTo(std::make_shared<BatchQueueScheduler>(location, priority, QZPPLX::create_linked_token({}, false)));
}

pplx::task_options CarouselContentLoader(const SourceLocation& location, pplx::cancellation_token token) {
    const ThreadPool::Priority priority{ThreadPool::Priority::UI, ThreadPool::Priority::CarouselContentLoader};
    return boundTo(
        std::make_shared<BatchQueueScheduler>(location, priority, QZPPLX::create_linked_token({token}, false)));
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
