// Container media summaries (direct and recursive, counts and dates, for albums, events and folders), the
// path-changed mark of child containers, the parent column of each kind and the recently viewed media.
#include "QZContainerTestCatalog.h"
#include "QZFolder.h"
#include "QZMediaContainer.h"
#include "QZTestSupport.h"

namespace {

using namespace QZContainerTest;

// A container of any kind: albums and events have no record class of their own here.
class Container : public QZMediaContainer {
public:
    Container(QZCatalog* catalog, QZKindCode kind, const QZHash& hash)
        : QZMediaContainer(catalog), kind_(&PersistableObjectTypeArray[kind]) {
        setUniqueHash(hash);
    }
    const QZPersistableObjectTypeEntry* getType() const override { return kind_; }
    std::shared_ptr<QZResource> clone() const override { return std::make_shared<Container>(*this); }
    void copyFrom(const QZResource*) override {}

private:
    const QZPersistableObjectTypeEntry* kind_;
};

constexpr QZKindCode kAlbum = 10, kEvent = 15;

QZDateTime at(int64_t ms) {
    QZDateTime time;
    time.time = ms;
    return time;
}

using QZCatalogContainerInfo = Fixture;

TEST(QZCatalogContainerInfoKinds, ParentColumnByKind) {
    const std::pair<QZKindCode, const char*> cases[] = {{1, "ParentFolderHash"},
                                                        {10, "ParentAlbumHash"},
                                                        {15, "ParentEventHash"},
                                                        {11, "ParentEventHash"},
                                                        {17, "ParentEventHash"},
                                                        {18, "ParentEventHash"},
                                                        {2, ""},
                                                        {28, ""}};
    for (const auto& [kind, column] : cases)
        EXPECT_EQ(QZCatalog::getContainerParentColumnName(&PersistableObjectTypeArray[kind]), column) << int(kind);
    EXPECT_EQ(QZCatalog::getContainerParentColumnName(nullptr), "");
}

TEST_F(QZCatalogContainerInfo, DirectSummaries) {
    // T1 holds media 1, 3 and 4 (4 rejected), dated 1,500, 1,000 and 5,000.
    Container album(catalog.get(), kAlbum, albumT1());
    bool changed = false;
    ASSERT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(album, true, true, &changed), QZDBError::NoError);
    EXPECT_TRUE(changed);
    EXPECT_EQ(album.getDirectChildMedia(), 3u);
    EXPECT_EQ(album.getDirectExcludingRejectedChildMedia(), 2u);
    EXPECT_EQ(album.getDirectMediaStartDate(), at(1000));
    EXPECT_EQ(album.getDirectMediaEndDate(), at(5000));
    ASSERT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(album, true, true, &changed), QZDBError::NoError);
    EXPECT_FALSE(changed) << "the same values again";

    // Folder B holds media 3, 4 and 6 (a folder record reads its figures from the caches: the stored fields here).
    Container folder(catalog.get(), 1, folderB());
    ASSERT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(folder, true, false, nullptr), QZDBError::NoError);
    EXPECT_EQ(folder.getDirectChildMedia(), 3u);
    EXPECT_EQ(folder.getDirectExcludingRejectedChildMedia(), 2u);
    EXPECT_TRUE(folder.getDirectMediaStartDate().empty()) << "dates not asked for";

    // An event holds no media directly: its counts become 0 and its dates empty.
    Container event(catalog.get(), kEvent, eventE1());
    event.setDirectChildMedia(4);
    event.setDirectMediaStartDate(at(1));
    ASSERT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(event, true, true, &changed), QZDBError::NoError);
    EXPECT_TRUE(changed);
    EXPECT_EQ(event.getDirectChildMedia(), 0u);
    EXPECT_TRUE(event.getDirectMediaStartDate().empty());

    // Neither flag: nothing runs and nothing changes.
    Container untouched(catalog.get(), kAlbum, albumT1());
    EXPECT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(untouched, false, false, &changed),
              QZDBError::NoError);
    EXPECT_FALSE(changed);
    EXPECT_EQ(untouched.getDirectChildMedia(), 0u);
}

TEST_F(QZCatalogContainerInfo, DatesOnlyKeepTheCountsAndTakeTheDates) {
    Container album(catalog.get(), kAlbum, albumT1());
    album.setDirectChildMedia(99);
    album.setDirectExcludingRejectedChildMedia(98);
    ASSERT_EQ(catalog->recalcDirectChildMediaInfoOnMediaContainer(album, false, true, nullptr), QZDBError::NoError);
    EXPECT_EQ(album.getDirectChildMedia(), 99u);
    EXPECT_EQ(album.getDirectExcludingRejectedChildMedia(), 98u);
    EXPECT_EQ(album.getDirectMediaStartDate(), at(1000));
    EXPECT_EQ(album.getDirectMediaEndDate(), at(5000));

    // The recursive form: T's children T1 (5 media stored, no dates) count, so T takes its own direct dates.
    Container top(catalog.get(), kAlbum, albumT());
    top.setDirectChildMedia(2);
    top.setRecursiveChildMedia(42);
    top.setDirectMediaStartDate(at(10));
    top.setDirectMediaEndDate(at(20));
    ASSERT_EQ(catalog->recalcRecursiveChildMediaInfoOnMediaContainer(top, false, true, nullptr), QZDBError::NoError);
    EXPECT_EQ(top.getRecursiveChildMedia(), 42u);
    EXPECT_EQ(top.getRecursiveChildMediaStartDateTime(), at(10));
    EXPECT_EQ(top.getRecursiveChildMediaEndDateTime(), at(20));
}

TEST_F(QZCatalogContainerInfo, RecursiveSummaries) {
    // T: 2 direct media; children T1 with 5 and T2 with 0 (not queried): 7.
    Container top(catalog.get(), kAlbum, albumT());
    top.setDirectChildMedia(2);
    top.setDirectExcludingRejectedChildMedia(1);
    bool changed = false;
    ASSERT_EQ(catalog->recalcRecursiveChildMediaInfoOnMediaContainer(top, true, true, &changed), QZDBError::NoError);
    EXPECT_TRUE(changed);
    EXPECT_EQ(top.getRecursiveChildMedia(), 7u);
    EXPECT_EQ(top.getRecursiveExcludingRejectedChildMedia(), 1u) << "the child's NULL count adds nothing";
    EXPECT_TRUE(top.getRecursiveChildMediaStartDateTime().empty()) << "no dates anywhere";

    // Children's dates win unless the container's own are earlier (start) or later (end).
    catalog->exec("UPDATE Album SET RecursiveChildMediaStartDateTime = 300, RecursiveChildMediaEndDateTime = 400, "
                  "RecursiveExcludingRejectedChildMedia = 4 WHERE Id = 12");
    struct Case {
        const char* name;
        int64_t directStart, directEnd; // -1: empty
        int64_t start, end;
    };
    const Case cases[] = {
        {"own dates empty", -1, -1, 300, 400},
        {"own dates inside", 350, 360, 300, 400},
        {"own dates outside", 100, 900, 100, 900},
    };
    for (const Case& c : cases) {
        Container album(catalog.get(), kAlbum, albumT());
        album.setDirectChildMedia(1);
        if (c.directStart >= 0) {
            album.setDirectMediaStartDate(at(c.directStart));
            album.setDirectMediaEndDate(at(c.directEnd));
        }
        ASSERT_EQ(catalog->recalcRecursiveChildMediaInfoOnMediaContainer(album, true, true, nullptr),
                  QZDBError::NoError);
        EXPECT_EQ(album.getRecursiveChildMedia(), 6u) << c.name;
        EXPECT_EQ(album.getRecursiveExcludingRejectedChildMedia(), 4u) << c.name;
        EXPECT_EQ(album.getRecursiveChildMediaStartDateTime(), at(c.start)) << c.name;
        EXPECT_EQ(album.getRecursiveChildMediaEndDateTime(), at(c.end)) << c.name;
    }

    // A kind without a parent column.
    Container other(catalog.get(), 28, albumT());
    EXPECT_EQ(catalog->recalcRecursiveChildMediaInfoOnMediaContainer(other, true, true, nullptr),
              QZDBError::UnknownError);
}

TEST_F(QZCatalogContainerInfo, MarksDirectChildContainersInTheirOwnTable) {
    QZFolder root(catalog.get());
    root.setUniqueHash(folderR());
    ASSERT_EQ(catalog->markContainedContainersWithFSPathChanged(root), QZDBError::NoError);
    EXPECT_EQ(column("SELECT Id FROM Folder WHERE FSPathChanged = 1 ORDER BY Id"), (std::vector<int64_t>{2, 3}));

    Container album(catalog.get(), kAlbum, albumT());
    ASSERT_EQ(catalog->markContainedContainersWithFSPathChanged(album), QZDBError::NoError);
    EXPECT_EQ(column("SELECT Id FROM Album WHERE FSPathChanged = 1 ORDER BY Id"), (std::vector<int64_t>{12, 13}));
    EXPECT_EQ(column("SELECT Id FROM Folder WHERE FSPathChanged = 1 ORDER BY Id"), (std::vector<int64_t>{2, 3}));

    Container event(catalog.get(), kEvent, eventE1());
    ASSERT_EQ(catalog->markContainedContainersWithFSPathChanged(event), QZDBError::NoError);
    EXPECT_EQ(column("SELECT Id FROM Event WHERE FSPathChanged = 1"), (std::vector<int64_t>{22}));

    Container other(catalog.get(), 28, albumT());
    EXPECT_EQ(catalog->markContainedContainersWithFSPathChanged(other), QZDBError::UnknownError);
}

TEST_F(QZCatalogContainerInfo, RecentlyViewedMedia) {
    catalog->addMediaMRU(1);
    catalog->addMediaMRU(2);
    catalog->addMediaMRU(2);
    const int64_t before = QZDateTime::localNow().time / 60'000;
    catalog->flushMRU();
    const int64_t after = QZDateTime::localNow().time / 60'000;
    const std::vector<int64_t> minutes = column("SELECT LastViewMinute FROM Media WHERE Id IN (1, 2)");
    ASSERT_EQ(minutes.size(), 2u);
    for (int64_t minute : minutes) {
        EXPECT_GE(minute, before);
        EXPECT_LE(minute, after);
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM Media WHERE LastViewMinute IS NOT NULL"), std::vector<int64_t>{2});

    // Flushed ids are gone: a second flush writes nothing.
    catalog->exec("UPDATE Media SET LastViewMinute = NULL");
    catalog->flushMRU();
    EXPECT_EQ(column("SELECT COUNT(*) FROM Media WHERE LastViewMinute IS NOT NULL"), std::vector<int64_t>{0});
}

TEST_F(QZCatalogContainerInfo, TooManyPendingViewsAreDroppedWithAWarning) {
    QZTest::LogCapture capture;
    for (int32_t id = 1000; id < 1000 + 4097; ++id)
        catalog->addMediaMRU(id); // 4,097 pending: still kept
    EXPECT_TRUE(capture.lines(QZInstrumentation::TextLevel::Warning).empty());
    catalog->addMediaMRU(3); // drops the 4,097, keeps 3
    const auto warnings = capture.lines(QZInstrumentation::TextLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Media MRU rate too fast. Clearing and restarting cache."), std::string::npos);
    catalog->flushMRU();
    EXPECT_EQ(column("SELECT Id FROM Media WHERE LastViewMinute IS NOT NULL"), std::vector<int64_t>{3});
}

} // namespace
