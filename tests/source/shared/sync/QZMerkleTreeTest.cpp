// Tests of the Merkle tree's hashes: bucket storage, first-level hashes, the resource root and the tree root.
#include "QZMerkleTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QZHash sha1(const std::vector<uint8_t>& bytes) {
    return QZHash::computedFrom(bytes.data(), bytes.size());
}

void append(std::vector<uint8_t>& bytes, const QZHash& hash) {
    bytes.insert(bytes.end(), hash.data(), hash.data() + QZHash::kSize);
}

QZHash hashOf(const std::string& seed) {
    return QZHash::computedFrom(seed);
}

TEST(QZMerkleTree, NewTreeIsAllZeroAndReadsBackEmpty) {
    QZMerkleTree tree;
    EXPECT_EQ(tree.getGeneration(), 0);
    for (size_t slot = 0; slot < QZMerkleTree::kObjectBuckets; ++slot)
        EXPECT_TRUE(tree.getObjectBucket(slot).getRootHash().empty());
    EXPECT_TRUE(tree.getResourceBuckets().getBucketHash4096(4095).empty());
    EXPECT_TRUE(tree.getResourceBuckets().getBucketHash16(15).empty());
    // The root of an all-zero tree is still a digest: SHA-1 of 320 zero bytes.
    EXPECT_EQ(tree.getResourceBuckets().getRootHash(), sha1(std::vector<uint8_t>(320, 0)));
}

TEST(QZMerkleTree, FirstLevelHashesCoverTheirGroupsRunOfBuckets) {
    QZMerkleTree tree;
    QZTwoLevelBuckets& buckets = tree.getResourceBuckets();
    buckets.setBucketHash4096(0x2A5, hashOf("a"));
    buckets.setBucketHash4096(0x2FF, hashOf("b"));
    buckets.setBucketHash4096(0x300, hashOf("c")); // first bucket of group 3
    EXPECT_EQ(buckets.getBucketHash4096(0x2A5), hashOf("a"));
    EXPECT_FALSE(buckets.getBucketHash4096(0x2A5).empty());
    EXPECT_EQ(buckets.getBucketHash4096Ptr(0x201), buckets.getBucketHash4096Ptr(0x200) + QZHash::kSize);

    buckets.recalculateBucket16(2);
    std::vector<uint8_t> group(256 * QZHash::kSize, 0);
    std::copy_n(hashOf("a").data(), QZHash::kSize, group.begin() + 0xA5 * QZHash::kSize);
    std::copy_n(hashOf("b").data(), QZHash::kSize, group.begin() + 0xFF * QZHash::kSize);
    EXPECT_EQ(buckets.getBucketHash16(2), sha1(group));
    EXPECT_TRUE(buckets.getBucketHash16(3).empty()); // not recalculated yet

    std::vector<uint8_t> firstLevel;
    for (uint32_t g = 0; g < 16; ++g)
        append(firstLevel, buckets.getBucketHash16(g));
    EXPECT_EQ(buckets.getRootHash(), sha1(firstLevel));

    // An emptied bucket stores 20 zero bytes and reads back empty.
    buckets.setBucketHash4096(0x2A5, QZHash::emptyHash());
    EXPECT_TRUE(buckets.getBucketHash4096(0x2A5).empty());
}

TEST(QZMerkleTree, RootCoversTheResourcesAndTheAccountsOnly) {
    QZMerkleTree tree;
    tree.getResourceBuckets().setBucketHash4096(7, hashOf("r"));
    tree.getResourceBuckets().recalculateBucket16(0);
    tree.getObjectBucket(QZMerkleTree::Account).setBucketHash(hashOf("accounts"));
    std::vector<uint8_t> bytes;
    append(bytes, tree.getResourceBuckets().getRootHash());
    append(bytes, hashOf("accounts"));
    const QZHash root = tree.getRootHash();
    EXPECT_EQ(root, sha1(bytes));

    for (size_t slot : {QZMerkleTree::NetworkNode, QZMerkleTree::DeviceData, QZMerkleTree::System, QZMerkleTree::User,
                        QZMerkleTree::Message})
        tree.getObjectBucket(slot).setBucketHash(hashOf("other"));
    EXPECT_EQ(tree.getRootHash(), root);
    tree.getObjectBucket(QZMerkleTree::Account).setBucketHash(hashOf("changed"));
    EXPECT_NE(tree.getRootHash(), root);

    // A copy is a whole, independent tree.
    QZMerkleTree copy = tree;
    copy.getResourceBuckets().setBucketHash4096(7, QZHash::emptyHash());
    EXPECT_EQ(tree.getResourceBuckets().getBucketHash4096(7), hashOf("r"));
}

} // namespace
