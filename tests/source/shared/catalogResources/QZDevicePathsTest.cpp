// Tests of the device paths document: its golden bytes, reading back (unknown keys and containers skipped, empty
// and repeated volumes), the cut just past 2 MiB, and collecting the paths of a catalog on a temporary tree.
#include "QZDevicePaths.h"
#include "QZFolderTestSupport.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const QZBJson& doc) {
    return Bytes(doc.bytes().begin(), doc.bytes().end());
}

QZHash countingHash() {
    std::array<uint8_t, 20> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return QZHash(bytes);
}

QZDevicePaths sample() {
    QZDevicePaths paths;
    QZDevicePaths::FolderData folder;
    folder.hash = countingHash();
    folder.name = "A";
    folder.path = "p";
    folder.rootVolume = "/";
    folder.inRoR = true;
    paths.folders.push_back(folder);
    paths.volumes["/"] = {uint64_t(1) << 33, 300};
    paths.internalDir = "i";
    paths.picturesDirVolumeRoot = "/";
    paths.catalogPath = "c";
    return paths;
}

TEST(QZDevicePaths, GoldenBytes) {
    Bytes expected{0x08, 0x09, 0x4B};
    for (uint8_t i = 1; i <= 20; ++i)
        expected.push_back(i);
    const Bytes rest{
        0x75, 0x01, 'A',                          // 7 name
        0x50,                                     // 5 localName "" as null
        0x65, 0x01, 'p',                          // 6 path
        0x80, 0x0A,                               // 10 alUrl "" as null
        0x85, 0x0B, 0x01, '/',                    // 11 rootVolume
        0x81, 0x0C,                               // 12 inRoR true
        0x80, 0x0D,                               // 13 networkPath false
        0x0A, 0x0A,                               // end of folder, end of folders
        0x18, 0x09,                               // 1 volumes, one object
        0x65, 0x01, '/',                          // 6 path
        0x83, 0x08, 0x80, 0x80, 0x80, 0x80, 0x20, // 8 total 2^33
        0x83, 0x09, 0xAC, 0x02,                   // 9 available 300
        0x0A, 0x0A,                               // end of volume, end of volumes
        0x25, 0x01, 'i',                          // 2 internalDir
        0x30,                                     // 3 picturesDir ""
        0x85, 0x0E, 0x01, '/',                    // 14 picturesDirVolumeRoot
        0x85, 0x0F, 0x01, 'c',                    // 15 catalogPath
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(bytesOf(sample().toBJson()), expected);
    EXPECT_EQ(QZDevicePaths(sample().toBJson()), sample());
}

TEST(QZDevicePaths, ReaderSkipsUnknownKeysAndDropsEmptyOrRepeatedVolumes) {
    QZRecordBJsonWriter writer;
    writer.String(15, std::string("cat"));
    writer.Type(40, BJsonType::Array); // unknown, skipped whole
    writer.Type(BJsonType::Object);
    writer.String(6, std::string("/hidden"));
    writer.Type(BJsonType::End);
    writer.Type(BJsonType::End);
    writer.Type(1, BJsonType::Array);
    for (const char* path : {"", "/v", "/v"}) {
        writer.Type(BJsonType::Object);
        writer.String(6, std::string(path));
        writer.Uint64(8, std::string(path).empty() ? 1 : 10);
        writer.Uint32(99, 5); // unknown member
        writer.Type(BJsonType::End);
    }
    writer.Type(BJsonType::End);
    writer.Type(0, BJsonType::Array);
    writer.Type(BJsonType::Object);
    writer.Bool(12, true);
    writer.Type(50, BJsonType::Object); // unknown container inside a folder
    writer.String(7, std::string("not the name"));
    writer.Type(BJsonType::End);
    writer.String(7, std::string("B"));
    writer.Type(BJsonType::End);
    writer.Type(BJsonType::End);
    writer.String(2, std::string("int"));

    const QZDevicePaths paths(writer);
    EXPECT_EQ(paths.catalogPath, "cat");
    EXPECT_EQ(paths.internalDir, "int");
    ASSERT_EQ(paths.volumes.size(), 1u);
    EXPECT_EQ(paths.volumes.at("/v"), std::make_pair(uint64_t(10), uint64_t(0)));
    ASSERT_EQ(paths.folders.size(), 1u);
    EXPECT_EQ(paths.folders[0].name, "B");
    EXPECT_TRUE(paths.folders[0].inRoR);
    EXPECT_EQ(QZDevicePaths(QZRecordBJsonWriter()), QZDevicePaths());
}

TEST(QZDevicePaths, DocumentIsCutAfterTheEntryThatCrossesTwoMebibytes) {
    QZDevicePaths paths;
    QZDevicePaths::FolderData folder;
    folder.path = std::string(100'000, 'x');
    for (int i = 0; i < 30; ++i)
        paths.folders.push_back(folder);
    paths.volumes["/a"] = {1, 1};
    paths.catalogPath = "c";
    const QZRecordBJsonWriter doc = paths.toBJson();
    const QZDevicePaths back(doc);
    // Each entry takes a little over 100,000 bytes: 21 entries cross 2,097,152 bytes, the 22nd is not written.
    EXPECT_EQ(back.folders.size(), 21u);
    EXPECT_GT(doc.bytes().size(), QZDevicePaths::kSizeLimit);
    EXPECT_EQ(back.volumes.size(), 1u) << "the volumes and strings still follow";
    EXPECT_EQ(back.catalogPath, "c");
}

TEST(QZDevicePaths, CollectsTheNamedRootsOfACatalog) {
    QZTest::TempDir temp;
    QZTest::FolderTree tree;
    const QZFSPath pictures = QZFSPath(temp.path()).append("Pictures");
    tree.catalog.picturesDirectory = pictures;
    tree.catalog.internalData = QZFSPath(temp.path()).append("internal");
    tree.catalog.catalogPath = QZFSPath(temp.path()).append("lib.quozdb");
    pictures.append("Library").ensureExists();
    tree.catalog.internalData.ensureExists();
    auto root = tree.add("Library");
    root->setLocalRootOrTemporaryPath(pictures.append("Library"));
    root->setLocalName(QZString(std::string("Library")));
    auto unnamed = tree.add("unnamed");
    unnamed->setName(QZString());
    unnamed->setLocalRootOrTemporaryPath(QZFSPath("/unnamed/volume/dir"));

    const QZDevicePaths paths(&tree.catalog);
    EXPECT_EQ(paths.picturesDir, pictures.path);
    EXPECT_EQ(paths.catalogPath, tree.catalog.catalogPath.path);
    ASSERT_EQ(paths.folders.size(), 1u);
    const QZDevicePaths::FolderData& data = paths.folders[0];
    EXPECT_EQ(data.hash, root->getUniqueHash());
    EXPECT_EQ(data.name, "Library");
    EXPECT_EQ(data.path, "enc:" + pictures.append("Library").path);
    EXPECT_TRUE(data.inRoR);
    EXPECT_FALSE(data.networkPath);
    ASSERT_FALSE(paths.volumes.empty());
    EXPECT_TRUE(paths.volumes.count(data.rootVolume)) << "the root's volume is listed";
    for (const auto& [volume, space] : paths.volumes)
        EXPECT_GT(space.first, 0u) << volume;

    tree.catalog.attached = true;
    tree.catalog.configuration["picturesDir"] = "/attached/pics";
    EXPECT_EQ(QZDevicePaths(&tree.catalog).picturesDir, "/attached/pics");
}

} // namespace
