#include "QZFSPath.h"
#include "QZFileInfo.h"
#include "QZPlatformBase.h"
#include "QZPlatform_OSX.h"
#include "QZString.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include <fstream>
#include <gtest/gtest.h>

TEST(QZFSPath, NormalisesOneTrailingSlashAtConstruction) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"/a/b/", "/a/b"},
        {"/a/b//", "/a/b/"},
        {"/", "/"},
        {"photos://", "photos://"},
        {"smb://", "smb://"},
        {"photos://X/", "photos://X/"},
        {"smb://server/", "smb://server"},
        {"", ""},
        {"a\\", "a\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZFSPath(c.text).path, c.stored) << c.text;
}

TEST(QZFSPath, ParentNameAndExtension) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
        const char* extension;
        const char* stem;
    } cases[] = {
        {"/a", "/", "a", "", "a"},
        {"/", "", "", "", ""},
        {"name", "", "name", "", "name"},
        {"/a.b/c", "/a.b", "c", "", "c"},
        {"/a/b.tar.gz", "/a", "b.tar.gz", "gz", "b.tar"},
        {"/x/.profile", "/x", ".profile", "profile", ""},
        {"/x/y.", "/x", "y.", "", "y"},
        {"photos://X/L0/001/IMG.JPG", "", "IMG.JPG", "JPG", "IMG"},
        {"camera://c/n.jpg", "", "n.jpg", "jpg", "n"},
        {"frameio://abc", "", "abc", "", "abc"},
        {"smb://server", "smb://", "server", "", "server"},
        {"smb://", "", "", "", ""},
    };
    for (const Case& c : cases) {
        QZFSPath p(c.path);
        EXPECT_EQ(p.getParent().path, c.parent) << c.path;
        EXPECT_EQ(p.getName(), c.name) << c.path;
        EXPECT_EQ(p.getExtension(), c.extension) << c.path;
        EXPECT_EQ(p.getFilenameNoExt(), c.stem) << c.path;
    }
    EXPECT_EQ(QZFSPath("photos://").getEndOfParentPosition(), 9);
    EXPECT_EQ(QZFSPath("frameio://abc").getEndOfParentPosition(), 10);
    EXPECT_EQ(QZFSPath("photos://X/L0/001/IMG.JPG").getIdentifierFromPhotoURL(), "X/L0/001");
    EXPECT_EQ(QZFSPath("photos://X/L0/IMG.JPG").getBasePhotoLibraryURL().path, "photos://X/L0/");
    EXPECT_EQ(QZFSPath("bundle:///doc.qz/entry.jpg").bundleFilePath().path, "/doc.qz");
    EXPECT_EQ(QZFSPath("bundle:///doc.qz/entry.jpg").bundleEntryFileName(), "entry.jpg");
}

TEST(QZFSPath, Append) {
    struct Case {
        const char* path;
        const char* component;
        const char* joined;
    } cases[] = {
        {"/a", "", "/a"},        {"/a", "/", "/a"},
        {"/", "x", "/x"},        {"/a", "/b/", "/a/b"},
        {"", "b", "b"},          {"/a", "frameio://abc", "frameio://abc"},
        {"/a", "b/c", "/a/b/c"}, {"smb://", "server", "smb://server"},
        {"/a", "..", "/a/.."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZFSPath(c.path).append(std::string(c.component)).path, c.joined) << c.path << " + " << c.component;
}

TEST(QZFSPath, SetExtension) {
    struct Case {
        const char* path;
        const char* extension;
        QZSetExtensionMode mode;
        const char* result;
    } cases[] = {
        {"/a/b.png", "JPG", QZSetExtensionMode::Replace, "/a/b.jpg"},
        {"/a/b.PNG", "png", QZSetExtensionMode::AppendIfDifferent, "/a/b.PNG"},
        {"/a/b.heic", "png", QZSetExtensionMode::AppendIfDifferent, "/a/b.heic.png"},
        {"/a/b", "png", QZSetExtensionMode::Replace, "/a/b.png"},
        {"/a/b", ".png", QZSetExtensionMode::AppendIfDifferent, "/a/b.png"},
        {"/a/b.png", "", QZSetExtensionMode::Replace, "/a/b"},
    };
    for (const Case& c : cases) {
        QZFSPath p(c.path);
        p.setExtension(c.extension, c.mode);
        EXPECT_EQ(p.path, c.result) << c.path << " " << c.extension;
    }
    QZFSPath renamed("/a/b.jpg");
    renamed.setFilenameNoExt("c");
    EXPECT_EQ(renamed.path, "/a/c.jpg");
    renamed.setName("d.png");
    EXPECT_EQ(renamed.path, "/a/d.png");
}

TEST(QZFSPath, ContainmentAndComparisons) {
    const QZFSPath a("/a");
    EXPECT_TRUE(QZFSPath("/a").isOrIsContainedWithin(a));
    EXPECT_TRUE(QZFSPath("/a/b").isOrIsContainedWithin(a));
    EXPECT_FALSE(QZFSPath("/ab").isOrIsContainedWithin(a));
    EXPECT_TRUE(QZFSPath("/").isOrIsContainedWithin(QZFSPath("/")));
    EXPECT_FALSE(QZFSPath("/a").isOrIsContainedWithin(QZFSPath("/")));
    EXPECT_TRUE(QZFSPath("/a\\b").isOrIsContainedWithinAnyPlatform(a));
    EXPECT_TRUE(QZFSPath("/a/b").isPrefixedWith(QZFSPath()));
    EXPECT_TRUE(QZFSPath::compareNoCaseFullPath(QZFSPath("/A/b.JPG"), QZFSPath("/a/B.jpg")));
    EXPECT_FALSE(QZFSPath("/A") == QZFSPath("/a"));
    EXPECT_TRUE(QZFSPath::compareNoCaseNameOnly(QZFSPath("/x/A.jpg"), QZFSPath("/y/a.JPG")));

    EXPECT_EQ(QZFSPath("smb://server/x").urlScheme(), "smb://");
    EXPECT_EQ(QZFSPath("/plain").urlScheme(), "");
    EXPECT_EQ(QZFSPath("/a b/c").toFileURL(), "file:///a%20b/c");
    EXPECT_EQ(QZFSPath::normalizePathSeparators("\\a\\b"), "/a/b");
    EXPECT_EQ(QZFSPath::normalizePathSeparators("a\\b"), "a\\b");
    EXPECT_TRUE(QZFSPath("/x/.quozelpartial.abc").isPartialFile());
    EXPECT_TRUE(QZFSPath("/x/file.partial").isPartialFile());
    EXPECT_TRUE(QZFSPath("$RECYCLE.BIN").isInDirectorySkipList());
    EXPECT_TRUE(QZFSPath("Lib.photoslibrary").isInDirectorySkipList());
    EXPECT_FALSE(QZFSPath("Holiday").isInDirectorySkipList());
    EXPECT_TRUE(QZFSPath("~$report.docx").isInFileSkipList());
    EXPECT_FALSE(QZFSPath("~$photo.jpg").isInFileSkipList());
}

TEST(QZFSPath, CondensedFormUsesHomeAndVolumes) {
    const std::string home = Platform::get()->getUserHomeDirectory().path;
    EXPECT_EQ(QZFSPath(home).toCondensedString(), home) << "the home folder itself stays";
    EXPECT_EQ(QZFSPath(home + "/Pictures").toCondensedString(), "~/Pictures");
    EXPECT_EQ(QZFSPath("/Volumes/Disk/x").toCondensedString(), "Disk/x");
}

TEST(QZFSPath, ListingsFilterSkipListsAndRecurse) {
    QZTest::TempDir dir;
    const QZFSPath root(dir.path());
    ASSERT_TRUE(root.append("sub/deeper").ensureExists());
    ASSERT_TRUE(root.append("Pkg.bundle").ensureExists());
    std::ofstream(root.append("a.jpg").path) << "a";
    std::ofstream(root.append(".hidden").path) << "h";
    std::ofstream(root.append("~$x.docx").path) << "o";
    std::ofstream(root.append("sub/b.jpg").path) << "b";
    std::ofstream(root.append("sub/deeper/c.jpg").path) << "c";

    std::set<std::string> names;
    for (const auto& entry : root.getFiles(nullptr))
        names.insert(entry.name);
    EXPECT_EQ(names, (std::set<std::string>{"a.jpg", "sub"}));

    std::vector<std::string> tree;
    for (const auto& entry : root.append("sub").getFilesRecursive(nullptr, 0xFFFFFFFFu))
        tree.push_back(entry.name);
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_LT(std::find(tree.begin(), tree.end(), "deeper/c.jpg"), std::find(tree.begin(), tree.end(), "deeper"))
        << "a folder follows its contents";
    EXPECT_TRUE(root.getFilesRecursive(nullptr, 0).empty());

    const QZFSPath copy = root.append("copy");
    EXPECT_TRUE(root.append("sub").recursiveCopyContentsTo(copy));
    EXPECT_EQ(copy.append("deeper/c.jpg").getFileSize(), 1u);
}

TEST(QZFSPath, FileOperations) {
    QZTest::TempDir dir;
    QZFSPath file = QZFSPath(dir.path()).append("f.bin");
    std::ofstream(file.path) << "12345";
    EXPECT_EQ(file.getFileSize(), 5u);

    QZFSPath other = QZFSPath(dir.path()).append("g.bin");
    std::ofstream(other.path) << "x";
    EXPECT_FALSE(file.renameDirect(other, false)) << "an existing destination is kept unless replacing";
    EXPECT_TRUE(file.renameDirect(other, true));
    EXPECT_EQ(other.getFileSize(), 5u);

    EXPECT_TRUE(other.deleteFileDirect(true));
    EXPECT_FALSE(other.deleteFileDirect(true));
    EXPECT_TRUE(other.deleteFileDirect(false));
    EXPECT_EQ(other.getFileSize(), 0u);
}

TEST(QZFSPath, WideTextConvertsBothWays) {
    struct Case {
        std::wstring wide; // UTF-16 code units
        std::string utf8;  // the path's text
    };
    const std::vector<Case> cases = {
        {L"/a/b", "/a/b"},
        {L"/a/b/", "/a/b"}, // normalised like the narrow constructors
        {L"/dir/caf\u00e9.jpg", "/dir/caf\xc3\xa9.jpg"},
        {std::wstring{L'/', L'x', L'/', 0xD83D, 0xDE00}, "/x/\xf0\x9f\x98\x80"}, // surrogate pair joined
        {L"", ""},
    };
    for (const Case& c : cases) {
        const QZFSPath path(c.wide);
        EXPECT_EQ(path.path, c.utf8);
        EXPECT_EQ(QZFSPath(c.utf8).toWString(), path.toWString());
        if (c.wide.empty() || c.wide.back() != L'/') {
            EXPECT_EQ(path.toWString(), c.wide) << c.utf8;
        }
    }
}

namespace {

// Gives one folder a display name of its own.
class LabelledPlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;
    QZString getDisplayNameForPath(const QZFSPath& path) override {
        return path.path == "/media/card" ? QZString(std::string("Card")) : QZString();
    }
};

} // namespace

TEST(QZFSPath, DisplayNameDependsOnTheThread) {
    QZTest::PlatformScope<LabelledPlatform> scope;
    Platform::get()->registerMainThreadId(Platform::get()->getCurrentThreadId());
    const QZFSPath card("/media/card");
    EXPECT_EQ(card.getDisplayName().str(), QZString::Path(QZFSPath(std::string("card")), true).str());
    std::string away;
    std::thread([&] { away = card.getDisplayName().str(); }).join();
    EXPECT_EQ(away, "Card");
}

TEST(QZFSPath, NamesForAssetsDisplayAndStorage) {
    struct Case {
        std::string path;
        std::string baseAssetName; // the base platform's default
        std::string name;          // on this platform, which has no photo library
        std::string display;       // away from the main thread
    };
    QZTest::PlatformScope<Platform::QZPlatform_OSX> scope;
    Platform::QZPlatformBase& platform = *Platform::get();
    const std::vector<Case> cases = {
        {"camera://c/n.jpg", "n.jpg", "n.jpg", "n.jpg"},
        {"photos://X/L0/001/IMG.JPG", "", "IMG.JPG", "IMG.JPG"},
        {"/pictures/a b.jpg", "", "a b.jpg", "a b.jpg"},
        {"frameio://p/clip.mov", "", "clip.mov", "clip.mov"},
    };
    for (const Case& c : cases) {
        const QZFSPath path(c.path);
        EXPECT_EQ(platform.Platform::QZPlatformBase::getNameForAsset(path), c.baseAssetName) << c.path;
        EXPECT_EQ(path.getName(), c.name) << c.path;
        std::string display;
        std::thread([&] { display = path.getDisplayName().str(); }).join();
        EXPECT_EQ(display, c.display) << c.path;
    }

    // Without volume labels a storage is named by its condensed volume root.
    struct Storage {
        std::string path;
        std::string root;
    };
    for (const Storage& s : std::vector<Storage>{{"/", "/"}, {"photos://X/IMG.JPG", "photos://"}}) {
        const QZString name = QZFSPath::friendlyStorageName(QZFSPath(s.path));
        EXPECT_FALSE(name.empty()) << s.path;
        EXPECT_EQ(name.str(), QZString::Path(QZFSPath(s.root), true).str()) << s.path;
    }
}
