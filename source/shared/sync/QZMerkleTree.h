// QZMerkleTree: the Merkle hashes of one catalog: one hash per small record table and the two-level resource hashes,
// with the number of the calculator run that produced them. A tree handed out is never changed again.
#pragma once

#include "QZHash.h"
#include "QZTwoLevelBuckets.h"
#include "QZZeroLevelBuckets.h"

#include <array>
#include <cstddef>
#include <cstdint>

class QZMerkleTree {
public:
    // The slots of the small tables (User before Message, unlike the bucket types).
    enum ObjectBucket : size_t { Account = 0, NetworkNode = 1, DeviceData = 2, System = 3, User = 4, Message = 5 };
    static constexpr size_t kObjectBuckets = 6;

    QZZeroLevelBuckets& getObjectBucket(size_t slot) { return objectBuckets[slot]; }
    const QZZeroLevelBuckets& getObjectBucket(size_t slot) const { return objectBuckets[slot]; }
    QZTwoLevelBuckets& getResourceBuckets() { return resourceBuckets; }
    const QZTwoLevelBuckets& getResourceBuckets() const { return resourceBuckets; }
    int64_t getGeneration() const { return generation; }
    void setGeneration(int64_t value) { generation = value; }

    // SHA-1 of the two-level root followed by the Account hash; the other small tables do not enter it.
    QZHash getRootHash() const;

private:
    std::array<QZZeroLevelBuckets, kObjectBuckets> objectBuckets;
    QZTwoLevelBuckets resourceBuckets;
    int64_t generation = 0;
};
