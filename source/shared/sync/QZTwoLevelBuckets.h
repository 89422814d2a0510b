// QZTwoLevelBuckets: the Merkle hashes of the resources: 4,096 bucket hashes in 16 first-level groups of 256, each
// group hashed into a first-level hash, stored as bare 20-byte hashes (20 zero bytes read back as the empty hash).
// The 256 bucket hashes of one group lie in one run of 5,120 bytes.
#pragma once

#include "QZHash.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

class QZTwoLevelBuckets {
public:
    static constexpr size_t kGroups = 16;
    static constexpr size_t kBuckets = 4096;
    static constexpr size_t kBucketsPerGroup = kBuckets / kGroups;

    // Which resource buckets changed: an any flag, a mask of first-level groups and a bit per bucket.
    class DirtyBits {
    public:
        // Sets (or clears) the any flag, all 16 group bits and all 4,096 bucket bits.
        void setAll(bool value);
        void reset() { setAll(false); }
        // Marks bucket `bucket` (0..4095): its bit, its group's bit (bucket >> 8) and the any flag.
        void setDirty(uint32_t bucket);
        // ORs `other` in.
        void mergeFrom(const DirtyBits& other);

        bool isAnyDirty() const { return any; }
        bool isGroupDirty(uint32_t group) const { return (firstLevel >> group) & 1; }
        bool isBucketDirty(uint32_t bucket) const { return buckets.test(bucket); }
        uint64_t getFirstLevel() const { return firstLevel; }
        const std::bitset<kBuckets>& getBuckets() const { return buckets; }

        friend bool operator==(const DirtyBits&, const DirtyBits&) = default;

    private:
        bool any = false;
        uint64_t firstLevel = 0; // bit g: group g
        std::bitset<kBuckets> buckets;
    };

    // First-level hash `group` (0..15) and bucket hash `bucket` (0..4095).
    QZHash getBucketHash16(uint32_t group) const;
    QZHash getBucketHash4096(uint32_t bucket) const;
    // The 20 bytes of bucket `bucket`; the hashes of the following buckets of its group follow in one run.
    const uint8_t* getBucketHash4096Ptr(uint32_t bucket) const { return secondLevel.data() + bucket * QZHash::kSize; }
    // Stores the hash's 20 bytes (the valid flag is not kept).
    void setBucketHash4096(uint32_t bucket, const QZHash& hash);
    // First-level hash `group` := SHA-1 of the 5,120 bytes of its 256 bucket hashes.
    void recalculateBucket16(uint32_t group);
    // SHA-1 of the 320 bytes of the 16 first-level hashes.
    QZHash getRootHash() const;

private:
    std::array<uint8_t, kGroups * QZHash::kSize> firstLevel{};
    std::array<uint8_t, kBuckets * QZHash::kSize> secondLevel{};
};
