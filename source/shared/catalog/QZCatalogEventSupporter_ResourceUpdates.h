// QZCatalogEventSupporter_ResourceUpdates: a listener of a catalog's resource-update event. Every member has an
// empty default body; listeners override what they need. Members are called on the firing thread.
#pragma once

#include "QZString.h"
#include "QZUpsertedResource.h"

#include <vector>

class QZCatalogEventSupporter_ResourceUpdates {
public:
    virtual ~QZCatalogEventSupporter_ResourceUpdates() = default;
    // Records written by a transaction that has just committed, in write order.
    virtual void resourcesUpserted(const std::vector<QZUpsertedResource>& resources) { static_cast<void>(resources); }
    // The catalog's media count changed to `count`.
    virtual void mediaCountChanged(unsigned count) { static_cast<void>(count); }
    // A bucket stamping run has ended.
    virtual void needsCalculated() {}
    // The first long-running operation began; `text` is empty.
    virtual void enteringExpensiveProcessing(QZString&& text) { static_cast<void>(text); }
    // The last long-running operation ended.
    virtual void leavingExpensiveProcessing() {}
};
