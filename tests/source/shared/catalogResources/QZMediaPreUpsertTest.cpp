// Tests of the media's pre-upsert hook on the catalog fake: folder moves and the repair of a lost folder (never a
// user move), stale originals and the file actions they queue, date ranges, and which needs are computed now or
// queued for the end of the commit.
#include "QZFakeCatalog.h"
#include "QZMedia.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace std::string_literals;

namespace {

using Action = QZDeleteUrlAction;
using DeleteUrl = QZTest::FakeCatalog::DeleteUrl;

QZHash hashOf(const std::string& text) {
    return QZHash::computedFrom(text);
}

class QZMediaPreUpsertTest : public ::testing::Test {
protected:
    QZMediaPreUpsertTest() : folder(QZFSPath("/library/A")) {
        catalog.folderPaths[hashOf("A")] = folder;
        catalog.folderPaths[hashOf("B")] = QZFSPath("/library/B");
        catalog.internalData = QZFSPath("/internal");
        stored = std::make_shared<QZMedia>(&catalog);
        stored->setUniqueHash(hashOf("media"));
        stored->setFileNameNoExt(QZString("IMG_1"s));
        stored->setLocalFileNameNoExt(QZString("IMG_1"s));
        stored->getContainingFolder().setHash(hashOf("A"));
        addOriginal(*stored, QZMediaFileType::RAW, "cr2", "raw-1");
        QZNeeds needs;
        needs.getOrCreateDeviceNeeds(catalog.localDevice).first.Latest = NeedsBits::AnyFiles;
        stored->setNeedsId(catalog.storeNeeds(needs));
        stored->setModifiedFields({});
        media = stored->cloneMedia();
    }

    // A file record with original-data hash `data` and this device's copy of it.
    static void addOriginal(QZMedia& m, QZMediaFileType::Enum type, const std::string& format,
                            const std::string& data) {
        QZFiles files = m.getFiles();
        QZFile& file = files.getOrCreateMediaFile(type);
        file.setFormat(format);
        file.setOriginalDataHash(hashOf(data));
        m.setFiles(files);
        QZLocalFiles locals = m.getLocalFiles();
        QZLocalFile& local = locals.getOrCreateMediaFile(type);
        local.setFormat(format);
        local.setDataHash(hashOf(data));
        m.setLocalFiles(locals);
    }
    // The hook as the upsert runs it, over the stored record (none for a new one).
    QZDBError preUpsert(QZMedia& m, bool isNew = false, bool replicated = false, bool deferNeeds = false) {
        QZUpsertData data;
        data.previous = isNew ? nullptr : stored.get();
        data.isNew = isNew;
        data.replicated = replicated;
        data.deferNeeds = deferNeeds;
        m.beginPreUpsert(replicated);
        const QZDBError error = m.preUpsert(data);
        m.endPreUpsert();
        return error;
    }

    QZTest::FakeCatalog catalog;
    QZFSPath folder;
    std::shared_ptr<QZMedia> stored;
    std::shared_ptr<QZMedia> media;
};

} // namespace

TEST_F(QZMediaPreUpsertTest, FolderMovesAndRepairs) {
    struct Case {
        const char* what;
        std::function<void(QZTest::FakeCatalog&, QZMedia&)> change;
        bool isNew;
        bool changedOnDisk;
        bool fsPathChanged;
        uint32_t stealIncrement;
        QZHash containingFolder;
        QZHash rootFolder;
    } cases[] = {
        {"user move",
         [](auto&, QZMedia& m) { m.getContainingFolder().setHash(hashOf("B")); },
         false,
         false,
         true,
         10,
         hashOf("B"),
         {}},
        {"scanner move",
         [](auto&, QZMedia& m) { m.getContainingFolder().setHash(hashOf("B")); },
         false,
         true,
         false,
         10,
         hashOf("B"),
         {}},
        {"rename",
         [](auto&, QZMedia& m) { m.setFileNameNoExt(QZString("IMG_2"s)); },
         false,
         false,
         true,
         1,
         hashOf("A"),
         {}},
        {"new media",
         [](auto&, QZMedia& m) { m.getContainingFolder().setHash(hashOf("B")); },
         true,
         false,
         false,
         10,
         hashOf("B"),
         {}},
        {"lost folder, only root was the folder",
         [](QZTest::FakeCatalog& c, QZMedia& m) {
             c.rootFolders = {hashOf("A")};
             m.getContainingFolder().setHash(QZHash());
         },
         false,
         false,
         false,
         1,
         {},
         {}},
        {"lost folder, first other root",
         [](QZTest::FakeCatalog& c, QZMedia& m) {
             c.rootFolders = {hashOf("A"), hashOf("R1"), hashOf("R2")};
             m.getContainingFolder().setHash(QZHash());
         },
         false, false, false, 1, hashOf("R1"), hashOf("R1")},
        {"lost folder, back to its root",
         [](auto&, QZMedia& m) {
             m.getRootFolder().setHash(hashOf("R"));
             m.getContainingFolder().setHash(QZHash());
         },
         false, false, false, 1, hashOf("R"), hashOf("R")},
    };
    for (const Case& c : cases) {
        QZTest::FakeCatalog& fake = catalog;
        fake.rootFolders.clear();
        auto m = stored->cloneMedia();
        c.change(fake, *m);
        m->setChangedOnDisk(c.changedOnDisk);
        ASSERT_EQ(preUpsert(*m, c.isNew), QZDBError::NoError) << c.what;
        EXPECT_EQ(m->getFSPathChanged(), c.fsPathChanged) << c.what;
        EXPECT_EQ(m->getStealIncrement(false), c.stealIncrement) << c.what;
        EXPECT_EQ(m->getContainingFolder().getHash(), c.containingFolder) << c.what;
        EXPECT_EQ(m->getRootFolder().getHash(), c.rootFolder) << c.what;
    }
}

TEST_F(QZMediaPreUpsertTest, MovedMediaRemembersItsFormerFolder) {
    media->getContainingFolder().setHash(hashOf("B"));
    ASSERT_EQ(preUpsert(*media), QZDBError::NoError);
    EXPECT_EQ(media->getLocalTempContainingFolderURL(), folder);
    // The stale copy is still found where it was.
    EXPECT_EQ(media->getURLForMediaFile(QZMediaFileType::RAW), folder.append("IMG_1.cr2"));
}

TEST_F(QZMediaPreUpsertTest, StaleOriginalsAreQueuedAndForgotten) {
    struct Case {
        const char* what;
        std::function<void(QZTest::FakeCatalog&, QZMedia&)> change;
        std::vector<DeleteUrl> expected;
        bool localKept;
        QZMediaFileType::Enum type;
    } cases[] = {
        {"changed raw goes to the trash",
         [](auto&, QZMedia& m) { m.RAWFile(false)->setOriginalDataHash(hashOf("raw-2")); },
         {{QZFSPath("/library/A/IMG_1.cr2"), Action::Trash, {}}},
         false,
         QZMediaFileType::RAW},
        {"unchanged raw stays", [](auto&, QZMedia&) {}, {}, true, QZMediaFileType::RAW},
        {"changed sidecar is deleted",
         [](auto&, QZMedia& m) { m.XMPFile(false)->setOriginalDataHash(hashOf("xmp-2")); },
         {{QZFSPath("/library/A/IMG_1.xmp"), Action::Delete, {}}},
         false,
         QZMediaFileType::XMP},
        {"office document edited here goes to versions",
         [](QZTest::FakeCatalog& c, QZMedia& m) {
             c.folderDataPaths[hashOf("root")] = QZFSPath("/data");
             m.RAWFile(false)->setOriginalDataHash(hashOf("raw-2"));
         },
         {{QZFSPath("/library/A/IMG_1.docx"), Action::MoveToVersions,
           QZFSPath("/data/Versions/" + hashOf("media").toString(false))}},
         false,
         QZMediaFileType::RAW},
        {"office document without a data path goes to the trash",
         [](auto&, QZMedia& m) { m.RAWFile(false)->setOriginalDataHash(hashOf("raw-2")); },
         {{QZFSPath("/library/A/IMG_1.docx"), Action::Trash, {}}},
         false,
         QZMediaFileType::RAW},
        {"a file that became an asset-library reference",
         [](auto&, QZMedia& m) { m.getLocalMediaFileForType(QZMediaFileType::RAW)->setALURL("photos://asset/1"); },
         {{QZFSPath("/library/A/IMG_1.cr2"), Action::Trash, {}}},
         true,
         QZMediaFileType::RAW},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        const bool office = what.find("office") != std::string::npos;
        QZTest::FakeCatalog fake;
        fake.folderPaths[hashOf("A")] = folder;
        auto previous = std::make_shared<QZMedia>(&fake);
        previous->setUniqueHash(hashOf("media"));
        previous->setLocalFileNameNoExt(QZString("IMG_1"s));
        previous->getContainingFolder().setHash(hashOf("A"));
        previous->getRootFolder().setHash(hashOf("root"));
        addOriginal(*previous, QZMediaFileType::RAW, office ? "docx" : "cr2", "raw-1");
        addOriginal(*previous, QZMediaFileType::XMP, "xmp", "xmp-1");
        previous->setLastFileChangeWasLocal(1);
        QZNeeds needs;
        needs.getOrCreateDeviceNeeds(fake.localDevice).first.Latest = NeedsBits::AnyFiles;
        previous->setNeedsId(fake.storeNeeds(needs));
        auto m = previous->cloneMedia();
        c.change(fake, *m);

        QZUpsertData data;
        data.previous = previous.get();
        m->beginPreUpsert(false);
        ASSERT_EQ(m->preUpsert(data), QZDBError::NoError) << what;
        m->endPreUpsert();
        EXPECT_EQ(fake.deleteUrls, c.expected) << what;
        EXPECT_EQ(m->getConstLocalMediaFileForType(c.type) != nullptr, c.localKept) << what;
        if (office && !c.expected.empty() && c.expected[0].action == Action::MoveToVersions) {
            EXPECT_EQ(m->getLastFileChangeWasLocal(), 0u);
        }
    }
}

TEST_F(QZMediaPreUpsertTest, DateRangesFollowTheCaptureDateAndSeason) {
    const QZDateTime date = QZDateTime::fromUnixEpochMS(1'600'000'000'000, 0);
    struct Case {
        const char* what;
        bool replicated;
        std::function<void(QZMedia&)> change;
        std::function<void(const QZMedia&)> check;
    } cases[] = {
        {"local date change sets both ends", false,
         [&](QZMedia& m) {
             m.setUndated(1);
             m.setModifiedFields({});
             m.setDateCreated(date);
         },
         [&](const QZMedia& m) {
             EXPECT_EQ(m.getDateRangeStart(), date);
             EXPECT_EQ(m.getDateRangeEnd(), date);
             EXPECT_EQ(m.getUndated(), 0u);
         }},
        {"replicated date change leaves the range", true, [&](QZMedia& m) { m.setDateCreated(date); },
         [&](const QZMedia& m) { EXPECT_TRUE(m.getDateRangeStart().empty()); }},
        {"season outside 1 to 4 resets the year", false,
         [&](QZMedia& m) {
             m.setYearNumber(2020);
             m.setSeason(5);
         },
         [&](const QZMedia& m) {
             EXPECT_EQ(m.getYearNumber(), 0u);
             EXPECT_EQ(m.getSeason(), 0u);
         }},
        {"a season sets its range", false,
         [&](QZMedia& m) {
             m.setYearNumber(2020);
             m.setSeason(2);
         },
         [&](const QZMedia& m) {
             EXPECT_FALSE(m.getDateRangeStart().empty());
             EXPECT_TRUE(m.getDateRangeStart() < m.getDateRangeEnd());
         }},
        {"undated clears the range", false,
         [&](QZMedia& m) {
             m.setDateRangeStart(date);
             m.setDateRangeEnd(date);
             m.setYearNumber(2020);
             m.setModifiedFields({});
             m.setUndated(1);
         },
         [&](const QZMedia& m) {
             EXPECT_TRUE(m.getDateRangeStart().empty());
             EXPECT_EQ(m.getYearNumber(), 0u);
         }},
    };
    for (const Case& c : cases) {
        auto m = stored->cloneMedia();
        c.change(*m);
        ASSERT_EQ(preUpsert(*m, false, c.replicated), QZDBError::NoError) << c.what;
        SCOPED_TRACE(c.what);
        c.check(*m);
    }
}

TEST_F(QZMediaPreUpsertTest, NeedsAreComputedNowOrQueuedForTheCommit) {
    struct Case {
        const char* what;
        bool deferNeeds;
        std::function<void(QZMedia&)> change;
        std::vector<std::pair<uint16_t, QZNeedsCalculatorType>> restamps;
        bool computed; // the needs were recalculated in the hook
    } cases[] = {
        {"deferred rating change",
         true,
         [](QZMedia& m) { m.setStarRating(3); },
         {{uint16_t(hashOf("media").data()[0] << 4 | hashOf("media").data()[1] >> 4),
           [] {
               auto t = QZNeedsCalculatorType::SyncPolicy();
               t |= QZNeedsCalculatorType::Categories();
               return t;
           }()}},
         false},
        {"immediate rating change", false, [](QZMedia& m) { m.setStarRating(3); }, {}, true},
        {"title change", false, [](QZMedia& m) { m.setTitle(QZString("t"s)); }, {}, false},
        {"recalculate on persist", false, [](QZMedia& m) { m.recalculateNeedsOnPersist(); }, {}, true},
    };
    for (const Case& c : cases) {
        QZTest::FakeCatalog fake;
        fake.fallbackCategories = 0;
        fake.categoryMasks["Private"] = 0x40;
        auto m = std::make_shared<QZMedia>(&fake);
        m->setUniqueHash(hashOf("media"));
        m->setModifiedFields({});
        c.change(*m);
        QZUpsertData data;
        data.previous = stored.get();
        data.deferNeeds = c.deferNeeds;
        m->beginPreUpsert(false);
        ASSERT_EQ(m->preUpsert(data), QZDBError::NoError) << c.what;
        m->endPreUpsert();
        EXPECT_EQ(fake.bucketRestamps, c.restamps) << c.what;
        EXPECT_EQ(!fake.needsStore.empty(), c.computed) << c.what;
        if (!c.restamps.empty()) {
            EXPECT_EQ(m->getEffectiveCategories(), 0x40) << c.what; // the private category as fallback
        }
    }
}

TEST_F(QZMediaPreUpsertTest, NewLocalMediaGetsItsHoldingsCompanionAndEvent) {
    auto fresh = std::make_shared<QZMedia>(&catalog);
    fresh->setUniqueHash(hashOf("fresh"));
    addOriginal(*fresh, QZMediaFileType::RAW, "cr2", "raw-9");
    fresh->setSearchAttributes(1);
    ASSERT_EQ(preUpsert(*fresh, true), QZDBError::NoError);
    EXPECT_TRUE(fresh->holdsType(QZMediaFileType::RAW));
    EXPECT_NE(fresh->getMLHelperOrNull(), nullptr);
    EXPECT_EQ(catalog.firedEvents, (std::vector<int32_t>{135}));
    EXPECT_EQ(fresh->getImportDevice(), catalog.localDevice);
    EXPECT_FALSE(fresh->getScannerFiles().bytes().empty());
}
