// QZBucketMap: bucket lookup with a one-entry cache, bulk clearing, sorting and the SQL texts of bucket types.
#include "QZBucketMap.h"

#include <algorithm>

QZBucketMap::Buckets::iterator QZBucketMap::findBucketCached(uint32_t number) {
    if (cachedNumber != static_cast<int64_t>(number)) {
        cached = buckets.find(number);
        cachedNumber = number;
    }
    return cached;
}

QZBucket& QZBucketMap::getOrCreateBucket(uint32_t number) {
    auto [position, inserted] = buckets.try_emplace(number, number);
    if (inserted)
        resetCache(); // a cached miss may be this number
    return position->second;
}

bool QZBucketMap::hasObjectsToFetch() const {
    return std::any_of(buckets.begin(), buckets.end(),
                       [](const auto& entry) { return !entry.second.getObjectsToFetch().empty(); });
}

void QZBucketMap::clearData() {
    resetCache();
    for (auto& [number, bucket] : buckets)
        bucket.getObjects().clear();
}

void QZBucketMap::clearHaves() {
    resetCache();
    for (auto& [number, bucket] : buckets) {
        bucket.getHaves().clear();
        bucket.setHasHaves(false);
    }
}

void QZBucketMap::clearWants() {
    resetCache();
    for (auto& [number, bucket] : buckets)
        bucket.getWants().clear();
}

bool QZBucketMap::allBucketsEmpty() const {
    return std::none_of(buckets.begin(), buckets.end(), [](const auto& entry) { return entry.second.hasContent(); });
}

bool QZBucketMap::areAnyBucketsEmpty() const {
    return std::any_of(buckets.begin(), buckets.end(), [](const auto& entry) { return !entry.second.hasContent(); });
}

void QZBucketMap::sortResourceBuckets() {
    for (auto& [number, bucket] : buckets)
        bucket.sortResources();
}

void QZBucketMap::sortObjectBuckets() {
    for (auto& [number, bucket] : buckets)
        bucket.sortObjects();
}

std::string QZBucketMap::getTableName(QZBucketType type) {
    switch (type) {
    case QZBucketTypeAccounts:
        return "Account";
    case QZBucketTypeDevices:
        return "NetworkNode";
    case QZBucketTypeDeviceData:
        return "DeviceData";
    case QZBucketTypeSystem:
        return "System";
    case QZBucketTypeMessages:
        return "Message";
    case QZBucketTypeUser:
        return "User";
    default:
        return "Resource";
    }
}

std::string QZBucketMap::getIdOrder(QZBucketType type) {
    switch (type) {
    case QZBucketTypeAccounts:
        return "AccountId";
    case QZBucketTypeDevices:
    case QZBucketTypeDeviceData:
        return "DeviceId";
    case QZBucketTypeSystem:
        return "SystemId";
    case QZBucketTypeMessages:
        return "MessageId";
    case QZBucketTypeUser:
        return "UserId";
    case QZBucketTypeResources:
        return "UniqueHash";
    default:
        return "<error>";
    }
}

std::string QZBucketMap::getColumnList(QZBucketType type) {
    switch (type) {
    case QZBucketTypeResources:
        return "bucket(UniqueHash), trev_from_parts(UniqueHash, TRevVer), Id";
    case QZBucketTypeAccounts:
    case QZBucketTypeDevices:
    case QZBucketTypeDeviceData:
    case QZBucketTypeSystem:
    case QZBucketTypeMessages:
    case QZBucketTypeUser:
        return "0, TRev, " + getIdOrder(type);
    default:
        return "0";
    }
}

std::string QZBucketMap::getShortColumnList(QZBucketType type) {
    return type == QZBucketTypeResources ? "bucket(UniqueHash), trev_from_parts(UniqueHash, TRevVer) TRev" : "0, TRev";
}
