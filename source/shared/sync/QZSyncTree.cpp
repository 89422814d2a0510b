// QZSyncTree: bucket maps, the next-step test, the upsert list and records to load.
#include "QZSyncTree.h"

#include "QZInstrumentationMerkle.h"
#include "QZPersistableObject.h"
#include "QZPersistableObjectTypeEntry.h"
#include "QZResource.h"

#include <algorithm>
#include <iterator>

QZBucketMap& QZSyncTree::getOrCreateBucketMapForType(QZBucketType type) {
    auto found = std::find_if(bucketMaps.begin(), bucketMaps.end(),
                              [&](const QZBucketMap& map) { return map.getType() == type; });
    return found != bucketMaps.end() ? *found : bucketMaps.emplace_back(type);
}

bool QZSyncTree::hasNextStep() const {
    if (token.is_canceled() || stop)
        return false;
    return std::any_of(bucketMaps.begin(), bucketMaps.end(),
                       [](const QZBucketMap& map) { return !map.allBucketsEmpty(); });
}

bool QZSyncTree::makeUpsertList() {
    QZInstrumentation::Merkle::MakeUpsertList();
    upsertList.clear();
    for (QZBucketMap& map : bucketMaps) {
        for (auto& [number, bucket] : map.getBuckets()) {
            auto& objects = bucket.getObjects();
            std::move(objects.begin(), objects.end(), std::back_inserter(upsertList));
            objects.clear();
        }
    }
    upsertCursor = 0;
    return !upsertList.empty();
}

bool QZSyncTree::hasObjectsToFetch() const {
    return std::any_of(bucketMaps.begin(), bucketMaps.end(),
                       [](const QZBucketMap& map) { return map.hasObjectsToFetch(); });
}

bool QZSyncTree::hasResourceBuckets() const {
    return std::any_of(bucketMaps.begin(), bucketMaps.end(),
                       [](const QZBucketMap& map) { return map.getType() == QZBucketTypeResources; });
}

void QZSyncTree::addObjectToFetch(const std::shared_ptr<QZPersistableObject>& object) {
    const QZTRev& trev = object->getMarshalTRev();
    const QZPersistableObjectTypeEntry* type = QZPersistableObject::getTypeFromKindCode(trev.getKindCode());
    QZInstrumentation::Merkle::AddObjectToFetch(type->kindCode, static_cast<int>(object->getId()));
    const auto bucketType = static_cast<QZBucketType>(type->replicationTable);
    if (object->isResource()) {
        auto resource = std::dynamic_pointer_cast<QZResource>(object);
        if (!resource)
            return;
        getOrCreateBucketMapForType(QZBucketTypeResources)
            .getOrCreateBucket(resource->getBucketId())
            .addObjectToFetch(trev, resource->getId(), resource->getUniqueHash());
        return;
    }
    getOrCreateBucketMapForType(bucketType)
        .getOrCreateBucket(0)
        .addObjectToFetch(trev, object->getId(), object->getHashIdentifier());
}

std::string QZSyncTree::bucketTypeToString(QZBucketType type) {
    switch (type) {
    case QZBucketTypeAccounts:
        return "Accounts";
    case QZBucketTypeDevices:
        return "Devices";
    case QZBucketTypeDeviceData:
        return "DeviceData";
    case QZBucketTypeSystem:
        return "System";
    case QZBucketTypeMessages:
        return "Messages";
    case QZBucketTypeUser:
        return "User";
    case QZBucketTypeFDLs:
        return "FDLs";
    case QZBucketTypeResources:
        return "Resources";
    default:
        return "Unknown";
    }
}

std::string QZSyncTree::bucketTypesString() const {
    std::string text;
    for (const QZBucketMap& map : bucketMaps) {
        if (!text.empty())
            text += ' ';
        text += bucketTypeToString(map.getType());
    }
    return text;
}
