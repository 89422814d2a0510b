// QZBucketMap: the buckets of one bucket type in a sync tree, by ascending bucket number, with the catalog table and
// columns through which the catalog reads that type's rows.
#pragma once

#include "QZBucket.h"
#include "QZBucketType.h"

#include <cstdint>
#include <map>
#include <string>

class QZBucketMap {
public:
    using Buckets = std::map<uint32_t, QZBucket>;

    explicit QZBucketMap(QZBucketType type) : type(type) {}

    QZBucketType getType() const { return type; }
    Buckets& getBuckets() { return buckets; }
    const Buckets& getBuckets() const { return buckets; }

    // The position of bucket `number`, or end() when absent; asking again for the same number costs no lookup.
    Buckets::iterator findBucketCached(uint32_t number);
    // Bucket `number`, created empty when absent.
    QZBucket& getOrCreateBucket(uint32_t number);

    // Whether some bucket has a record to load.
    bool hasObjectsToFetch() const;
    // Empties every bucket's records.
    void clearData();
    // Empties every bucket's haves and clears its haves flag.
    void clearHaves();
    // Empties every bucket's wants.
    void clearWants();
    // Whether no bucket has content; whether some bucket has none; whether there is no bucket at all.
    bool allBucketsEmpty() const;
    bool areAnyBucketsEmpty() const;
    bool noBuckets() const { return buckets.empty(); }
    // sortResources / sortObjects on every bucket.
    void sortResourceBuckets();
    void sortObjectBuckets();

    // The SQL texts of the type: its table, id order, full and short column lists (bucket, revision[, id]).
    std::string getTableName() const { return getTableName(type); }
    std::string getIdOrder() const { return getIdOrder(type); }
    std::string getColumnList() const { return getColumnList(type); }
    std::string getShortColumnList() const { return getShortColumnList(type); }
    static std::string getTableName(QZBucketType type);
    static std::string getIdOrder(QZBucketType type);
    static std::string getColumnList(QZBucketType type);
    static std::string getShortColumnList(QZBucketType type);

private:
    void resetCache() { cachedNumber = -1; }

    int64_t cachedNumber = -1;
    Buckets::iterator cached;
    QZBucketType type;
    Buckets buckets;
};
