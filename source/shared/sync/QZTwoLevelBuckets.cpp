// QZTwoLevelBuckets: the resource bucket hashes, their first-level hashes and root, and their dirty bits.
#include "QZTwoLevelBuckets.h"

#include <algorithm>

namespace {

QZHash readStored(const uint8_t* bytes) {
    std::array<uint8_t, QZHash::kSize> copy;
    std::copy_n(bytes, QZHash::kSize, copy.begin());
    return QZHash(copy); // 20 zero bytes give the empty hash
}

} // namespace

void QZTwoLevelBuckets::DirtyBits::setAll(bool value) {
    any = value;
    firstLevel = value ? (uint64_t(1) << kGroups) - 1 : 0;
    if (value)
        buckets.set();
    else
        buckets.reset();
}

void QZTwoLevelBuckets::DirtyBits::setDirty(uint32_t bucket) {
    any = true;
    buckets.set(bucket);
    firstLevel |= uint64_t(1) << (bucket / kBucketsPerGroup);
}

void QZTwoLevelBuckets::DirtyBits::mergeFrom(const DirtyBits& other) {
    any = any || other.any;
    firstLevel |= other.firstLevel;
    buckets |= other.buckets;
}

QZHash QZTwoLevelBuckets::getBucketHash16(uint32_t group) const {
    return readStored(firstLevel.data() + group * QZHash::kSize);
}

QZHash QZTwoLevelBuckets::getBucketHash4096(uint32_t bucket) const {
    return readStored(getBucketHash4096Ptr(bucket));
}

void QZTwoLevelBuckets::setBucketHash4096(uint32_t bucket, const QZHash& hash) {
    std::copy_n(hash.data(), QZHash::kSize, secondLevel.begin() + bucket * QZHash::kSize);
}

void QZTwoLevelBuckets::recalculateBucket16(uint32_t group) {
    QZHash hash =
        QZHash::computedFrom(getBucketHash4096Ptr(group * kBucketsPerGroup), kBucketsPerGroup * QZHash::kSize);
    std::copy_n(hash.data(), QZHash::kSize, firstLevel.begin() + group * QZHash::kSize);
}

QZHash QZTwoLevelBuckets::getRootHash() const {
    return QZHash::computedFrom(firstLevel.data(), firstLevel.size());
}
