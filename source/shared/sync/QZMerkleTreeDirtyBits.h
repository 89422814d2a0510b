// QZMerkleTreeDirtyBits: which parts of a Merkle tree changed: a flag per small record table, indexed by bucket type
// minus one (Accounts, Devices, DeviceData, System, Messages, User), and the resource bucket bits.
#pragma once

#include "QZBucketType.h"
#include "QZTwoLevelBuckets.h"

#include <array>

class QZMerkleTreeDirtyBits {
public:
    static constexpr size_t kTables = 6;

    // Sets (or clears) every table flag and every resource bit.
    void initialize(bool value);
    void reset() { initialize(false); }
    // ORs every flag and bit of `other` in.
    void mergeFrom(const QZMerkleTreeDirtyBits& other);
    // Whether a table flag is set or, with `withResources`, the resource any flag.
    bool isDirty(bool withResources) const;

    // The flag of a small table's bucket type (1..6); false for other types.
    bool isTableDirty(QZBucketType type) const;
    // Marks a small table (bucket type 1..6); other types change nothing.
    void setTableDirty(QZBucketType type);
    QZTwoLevelBuckets::DirtyBits& getResourceBits() { return resources; }
    const QZTwoLevelBuckets::DirtyBits& getResourceBits() const { return resources; }

    friend bool operator==(const QZMerkleTreeDirtyBits&, const QZMerkleTreeDirtyBits&) = default;

private:
    std::array<bool, kTables> tables{};
    QZTwoLevelBuckets::DirtyBits resources;
};
