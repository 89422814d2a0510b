// Tests of the per-device state record: status bits, the events of its upsert hook (paths, status, guest
// invitation, the 2 MiB paths limit), file sizes that leave the caller's map alone, and copies.
#include "QZDeviceData.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(QZDeviceData, StatusBitsChangeOnlyTheirOwnBit) {
    struct Case {
        uint32_t before;
        std::function<bool(QZDeviceData&)> set;
        uint32_t after;
        bool changed;
    };
    const Case cases[] = {
        {5, [](QZDeviceData& d) { return d.setDiskFull(true); }, 7, true},
        {7, [](QZDeviceData& d) { return d.setDiskQuotaExceeded(false); }, 6, true},
        {6, [](QZDeviceData& d) { return d.setDiskFull(true); }, 6, false},
        {0, [](QZDeviceData& d) { return d.setSyncingDisabled(true); }, 4, true},
        {0xF4, [](QZDeviceData& d) { return d.setSyncingDisabled(false); }, 0xF0, true},
    };
    QZTest::FakeCatalog catalog;
    for (const Case& c : cases) {
        QZDeviceData data(&catalog);
        data.setSyncStatus(c.before);
        data.setModifiedFields({});
        EXPECT_EQ(c.set(data), c.changed) << c.before;
        EXPECT_EQ(data.getSyncStatus(), c.after) << c.before;
        EXPECT_EQ(data.isFieldModified(QZDeviceData::kSyncStatusIndex), c.changed);
    }
    QZDeviceData data(&catalog);
    data.setSyncStatus(5);
    EXPECT_TRUE(data.getDiskQuotaExceeded());
    EXPECT_FALSE(data.getDiskFull());
    EXPECT_TRUE(data.getSyncingDisabled());
}

TEST(QZDeviceData, UpsertEvents) {
    struct Case {
        const char* name;
        std::function<void(QZDeviceData&)> change;
        uint32_t previousStatus;
        bool replicated, isNew;
        std::vector<int32_t> events;
    };
    const std::string limit(QZDevicePaths::kSizeLimit - 4, 'x'); // 4 bytes of element head and length
    const Case cases[] = {
        {"small paths", [](QZDeviceData& d) { d.setPaths(QZDevicePaths().toBJson()); }, 0, false, false, {184}},
        {"paths at the limit",
         [&](QZDeviceData& d) {
             QZRecordBJsonWriter w;
             w.String(2, limit);
             ASSERT_EQ(w.bytes().size(), QZDevicePaths::kSizeLimit);
             d.setPaths(w);
         },
         0,
         false,
         false,
         {184}},
        {"paths past the limit",
         [&](QZDeviceData& d) {
             QZRecordBJsonWriter w;
             w.String(2, limit + "y");
             d.setPaths(w);
         },
         0,
         false,
         false,
         {184, 192}},
        {"syncing bit only", [](QZDeviceData& d) { d.setSyncingDisabled(true); }, 0, false, false, {194}},
        {"disk full", [](QZDeviceData& d) { d.setDiskFull(true); }, 0, false, false, {194, 193}},
        {"disk full kept", [](QZDeviceData& d) { d.setSyncStatus(6); }, 2, false, false, {194}},
        {"guest from a peer", [](QZDeviceData& d) { d.setInvitation("inv"); }, 0, true, true, {116}},
        {"guest written here", [](QZDeviceData& d) { d.setInvitation("inv"); }, 0, false, true, {}},
        {"peer without invitation", [](QZDeviceData& d) { d.setBuild("1"); }, 0, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZTest::FakeCatalog catalog;
        QZDeviceData previous(&catalog);
        previous.setSyncStatus(c.previousStatus);
        QZDeviceData data(&catalog);
        data.setSyncStatus(c.previousStatus);
        data.setModifiedFields({});
        c.change(data);
        EXPECT_EQ(data.onUpsert(c.replicated, c.isNew, &previous, QZDeviceId(2)), QZDBError::NoError);
        EXPECT_EQ(catalog.firedEvents, c.events);
    }
}

TEST(QZDeviceData, FileSizesSumTheOriginalTypes) {
    QZTest::FakeCatalog catalog;
    QZDeviceData data(&catalog);
    std::map<QZMediaFileType::Enum, FileSizeAndCount> sizes;
    EXPECT_FALSE(data.updateFileSizes(sizes, false));
    sizes[QZMediaFileType::RAW] = {100, 10, 1, 1};
    sizes[QZMediaFileType::XMP] = {5, 5, 0, 1};
    sizes[QZMediaFileType::Preview] = {30, 3, 9, 1};
    sizes[QZMediaFileType::Thumbnail] = {7, 2, 9, 1};
    EXPECT_TRUE(data.updateFileSizes(sizes, false));
    EXPECT_EQ(sizes.size(), 4u) << "types missing from the map are not added to it";
    EXPECT_EQ(data.getOriginalSize(), 105);
    EXPECT_EQ(data.getLocalOriginalSize(), 15);
    EXPECT_EQ(data.getSystemLibrarySize(), 1);
    EXPECT_EQ(data.getPreviewSize(), 30);
    EXPECT_EQ(data.getLocalPreviewSize(), 3);
    EXPECT_EQ(data.getThumbnailSize(), 7);
    EXPECT_EQ(data.getLocalThumbnailSize(), 2);
    EXPECT_FALSE(data.updateFileSizes(sizes, false));
    EXPECT_TRUE(data.updateFileSizes({}, true));
    EXPECT_EQ(data.getOriginalSize(), 0);
    EXPECT_EQ(data.getLocalThumbnailSize(), 0);
}

TEST(QZDeviceData, KeyCloneAndPaths) {
    QZTest::FakeCatalog catalog;
    QZDeviceData data(&catalog);
    EXPECT_EQ(data.getDeviceId(), QZDeviceId::Empty);
    EXPECT_EQ(data.getOwningNode(), QZDeviceId::Empty);
    data.setId(3);
    QZDevicePaths paths;
    paths.catalogPath = "/c";
    data.setPaths(paths.toBJson());
    auto copy = data.cloneNode();
    EXPECT_EQ(copy->getDeviceId(), QZDeviceId(3));
    EXPECT_EQ(copy->getModifiedFields(), data.getModifiedFields());
    EXPECT_EQ(copy->getDevicePaths(), paths);
}

} // namespace
