// Tests of the dirty bits of a Merkle tree: table flags by bucket type, resource bits, merging and clearing.
#include "QZMerkleTreeDirtyBits.h"

#include <gtest/gtest.h>

namespace {

TEST(QZMerkleTreeDirtyBits, ResourceBucketMarksItsGroupAndTheAnyFlag) {
    QZTwoLevelBuckets::DirtyBits bits;
    bits.setDirty(0x2A5);
    EXPECT_TRUE(bits.isAnyDirty());
    EXPECT_TRUE(bits.isBucketDirty(677));
    EXPECT_EQ(bits.getFirstLevel(), uint64_t(1) << 2);
    EXPECT_EQ(bits.getBuckets().count(), 1u);
    bits.setDirty(255);
    bits.setDirty(256);
    EXPECT_EQ(bits.getFirstLevel(), uint64_t(0b111));

    QZTwoLevelBuckets::DirtyBits all;
    all.setAll(true);
    EXPECT_EQ(all.getFirstLevel(), uint64_t(0xFFFF));
    EXPECT_TRUE(all.getBuckets().all());
    all.reset();
    EXPECT_EQ(all, QZTwoLevelBuckets::DirtyBits());
}

TEST(QZMerkleTreeDirtyBits, TablesAndResources) {
    QZMerkleTreeDirtyBits bits;
    EXPECT_FALSE(bits.isDirty(true));

    bits.getResourceBits().setDirty(9);
    EXPECT_FALSE(bits.isDirty(false)); // the object-only tree does not look at resources
    EXPECT_TRUE(bits.isDirty(true));

    QZMerkleTreeDirtyBits other;
    other.setTableDirty(QZBucketTypeMessages);
    other.setTableDirty(QZBucketTypeResources); // not a table: nothing
    other.getResourceBits().setDirty(4095);
    EXPECT_TRUE(other.isDirty(false));
    EXPECT_TRUE(other.isTableDirty(QZBucketTypeMessages));
    EXPECT_FALSE(other.isTableDirty(QZBucketTypeUser));

    bits.mergeFrom(other);
    EXPECT_TRUE(bits.isTableDirty(QZBucketTypeMessages));
    EXPECT_TRUE(bits.getResourceBits().isBucketDirty(9));
    EXPECT_TRUE(bits.getResourceBits().isBucketDirty(4095));
    EXPECT_EQ(bits.getResourceBits().getFirstLevel(), uint64_t(1) | uint64_t(1) << 15);

    bits.initialize(true);
    for (int type = QZBucketTypeAccounts; type <= QZBucketTypeUser; ++type)
        EXPECT_TRUE(bits.isTableDirty(static_cast<QZBucketType>(type)));
    EXPECT_TRUE(bits.getResourceBits().getBuckets().all());
    bits.reset();
    EXPECT_EQ(bits, QZMerkleTreeDirtyBits());
}

} // namespace
