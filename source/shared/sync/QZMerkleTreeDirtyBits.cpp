// QZMerkleTreeDirtyBits: table flags and resource bits of a Merkle tree's changed parts.
#include "QZMerkleTreeDirtyBits.h"

#include <algorithm>

namespace {

bool isTableType(QZBucketType type) {
    return type >= QZBucketTypeAccounts && type <= QZBucketTypeUser;
}

} // namespace

void QZMerkleTreeDirtyBits::initialize(bool value) {
    tables.fill(value);
    resources.setAll(value);
}

void QZMerkleTreeDirtyBits::mergeFrom(const QZMerkleTreeDirtyBits& other) {
    for (size_t i = 0; i < kTables; ++i)
        tables[i] = tables[i] || other.tables[i];
    resources.mergeFrom(other.resources);
}

bool QZMerkleTreeDirtyBits::isDirty(bool withResources) const {
    return std::any_of(tables.begin(), tables.end(), [](bool flag) { return flag; }) ||
           (withResources && resources.isAnyDirty());
}

bool QZMerkleTreeDirtyBits::isTableDirty(QZBucketType type) const {
    return isTableType(type) && tables[static_cast<size_t>(type) - 1];
}

void QZMerkleTreeDirtyBits::setTableDirty(QZBucketType type) {
    if (isTableType(type))
        tables[static_cast<size_t>(type) - 1] = true;
}
