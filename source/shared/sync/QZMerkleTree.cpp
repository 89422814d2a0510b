// QZMerkleTree: the root hash over the resource root and the Account hash.
#include "QZMerkleTree.h"

#include <algorithm>

QZHash QZMerkleTree::getRootHash() const {
    std::array<uint8_t, 2 * QZHash::kSize> bytes;
    const QZHash resources = resourceBuckets.getRootHash();
    const QZHash accounts = objectBuckets[Account].getRootHash();
    std::copy_n(resources.data(), QZHash::kSize, bytes.begin());
    std::copy_n(accounts.data(), QZHash::kSize, bytes.begin() + QZHash::kSize);
    return QZHash::computedFrom(bytes.data(), bytes.size());
}
