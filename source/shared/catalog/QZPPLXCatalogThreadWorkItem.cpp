// Catalog-thread work items and their cancellation.
#include "QZPPLXCatalogThreadWorkItem.h"

#include "QZInstrumentationSchedulers.h"
#include "QZLock.h"
#include "QZPlatformBase.h"

QZPPLXCatalogThreadWorkItem::QZPPLXCatalogThreadWorkItem(pplx::TaskProc_t proc, void* param,
                                                         pplx::cancellation_token token, const SourceLocation& location,
                                                         Instant created,
                                                         std::shared_ptr<QZAggregateInstrumenter> instrumenter)
    : QZPPLXWorkItem(proc, param, location, created, std::move(instrumenter), std::nullopt),
      cancellation_(std::make_shared<QZCatalogServerCancellation>()) {
    cancellation_->token = token;
    if (token.is_cancelable())
        cancellation_->registration = token.register_callback([this] {
            if (claim())
                runCallback();
        });
}

QZPPLXCatalogThreadWorkItem::~QZPPLXCatalogThreadWorkItem() {
    if (cancellation_->token.is_cancelable())
        cancellation_->token.deregister_callback(cancellation_->registration);
}

bool QZPPLXCatalogThreadWorkItem::claim() {
    QZLock lock(cancellation_->mutex, true, QZ_SOURCE_LOCATION);
    const bool first = !cancellation_->claimed;
    cancellation_->claimed = true;
    return first;
}

bool QZPPLXCatalogThreadWorkItem::execute() {
    if (!claim())
        return true;
    QZInstrumentation::Schedulers::CatalogThreadPPLXExecBegin(workItemId_, getSource());
    QZInstrumentation::Schedulers::CatalogThreadPPLXExecScope scope(QZInstrumentation_base::GetEtmThreadId());
    if (Platform::QZPlatformBase* platform = Platform::get())
        executingThread_ = platform->getCurrentThreadId();
    runCallback();
    return true;
}

bool QZPPLXCatalogThreadWorkItem::isCancelled() const {
    QZLock lock(cancellation_->mutex, true, QZ_SOURCE_LOCATION);
    return cancellation_->claimed;
}
