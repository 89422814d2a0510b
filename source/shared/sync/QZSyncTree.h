// QZSyncTree: the buckets chosen for one iteration of catalog sync with one peer, as bucket maps (at most one per
// bucket type when built here), with the records to write in the order they are to be written.
#pragma once

#include "QZBucketMap.h"
#include "QZBucketType.h"
#include "QZDeviceId.h"
#include "QZObject.h"
#include "QZTwoLevelBuckets.h"

#include <pplx/pplxtasks.h>

#include <bitset>
#include <memory>
#include <string>
#include <vector>

class QZPersistableObject;

class QZSyncTree : public QZObject {
public:
    // A tree of the catalog sync with `peer`, cancelled with `token`.
    QZSyncTree(pplx::cancellation_token token, QZDeviceId peer) : token(std::move(token)), peer(peer) {}

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZSyncTree"; }

    std::vector<QZBucketMap>& getBucketMaps() { return bucketMaps; }
    const std::vector<QZBucketMap>& getBucketMaps() const { return bucketMaps; }
    // The map of `type`, appended empty when the tree has none. Adding a map moves the others: references to maps
    // last only until then.
    QZBucketMap& getOrCreateBucketMapForType(QZBucketType type);
    // Removes every bucket map.
    void clear() { bucketMaps.clear(); }

    // False when cancelled or stopped, or when no map has a bucket with content.
    bool hasNextStep() const;
    // Moves every bucket's records, map by map and bucket by bucket, into the upsert list and puts the cursor at its
    // start; whether the list is non-empty.
    bool makeUpsertList();
    // Whether some map has a record to load.
    bool hasObjectsToFetch() const;
    // Whether a map of the resource type exists, empty or not.
    bool hasResourceBuckets() const;
    // Adds `object` as a record to load, in bucket 0 of its kind's map or, for a resource, in its bucket of the
    // resource map. A resource that is no QZResource is not added.
    void addObjectToFetch(const std::shared_ptr<QZPersistableObject>& object);

    // "Accounts", "Devices", "DeviceData", "System", "Messages", "User", "FDLs", "Resources"; else "Unknown".
    static std::string bucketTypeToString(QZBucketType type);
    // The text forms of the maps' types in map order, joined by single blanks.
    std::string bucketTypesString() const;

    const pplx::cancellation_token& getCancellationToken() const { return token; }
    QZDeviceId getPeerDevice() const { return peer; }
    // Set when reading the catalog failed; a stopped tree has no next step.
    bool isStopped() const { return stop; }
    void setStopped(bool value) { stop = value; }
    bool getBulkMode() const { return bulkMode; }
    void setBulkMode(bool value) { bulkMode = value; }
    bool getUpsertInBatches() const { return upsertInBatches; }
    void setUpsertInBatches(bool value) { upsertInBatches = value; }
    std::bitset<QZTwoLevelBuckets::kBuckets>& getRequestedResourceBuckets() { return requestedResourceBuckets; }
    std::vector<std::shared_ptr<QZPersistableObject>>& getUpsertList() { return upsertList; }
    // The position of the next record to write in the upsert list.
    size_t getUpsertCursor() const { return upsertCursor; }
    void setUpsertCursor(size_t value) { upsertCursor = value; }

private:
    std::vector<QZBucketMap> bucketMaps;
    pplx::cancellation_token token;
    std::bitset<QZTwoLevelBuckets::kBuckets> requestedResourceBuckets;
    bool bulkMode = false;
    QZDeviceId peer;
    bool upsertInBatches = true;
    std::vector<std::shared_ptr<QZPersistableObject>> upsertList;
    size_t upsertCursor = 0;
    bool stop = false;
};
