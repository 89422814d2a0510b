// Tests of where a media's files lie on this device, in a temporary library: plain files beside the folder, the
// internal-data names, asset-library URLs, names and formats from other devices that must not escape the folder,
// the versions folder, the bundle URLs of the test scheme, the deletion file actions and the best-guess sizes.
#include "QZFakeCatalog.h"
#include "QZMedia.h"
#include "QZMockAssetLibraryUrls.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

QZHash hashOf(const std::string& text) {
    return QZHash::computedFrom(text);
}

class QZMediaFileLocationsTest : public ::testing::Test {
protected:
    QZMediaFileLocationsTest() : library(dir.path()), folder(library.append("Photos")), media(&catalog) {
        catalog.folderPaths[hashOf("folder")] = folder;
        catalog.internalData = library.append("internal");
        media.setUniqueHash(hashOf("media"));
        media.getContainingFolder().setHash(hashOf("folder"));
        media.setLocalFileNameNoExt(QZString("IMG_1"s));
        setFile(QZMediaFileType::RAW, "CR2");
        holds(NeedsBits::RAW | NeedsBits::NonRAW | NeedsBits::Bundle | NeedsBits::Preview | NeedsBits::Thumbnail);
    }

    // Gives the media a file record of `type` with `format` and an original-data hash, and this device a local
    // record of it holding data.
    void setFile(QZMediaFileType::Enum type, const std::string& format, uint64_t size = 0) {
        if (type != QZMediaFileType::Preview && type != QZMediaFileType::Thumbnail) {
            QZFiles files = media.getFiles();
            QZFile& file = files.getOrCreateMediaFile(type);
            file.setFormat(format);
            file.setOriginalDataHash(hashOf(format + "original"));
            file.setFileSize(size);
            media.setFiles(files);
        }
        QZLocalFiles locals = media.getLocalFiles();
        QZLocalFile& local = locals.getOrCreateMediaFile(type);
        local.setFormat(format);
        local.setDataHash(hashOf(format + "data"));
        local.setFileSize(size);
        media.setLocalFiles(locals);
    }
    void editLocal(QZMediaFileType::Enum type, const std::function<void(QZLocalFile&)>& edit) {
        QZLocalFiles locals = media.getLocalFiles();
        edit(locals.getOrCreateMediaFile(type));
        media.setLocalFiles(locals);
    }
    // This device holds the renditions of `bits`.
    void holds(NeedsBits bits) {
        QZNeeds needs;
        needs.getOrCreateDeviceNeeds(catalog.localDevice).first.Latest = bits;
        media.setNeedsId(catalog.storeNeeds(needs));
        media.initialize();
    }
    QZFSPath internal(const std::string& name) const {
        const std::string hex = hashOf("media").toString(false);
        return catalog.internalData.append(hex.substr(0, 2)).append(hex + name);
    }

    QZTest::TempDir dir;
    QZFSPath library;
    QZFSPath folder;
    QZTest::FakeCatalog catalog;
    QZMedia media;
};

} // namespace

TEST_F(QZMediaFileLocationsTest, NamesAndFormatsFromOtherDevicesStayInTheFolder) {
    struct Case {
        std::string name;
        std::string format;
        std::string expected; // inside the folder; "" for no path
    } cases[] = {
        {"IMG_1", "CR2", "IMG_1.CR2"},
        {"../../etc/passwd", "jpg", "..:..:etc:passwd.jpg"}, // "/" escaped: one name inside the folder
        {"..", "jpg", "%2E%2E.jpg"},
        {".", "jpg", "%2E.jpg"},
        {"a\0b"s, "jpg", ""},
        {"IMG_1", "", ""},
        {"IMG_1", "jp/g", ""},
        {"IMG_1", "../x", ""},
        {"IMG_1", "j\0g"s, ""},
        {"IMG_1", std::string(17, 'x'), ""},
        {"", "jpg", ""},
    };
    for (const Case& c : cases) {
        media.setLocalFileNameNoExt(QZString(c.name));
        setFile(QZMediaFileType::RAW, c.format);
        const QZFSPath url = media.getURLForMediaFile(QZMediaFileType::RAW);
        const QZFSPath local = media.getURLForLocalFile(media.getConstLocalMediaFileForType(QZMediaFileType::RAW));
        EXPECT_EQ(url, c.expected.empty() ? QZFSPath() : folder.append(c.expected)) << c.name << "." << c.format;
        EXPECT_EQ(local, url) << c.name << "." << c.format;
        if (!url.empty()) {
            EXPECT_EQ(url.getParent(), folder);
        }
    }
}

TEST_F(QZMediaFileLocationsTest, FilesLieBesideTheFolderInternallyOrBehindAssetLibraryUrls) {
    EXPECT_EQ(media.getURLForMediaFile(QZMediaFileType::RAW), folder.append("IMG_1.CR2"));
    // A temporary containing folder wins over the folder's path; a given folder over both.
    media.setLocalTempContainingFolderURL(library.append("Moving"));
    EXPECT_EQ(media.getURLForMediaFile(QZMediaFileType::RAW), library.append("Moving").append("IMG_1.CR2"));
    EXPECT_EQ(media.getURLForMediaFile(media.getConstMediaFileForType(QZMediaFileType::RAW), library),
              library.append("IMG_1.CR2"));
    media.setLocalTempContainingFolderURL(QZFSPath());

    // Not held here, or without a local name: no path for plain originals.
    holds(NeedsBits::Preview);
    EXPECT_TRUE(media.getURLForMediaFile(QZMediaFileType::RAW).empty());
    holds(NeedsBits::RAW);
    media.setLocalFileNameNoExt(QZString());
    EXPECT_TRUE(media.getURLForMediaFile(QZMediaFileType::RAW).empty());
    // Internal data and asset-library files still have one.
    editLocal(QZMediaFileType::RAW, [](QZLocalFile& l) { l.setInInternalData(true); });
    EXPECT_EQ(media.getURLForMediaFile(QZMediaFileType::RAW), internal("_r.CR2"));
    EXPECT_EQ(media.getURLForLocalFile(media.getConstLocalMediaFileForType(QZMediaFileType::RAW)), internal("_r.CR2"));
    editLocal(QZMediaFileType::RAW, [](QZLocalFile& l) { l.setInInternalData(false); });
    editLocal(QZMediaFileType::RAW, [](QZLocalFile& l) { l.setALURL("photos://asset/1"); });
    EXPECT_EQ(media.getURLForMediaFile(QZMediaFileType::RAW), QZFSPath("photos://asset/1"));
}

TEST_F(QZMediaFileLocationsTest, InternalDataNames) {
    setFile(QZMediaFileType::Preview, "");
    setFile(QZMediaFileType::Thumbnail, "");
    const QZLocalFile* preview = media.getConstLocalMediaFileForType(QZMediaFileType::Preview);
    const QZLocalFile* thumbnail = media.getConstLocalMediaFileForType(QZMediaFileType::Thumbnail);
    EXPECT_EQ(media.getInternalDataPathForLF(preview), internal("_p.dng")); // a raw without a rendition
    setFile(QZMediaFileType::NonRAW, "jpg");
    preview = media.getConstLocalMediaFileForType(QZMediaFileType::Preview);
    thumbnail = media.getConstLocalMediaFileForType(QZMediaFileType::Thumbnail);
    EXPECT_EQ(media.getInternalDataPathForLF(preview), internal("_p.jpg"));
    EXPECT_TRUE(media.getInternalDataPathForLF(thumbnail).empty());
    EXPECT_EQ(QZMedia::getURLForMediaFileType(&catalog, hashOf("media"), QZMediaFileType::Thumbnail, ""),
              internal(".jpg"));
    EXPECT_EQ(QZMedia::getURLForMediaFileType(&catalog, hashOf("media"), QZMediaFileType::Preview, "png"),
              internal("_p.png"));
    EXPECT_TRUE(QZMedia::getURLForMediaFileType(&catalog, hashOf("media"), QZMediaFileType::Preview, "a/b").empty());
    EXPECT_EQ(media.getInternalDataPathForMF(media.getConstMediaFileForType(QZMediaFileType::NonRAW)),
              internal("_n.jpg"));
    EXPECT_TRUE(media.getInternalDataPathForLF(media.getConstLocalMediaFileForType(QZMediaFileType::Bundle)).empty());

    EXPECT_EQ(media.getConstMediaFileForType(QZMediaFileType::Preview), nullptr);
    EXPECT_NE(media.getLocalMediaFileForType(QZMediaFileType::Preview), nullptr);
    EXPECT_EQ(media.getLocalMediaFileForType(QZMediaFileType::NoType), nullptr);
    EXPECT_EQ(media.getLocalMediaFileForType(static_cast<QZMediaFileType::Enum>(8)), nullptr);
}

TEST_F(QZMediaFileLocationsTest, StarRatingOutsideItsRangeReadsAsZero) {
    for (auto [stored, read] : {std::pair{-1, -1}, {5, 5}, {7, 0}, {-2, 0}}) {
        media.setStarRating(stored);
        EXPECT_EQ(media.getStarRating(), read) << stored;
    }
}

TEST_F(QZMediaFileLocationsTest, VersionsFolderNeedsTheRootFolderDataPath) {
    EXPECT_TRUE(media.getVersionsPath().empty());
    media.getRootFolder().setHash(hashOf("root"));
    EXPECT_TRUE(media.getVersionsPath().empty());
    catalog.folderDataPaths[hashOf("root")] = library.append("data");
    EXPECT_EQ(media.getVersionsPath(),
              library.append("data").append("Versions").append(hashOf("media").toString(false)));
}

TEST_F(QZMediaFileLocationsTest, BundleUrlsOfTheTestSchemeListTheirMembers) {
    EXPECT_TRUE(QZMedia::getURLsForBundleFile("qzmockalurl://a|b").empty()); // no resolver outside the tests' scope
    QZTest::MockAssetLibraryUrls mock;
    EXPECT_EQ(QZMedia::getURLsForBundleFile("qzmockalurl://a|b"),
              (std::vector<QZFSPath>{QZFSPath("a"), QZFSPath("b")}));
    EXPECT_TRUE(QZMedia::getURLsForBundleFile("").empty());
    EXPECT_TRUE(QZMedia::getURLsForBundleFile("photos://asset/1").empty());
    editLocal(QZMediaFileType::Bundle, [](QZLocalFile& l) { l.setALURL("qzmockalurl://x/1.heic|x/1.mov"); });
    EXPECT_EQ(media.getURLsForBundleFile().size(), 2u);
}

TEST_F(QZMediaFileLocationsTest, DeletionActionsFollowTheTargetAndTheKindOfFile) {
    using Action = QZDeleteUrlAction;
    using Expected = QZTest::FakeCatalog::DeleteUrl;
    const QZFSPath target = library.append("Deleted");
    setFile(QZMediaFileType::Thumbnail, "jpg");
    struct Case {
        const char* what;
        QZMediaFileType::Enum type;
        bool trash;
        bool forget;
        QZFSPath target;
        std::vector<Expected> expected;
    } cases[] = {
        {"trash", QZMediaFileType::RAW, true, false, {}, {{folder.append("IMG_1.CR2"), Action::Trash, {}}}},
        {"move",
         QZMediaFileType::RAW,
         true,
         false,
         target,
         {{folder.append("IMG_1.CR2"), Action::Move, target.append("IMG_1.CR2")}}},
        {"forget copies",
         QZMediaFileType::RAW,
         false,
         true,
         target,
         {{folder.append("IMG_1.CR2"), Action::Copy, target.append("IMG_1.CR2")}}},
        {"forget without target", QZMediaFileType::RAW, false, true, {}, {}},
        {"generated", QZMediaFileType::Thumbnail, true, false, target, {{internal(".jpg"), Action::Delete, {}}}},
    };
    for (const Case& c : cases) {
        catalog.deleteUrls.clear();
        media.handleChangedURLonLocalMediaFile(media.getConstLocalMediaFileForType(c.type), c.trash, c.forget,
                                               c.target);
        EXPECT_EQ(catalog.deleteUrls, c.expected) << c.what;
    }

    // An asset-library bundle is copied out as a bundle document named after the media.
    media.setFileNameNoExt(QZString("Live"s));
    setFile(QZMediaFileType::Bundle, "qzb");
    editLocal(QZMediaFileType::Bundle, [](QZLocalFile& l) { l.setALURL("photos://asset/2"); });
    catalog.deleteUrls.clear();
    media.handleChangedURLonLocalMediaFile(media.getConstLocalMediaFileForType(QZMediaFileType::Bundle), true, false,
                                           target);
    EXPECT_EQ(catalog.deleteUrls,
              (std::vector<Expected>{{QZFSPath("photos://asset/2"), Action::Copy, target.append("Live.qzb")}}));
}

TEST_F(QZMediaFileLocationsTest, BestGuessSizeCountsHeldRenditionsWithoutData) {
    setFile(QZMediaFileType::RAW, "CR2", 20'000'000);
    setFile(QZMediaFileType::NonRAW, "jpg", 3'000'000);
    editLocal(QZMediaFileType::Thumbnail, [](QZLocalFile&) {});
    editLocal(QZMediaFileType::Preview, [](QZLocalFile&) {});
    EXPECT_EQ(media.getBestGuessFileSize(), 20'000'000u + 3'000'000u + 710'000u);
    setFile(QZMediaFileType::Thumbnail, "jpg", 4'000);
    EXPECT_EQ(media.getBestGuessFileSizeOf(QZMediaFileType::Thumbnail), 4'000u);
    holds(NeedsBits::RAW);
    EXPECT_EQ(media.getBestGuessFileSize(), 20'000'000u + 3'000'000u);
}
