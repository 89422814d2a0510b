// Paths and folders: the path of a folder and the folder of a path (and back), roots of nested and asset-library
// paths, temporary paths, missing folders created below a root, the subfolder count, the best-match search, and
// hostile folder names from peers that must never lead out of the library root.
#include "QZCatalog.h"

#include "QZFolder.h"
#include "QZFolderTreeCatalog.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

QZHash named(const std::string& name) {
    return QZHash::computedFrom(name);
}

QZHash hashOf(const std::shared_ptr<const QZFolder>& folder) {
    return folder ? folder->getUniqueHash() : QZHash();
}

// R1 (/lib/one) holds A, which holds B and C (display name "Cee"); R3 (/lib/one/inner) is a root inside R1's
// directory. R2 (/lib/two) holds D, which holds T (its own temporary path /tmp/import, holding U) and N (no
// LocalName, holding N2). P is a root known by its asset-library address. S is its own parent; X and Y are each
// other's.
class QZCatalogFolderLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog->addFolder(named("R1"), QZHash(), "One", "one", "/lib/one");
        catalog->addFolder(named("A"), named("R1"), "A", "A");
        catalog->addFolder(named("B"), named("A"), "B", "B");
        catalog->addFolder(named("C"), named("A"), "Cee", "C");
        catalog->addFolder(named("R3"), QZHash(), "Inner", "inner", "/lib/one/inner");
        catalog->addFolder(named("R2"), QZHash(), "Two", "two", "/lib/two");
        catalog->addFolder(named("D"), named("R2"), "D", "D");
        catalog->addFolder(named("T"), named("D"), "T", "T", "/tmp/import");
        catalog->addFolder(named("U"), named("T"), "U", "U");
        catalog->addFolder(named("N"), named("D"), "N", "");
        catalog->addFolder(named("N2"), named("N"), "N2", "N2");
        catalog->addFolder(named("P"), QZHash(), "Photos", "", "", "photos://lib");
        catalog->addFolder(named("S"), named("S"), "S", "S");
        catalog->addFolder(named("X"), named("Y"), "X", "X");
        catalog->addFolder(named("Y"), named("X"), "Y", "Y");
        catalog->loadCaches();
    }

    std::shared_ptr<QZFolder> stored(const char* name) { return catalog->getResourceByHash<QZFolder>(named(name)); }

    std::shared_ptr<QZTest::FolderTreeCatalog> catalog = QZTest::FolderTreeCatalog::make();
};

TEST_F(QZCatalogFolderLookupTest, PathsOfFolders) {
    struct Case {
        const char* folder;
        std::string path;
    } cases[] = {
        {"R1", "/lib/one"},
        {"B", "/lib/one/A/B"},
        {"C", "/lib/one/A/C"},  // the on-disk name, not the display name
        {"T", "/tmp/import"},   // its own temporary path is the base ...
        {"U", "/tmp/import/U"}, // ... of the folders below it
        {"N2", ""},             // the chain meets a folder without a LocalName
        {"S", ""},              // its own parent
        {"X", ""},              // a cycle never reaches a base
        {"P", ""},              // no local path
        {"nowhere", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog->getPathForFolder(named(c.folder)).path, c.path) << c.folder;
    EXPECT_TRUE(catalog->getPathForFolder(QZHash()).empty());

    // The folder record forwards to the catalog.
    auto b = stored("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getLocalPath().path, "/lib/one/A/B");
}

TEST_F(QZCatalogFolderLookupTest, PathToFolderAndBack) {
    for (const char* name : {"R1", "A", "B", "C", "R3", "R2", "D"}) {
        const QZFSPath path = catalog->getPathForFolder(named(name));
        ASSERT_FALSE(path.empty()) << name;
        const std::shared_ptr<QZFolder> folder = catalog->getFolderForExactPath(path);
        EXPECT_EQ(hashOf(folder), named(name)) << name << " at " << path.path;
    }
    // Letter case of the path does not matter; a missing level gives nothing.
    EXPECT_EQ(hashOf(catalog->getFolderForExactPath(QZFSPath("/LIB/ONE/a/b"))), named("B"));
    EXPECT_FALSE(catalog->getFolderForExactPath(QZFSPath("/lib/one/A/Z")));
    EXPECT_FALSE(catalog->getFolderForExactPath(QZFSPath("/elsewhere")));
    EXPECT_EQ(hashOf(catalog->getFolderForExactPath(QZFSPath("photos://lib"))), named("P"));
}

TEST_F(QZCatalogFolderLookupTest, RootsOfPaths) {
    struct Case {
        const char* path;
        const char* root; // empty: none
    } cases[] = {
        {"/lib/one/A/B/photo.jpg", "R1"},
        {"/lib/one", "R1"},
        {"/LIB/One/A", "R1"},
        {"/lib/one/inner/x", "R3"}, // the deepest root wins
        {"/lib/oneX/a", ""},
        {"/elsewhere/x", ""},
        {"photos://LIB", "P"},
        {"photos://other", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QZHash expected = *c.root ? named(c.root) : QZHash();
        EXPECT_EQ(hashOf(catalog->getRootFolderForPath(QZFSPath(c.path))), expected) << c.path;
    }

    // A copy: changing it leaves the catalog's folder alone.
    auto root = std::const_pointer_cast<QZFolder>(catalog->getRootFolderForPath(QZFSPath("/lib/one/A")));
    ASSERT_TRUE(root);
    root->setName(QZString("Renamed"s));
    EXPECT_EQ(catalog->getChildFolders(QZHash()).size(), 4u);
    for (const auto& cached : catalog->getChildFolders(QZHash()))
        EXPECT_NE(cached->getName().translate(), "Renamed");
}

TEST_F(QZCatalogFolderLookupTest, FoldersBelowARootByName) {
    const std::shared_ptr<const QZFolder> r1 = stored("R1"), r2 = stored("R2"), a = stored("A");
    struct Case {
        const char* what;
        std::shared_ptr<const QZFolder> root;
        const char* path;
        bool useLocalName;
        const char* folder; // empty: none
    } cases[] = {
        {"by LocalName", r1, "/lib/one/A/C", true, "C"},
        {"the display name is not the on-disk name", r1, "/lib/one/A/Cee", true, ""},
        {"by display name", r1, "/lib/one/A/Cee", false, "C"},
        {"letter case", r1, "/lib/one/a/b", true, "B"},
        {"the root itself", r1, "/lib/one", true, "R1"},
        {"a missing child", r1, "/lib/one/A/Z", true, ""},
        {"outside the root", r1, "/other/A", true, ""},
        {"below a temporary path", r2, "/tmp/import/U", true, "U"},
        {"a folder that is no root", a, "/lib/one/A/B", true, ""},
        {"no root", nullptr, "/lib/one/A", true, ""},
        {"no path", r1, "", true, ""},
    };
    for (const Case& c : cases) {
        const QZHash expected = *c.folder ? named(c.folder) : QZHash();
        EXPECT_EQ(hashOf(catalog->getFolderForExactPathWithRootSafely(c.root, QZFSPath(c.path), c.useLocalName)),
                  expected)
            << c.what;
    }

    EXPECT_EQ(hashOf(catalog->getFolderForExactTempPath(QZFSPath("/tmp/import"))), named("T"));
    EXPECT_FALSE(catalog->getFolderForExactTempPath(QZFSPath("/tmp/IMPORT")));
    EXPECT_FALSE(catalog->getFolderForExactTempPath(QZFSPath("/lib/one"))); // a root's path
    EXPECT_FALSE(catalog->getFolderForExactTempPath(QZFSPath()));
}

TEST_F(QZCatalogFolderLookupTest, MissingFoldersAreCreatedBelowTheRoot) {
    const std::shared_ptr<QZFolder> r1 = stored("R1"), r2 = stored("R2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(catalog->getOrCreateFolderForExactPathWithRoot(r1, QZFSPath("/lib/one"), false), r1);

    const uint32_t before = catalog->countRows("Folder");
    const std::shared_ptr<QZFolder> created =
        catalog->getOrCreateFolderForExactPathWithRoot(r1, QZFSPath("/lib/one/A/new1/new2"), false);
    ASSERT_TRUE(created);
    EXPECT_EQ(catalog->countRows("Folder"), before + 2);
    EXPECT_EQ(created->getName().translate(), "new2");
    EXPECT_EQ(created->getFolderType(), 10u);
    const std::shared_ptr<QZFolder> parent = catalog->getResourceByHash<QZFolder>(created->getParentFolderHash());
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->getName().translate(), "new1");
    EXPECT_EQ(parent->getParentFolderHash(), named("A"));

    // Asked again, the stored folders are found, not made again.
    EXPECT_EQ(hashOf(catalog->getOrCreateFolderForExactPathWithRoot(r1, QZFSPath("/lib/one/A/new1/new2"), false)),
              created->getUniqueHash());
    EXPECT_EQ(catalog->countRows("Folder"), before + 2);

    // Below a folder's temporary path, the descent starts there.
    const std::shared_ptr<QZFolder> inTemp =
        catalog->getOrCreateFolderForExactPathWithRoot(r2, QZFSPath("/tmp/import/new3"), false);
    ASSERT_TRUE(inTemp);
    EXPECT_EQ(inTemp->getParentFolderHash(), named("T"));

    // Outside the root and every temporary path nothing is made.
    EXPECT_FALSE(catalog->getOrCreateFolderForExactPathWithRoot(r1, QZFSPath("/other/x"), false));
    EXPECT_FALSE(catalog->getOrCreateFolderForExactPathWithRoot(stored("A"), QZFSPath("/lib/one/A/x"), false));
    EXPECT_FALSE(catalog->getOrCreateFolderForExactPathWithRoot(nullptr, QZFSPath("/lib/one/x"), false));
    EXPECT_EQ(catalog->countRows("Folder"), before + 3);
}

TEST_F(QZCatalogFolderLookupTest, ScarilyFindCreatesInOneCommittedTransaction) {
    const uint32_t before = catalog->countRows("Folder");
    QZString message;
    const std::shared_ptr<QZFolder> folder =
        catalog->scarilyFindThisFolderHoweverPossible(QZFSPath("/lib/one/A/B/new4"), &message, false);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->getParentFolderHash(), named("B"));
    EXPECT_FALSE(catalog->getCurrentTransaction());
    EXPECT_EQ(catalog->countRows("Folder"), before + 1);

    EXPECT_FALSE(catalog->scarilyFindThisFolderHoweverPossible(QZFSPath("/nowhere/x"), &message, false));
    EXPECT_FALSE(catalog->scarilyFindThisFolderHoweverPossible(QZFSPath(), &message, false));
    EXPECT_EQ(catalog->countRows("Folder"), before + 1);
}

TEST_F(QZCatalogFolderLookupTest, SubfolderCounts) {
    struct Case {
        const char* folder;
        uint32_t count;
    } cases[] = {
        {"A", 2},       // B and C
        {"R2", 5},      // D, T, U, N and N2
        {"B", 0},       // no subfolders
        {"nowhere", 0}, // no such folder
        {"X", 1},       // Y; the cycle back to X ends the query
        {"S", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog->getCountOfSubFolders(named(c.folder)), c.count) << c.folder;
}

TEST_F(QZCatalogFolderLookupTest, HostileNamesFromPeersStayBelowTheRoot) {
    struct Case {
        const char* what;
        std::string localName;
        std::string path; // empty: no path
    } cases[] = {
        {"parent", "..", "/lib/one/%2E%2E"},
        {"itself", ".", "/lib/one/%2E"},
        {"separators", "a/../../etc", "/lib/one/a:..:..:etc"},
        {"absolute", "/etc/passwd", "/lib/one/:etc:passwd"},
        {"an address", "photos://x", "/lib/one/photos:::x"},
        {"NUL inside", "x\0y"s, "/lib/one/xy"},
        {"NUL hiding a parent", ".\0."s, "/lib/one/%2E%2E"},
        {"nothing left", "\0"s, ""},
    };
    QZTransactedCaches::FoldersCache& folders = catalog->getTransactedCaches().getFoldersCache();
    int n = 0;
    for (const Case& c : cases) {
        auto folder = std::make_shared<QZFolder>(catalog.get());
        const QZHash hash = named("hostile " + std::to_string(++n));
        folder->setUniqueHash(hash);
        folder->getParentFolder().setHash(named("R1"));
        folder->setLocalName(QZString(c.localName));
        folders.upsert(hash, folder, false);

        const QZFSPath path = catalog->getPathForFolder(hash);
        EXPECT_EQ(path.path, c.path) << c.what;
        if (!path.empty()) {
            const std::string normal = std::filesystem::path(path.path).lexically_normal().string();
            EXPECT_EQ(normal.rfind("/lib/one/", 0), 0u) << c.what << ": " << normal;
        }
    }

    // A hostile folder below a hostile folder stays below it too.
    auto child = std::make_shared<QZFolder>(catalog.get());
    child->setUniqueHash(named("hostile child"));
    child->getParentFolder().setHash(named("hostile 1"));
    child->setLocalName(QZString(".."s));
    folders.upsert(named("hostile child"), child, false);
    EXPECT_EQ(catalog->getPathForFolder(named("hostile child")).path, "/lib/one/%2E%2E/%2E%2E");
}

TEST(QZCatalogFolderBestMatchTest, CloseMatchesCutTheLooseOnes) {
    auto catalog = QZTest::FolderTreeCatalog::make();
    const char* names[] = {"Holiday", "holiday", "Holiday 2020", "My Holiday", "Hollyday", "Work"};
    for (const char* name : names)
        catalog->addFolder(named(name), QZHash(), name, name);
    catalog->addFolder(named("second Hollyday"), QZHash(), "Hollyday", "Hollyday");
    catalog->loadCaches();
    const QZHash firstHollyday = std::min(named("Hollyday"), named("second Hollyday"));
    const QZHash secondHollyday = std::max(named("Hollyday"), named("second Hollyday"));

    struct Case {
        const char* what;
        std::string text;
        std::vector<QZHash> expected;
    } cases[] = {
        {"an exact match keeps only the close ones, exact first",
         "Holiday",
         {named("Holiday"), named("holiday"), named("Holiday 2020"), named("My Holiday")}},
        {"loose matches all come back, ties by name then hash",
         "Holidai",
         {named("Holiday"), firstHollyday, secondHollyday, named("holiday"), named("Holiday 2020"),
          named("My Holiday")}},
        {"nothing alike", "Zzyzx", {}},
    };
    for (const Case& c : cases) {
        std::vector<QZHash> found;
        for (const auto& folder : catalog->searchFoldersByBestMatch(QZString(c.text)))
            found.push_back(folder->getUniqueHash());
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

} // namespace
