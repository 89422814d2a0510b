// QZCatalogLongRunningOperation: a scope that marks a long-running catalog operation. The main catalog's
// resource-update listeners hear enteringExpensiveProcessing when the first such scope begins and
// leavingExpensiveProcessing when the last one ends.
#pragma once

class QZAppServiceCallbacks;
class QZCatalog;

class QZCatalogLongRunningOperation {
public:
    // Begins the operation: traces it and, when `force` or the preference "showLongRunningOperations" is set and
    // `callbacks` (may be null) name a main catalog, counts it there, telling the listeners when it is the first.
    QZCatalogLongRunningOperation(bool force, QZAppServiceCallbacks* callbacks);
    // Ends it: uncounts it and, when it was the last, tells the listeners.
    ~QZCatalogLongRunningOperation();
    QZCatalogLongRunningOperation(const QZCatalogLongRunningOperation&) = delete;
    QZCatalogLongRunningOperation& operator=(const QZCatalogLongRunningOperation&) = delete;

private:
    // The main catalog that counted this operation; null when none did.
    QZCatalog* counted = nullptr;
};
