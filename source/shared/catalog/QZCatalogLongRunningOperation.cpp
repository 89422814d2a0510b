// QZCatalogLongRunningOperation: counts long-running operations on the main catalog and tells its listeners when
// the first begins and the last ends.
#include "QZCatalogLongRunningOperation.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalog.h"
#include "QZCatalogEventSupporter_ResourceUpdates.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"

namespace {

bool showLongRunningOperations() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return !prefs || prefs->showLongRunningOperations.get();
}

} // namespace

QZCatalogLongRunningOperation::QZCatalogLongRunningOperation(bool force, QZAppServiceCallbacks* callbacks) {
    QZInstrumentation::Catalog::LongRunningOperationBegin();
    if (!callbacks || !(force || showLongRunningOperations()))
        return;
    counted = callbacks->getMainCatalog();
    if (!counted)
        return;
    // The test for 0 and the increment are two steps: two operations starting together may both announce.
    if (counted->getRunningLongOperations().load() == 0)
        counted->fireResourceUpdates([](QZCatalogEventSupporter_ResourceUpdates& listener) {
            listener.enteringExpensiveProcessing(QZString());
        });
    ++counted->getRunningLongOperations();
}

QZCatalogLongRunningOperation::~QZCatalogLongRunningOperation() {
    QZInstrumentation_base::LogScopeEnd(QZInstrumentation_base::GetEtmThreadId());
    if (!counted)
        return;
    if (--counted->getRunningLongOperations() == 0)
        counted->fireResourceUpdates(
            [](QZCatalogEventSupporter_ResourceUpdates& listener) { listener.leavingExpensiveProcessing(); });
}
