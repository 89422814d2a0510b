// Tests of folder paths: directory names from display names (escaped, cut, never leaving their parent), the
// device-neutral, display and virtual forms, nominal root paths, and placing folders on a temporary tree.
#include "QZFolderTestSupport.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using QZTest::FolderTree;

TEST(QZFolderPaths, DirectoryNamesAreSingleComponentsCutOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string directory;
    };
    const std::string euros = [] {
        std::string text = "ab";
        for (int i = 0; i < 100; ++i)
            text += "\xE2\x82\xAC";
        return text;
    }();
    for (const Case& c :
         {Case{"Trip", "Trip"}, Case{"a/b", "a:b"}, Case{"..", "%2E%2E"}, Case{".", "%2E"}, Case{"../up", "..:up"},
          Case{"", ""}, Case{std::string("a\0b", 3), "a%00b"}, Case{euros, euros.substr(0, 254)}}) {
        EXPECT_EQ(QZFolder::directoryName(c.name), c.directory) << c.name;
    }
    EXPECT_EQ(QZFolder::directoryName(std::string(300, 'x')).size(), QZFolder::kMaxDirectoryNameBytes);
}

TEST(QZFolderPaths, DeviceNeutralDisplayAndVirtualForms) {
    FolderTree tree;
    auto root = tree.add("Library");
    auto year = tree.add("2019", root->getUniqueHash());
    auto holidays = tree.add("Holidays", year->getUniqueHash());
    const std::string rootHex = root->getUniqueHash().toString(false);

    EXPECT_EQ(root->getDeviceNeutralPath(), rootHex + "~\\");
    EXPECT_EQ(year->getDeviceNeutralPath(), rootHex + "~\\2019");
    EXPECT_EQ(holidays->getDeviceNeutralPath(), rootHex + "~\\2019\\Holidays");
    EXPECT_EQ(holidays->getVirtualRelativePath(), "Library/2019/Holidays");

    QZFolder* catalogRoot = static_cast<QZFolder*>(tree.catalog.resources[root->getUniqueHash()].get());
    EXPECT_EQ(getDisplayPathFromDeviceNeutralPath(&tree.catalog, holidays->getDeviceNeutralPath()),
              "[Library] \\2019\\Holidays");
    const std::string goneHex = FolderTree::hashOf("gone").toString(false);
    EXPECT_EQ(getDisplayPathFromDeviceNeutralPath(&tree.catalog, goneHex + "~\\a"), "[" + goneHex + "] \\a");
    EXPECT_EQ(getDisplayPathFromDeviceNeutralPath(&tree.catalog, rootHex + "~\\a~b"), "");
    EXPECT_EQ(getDisplayPathFromDeviceNeutralPath(&tree.catalog, "no tilde"), "");

    catalogRoot->setLocalRootOrTemporaryPath(QZFSPath("/pics/Library"));
    catalogRoot->setLocalName(QZString(std::string("Library")));
    EXPECT_EQ(getDeviceNeutralPathFromLocalPath(&tree.catalog, QZFSPath("/pics/Library")), rootHex + "~");
    EXPECT_EQ(getDeviceNeutralPathFromLocalPath(&tree.catalog, QZFSPath("/pics/Library/2019/x")),
              rootHex + "~\\2019\\x");
    EXPECT_EQ(getDeviceNeutralPathFromLocalPath(&tree.catalog, QZFSPath("/elsewhere")), "");

    holidays->setLocalName(QZString(std::string("Holidays")));
    QZFSPath base;
    QZHash baseHash;
    EXPECT_EQ(holidays->getBestEffortPath(base, baseHash).path, "/pics/Library/2019/Holidays");
    EXPECT_EQ(baseHash, root->getUniqueHash());
}

TEST(QZFolderPaths, LocalPathNeedsALocalName) {
    FolderTree tree;
    auto root = tree.add("Root");
    root->setLocalRootOrTemporaryPath(QZFSPath("/pics/Root"));
    EXPECT_TRUE(root->getLocalPath().empty());
    EXPECT_TRUE(root->getDataPath().empty());
    root->setLocalName(QZString(std::string("Root")));
    EXPECT_EQ(root->getLocalPath().path, "/pics/Root");
    EXPECT_EQ(root->getDataPath().path, "/pics/Root/.QuozelData");

    auto child = tree.add("child", root->getUniqueHash());
    child->setLocalName(QZString(std::string("..")));
    EXPECT_TRUE(child->getLocalPath().empty()) << "a local name that leaves the parent gives no path";
    child->setLocalName(QZString(std::string("child")));
    EXPECT_EQ(child->getLocalPath().path, "/pics/Root/child");
}

class QZFolderPlacement : public ::testing::Test {
protected:
    QZFolderPlacement() {
        pictures = QZFSPath(temp.path()).append("Pictures");
        pictures.ensureExists();
        tree.catalog.picturesDirectory = pictures;
        tree.catalog.deviceNames[5] = "Laptop/2";
        root = tree.add("Library");
        root->setLocalRootOrTemporaryPath(pictures.append("Library"));
        root->setLocalName(QZString(std::string("Library")));
        root->getLocalRootOrTemporaryPath().ensureExists();
    }

    QZTest::TempDir temp;
    QZFSPath pictures;
    FolderTree tree;
    std::shared_ptr<QZFolder> root;
};

TEST_F(QZFolderPlacement, NominalRootPathsPutDeviceFoldersInADeviceSubFolder) {
    QZCatalog* catalog = &tree.catalog;
    const QZString trip(std::string("Trip"));
    EXPECT_EQ(QZFolder::nominalRootFolderPath(catalog, QZDeviceId(5), QZFolderType::DeviceSpecific, trip).path,
              pictures.append("Laptop:2").append("Trip").path);
    EXPECT_TRUE(pictures.append("Laptop:2").exists());
    EXPECT_EQ(QZFolder::nominalRootFolderPath(catalog, QZDeviceId(5), QZFolderType::MarkedLibrary, trip).path,
              pictures.append("Trip").path);
    EXPECT_EQ(QZFolder::nominalRootFolderPath(catalog, QZDeviceId(6), QZFolderType::DeviceSpecific, trip).path,
              pictures.append("Trip").path)
        << "a device without a name falls back to the pictures directory";
    EXPECT_EQ(QZFolder::nominalRootFolderPath(catalog, QZDeviceId::Cloud, QZFolderType::DeviceSpecific, trip).path,
              pictures.append("Trip").path);
    EXPECT_EQ(
        QZFolder::nominalRootFolderPath(catalog, QZDeviceId(5), QZFolderType::Created, QZString(std::string("..")))
            .path,
        pictures.append("%2E%2E").path);
}

TEST_F(QZFolderPlacement, ANewFolderGetsItsDirectoryInsideItsParent) {
    auto child = tree.add("../escape", root->getUniqueHash());
    EXPECT_TRUE(child->populatePath(true));
    const QZFSPath placed = root->getLocalRootOrTemporaryPath().append("..:escape");
    EXPECT_EQ(child->getLocalName().serialize(), "..:escape");
    EXPECT_TRUE(placed.isDirectory());
    EXPECT_FALSE(pictures.append("escape").exists());
    EXPECT_EQ(child->getLocalPath(), placed);
    EXPECT_FALSE(child->populatePath(true)) << "placed already: nothing changes";
}

TEST_F(QZFolderPlacement, AnExistingFreeDirectoryIsTakenOverAndATakenOneGetsASuffix) {
    const QZFSPath existing = root->getLocalRootOrTemporaryPath().append("Trip");
    existing.ensureExists();
    auto first = tree.add("Trip", root->getUniqueHash());
    EXPECT_TRUE(first->populatePath(false));
    EXPECT_EQ(first->getLocalName().serialize(), "Trip");
    EXPECT_TRUE(first->getLocalRootOrTemporaryPath().empty());

    // Another folder pins the same directory: the newcomer takes a numbered sibling.
    auto pinned = tree.add("Pinned", root->getUniqueHash());
    pinned->setLocalRootOrTemporaryPath(existing);
    auto second = tree.add("Trip2", root->getUniqueHash());
    second->setName(QZString(std::string("Trip")));
    second->setFSPathChanged(false);
    EXPECT_TRUE(second->populatePath(false));
    EXPECT_EQ(second->getLocalRootOrTemporaryPath(), root->getLocalRootOrTemporaryPath().append("Trip-1"));
    EXPECT_EQ(second->getLocalName().serialize(), "Trip-1");
    EXPECT_TRUE(second->getFSPathChanged());
    EXPECT_TRUE(second->getLocalRootOrTemporaryPath().isDirectory());
}

TEST_F(QZFolderPlacement, NothingIsCreatedBelowAMissingFolderOrAGoneParentDirectory) {
    auto a = tree.add("A", root->getUniqueHash());
    a->setLocalName(QZString(std::string("A")));
    auto b = tree.add("B", a->getUniqueHash());
    a->setIsMissing(true);
    EXPECT_FALSE(b->populatePath(false));
    EXPECT_FALSE(root->getLocalRootOrTemporaryPath().append("A").exists());
    EXPECT_TRUE(b->getLocalName().empty());

    a->setIsMissing(false);
    EXPECT_FALSE(b->populatePath(true)) << "the parent directory A does not exist";
    EXPECT_TRUE(b->populatePath(false));
    EXPECT_TRUE(root->getLocalRootOrTemporaryPath().append("A").append("B").isDirectory());

    auto suppressed = tree.add("S", root->getUniqueHash());
    suppressed->setPopulateSuppressed(true);
    EXPECT_FALSE(suppressed->populatePath(false));
    EXPECT_FALSE(root->getLocalRootOrTemporaryPath().append("S").exists());
}

TEST_F(QZFolderPlacement, ARootKeepsItsDirectoryWhateverTheLetterCase) {
    auto other = tree.add("library");
    other->setLocalRootOrTemporaryPath(pictures.append("Library"));
    EXPECT_EQ(other->nominalPath(), pictures.append("library"));
    auto moved = tree.add("Elsewhere");
    moved->setLocalRootOrTemporaryPath(pictures.append("Old"));
    EXPECT_EQ(moved->nominalPath(), pictures.append("Elsewhere"));
    auto clash = tree.add("Library2");
    clash->setName(QZString(std::string("Library")));
    clash->setLocalRootOrTemporaryPath(pictures.append("Other"));
    EXPECT_EQ(clash->nominalPath(), pictures.append("Library-1"));
}

} // namespace
