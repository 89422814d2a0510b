// File sizes of the catalog over a real catalog database of three media in a small folder tree: per-type totals of
// the library, folders, media, filters and one device's originals, summing of the file-list columns, and the
// purgeable bytes of this device.
#include "QZCatalog.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZCatalogSchema.h"
#include "QZDatabaseCatalog.h"
#include "QZFiles.h"
#include "QZFolder.h"
#include "QZLocalFiles.h"
#include "QZNetworkNode.h"
#include "QZSQLINSERTQueryBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
using Type = QZMediaFileType;
using Sizes = QZCatalog::FileSizeMap;

constexpr QZDeviceId kDrive{9};
constexpr int64_t kPreviewEstimate = QZLocalFiles::kEstimatedPreviewSize;
constexpr int64_t kThumbnailEstimate = QZLocalFiles::kEstimatedThumbnailSize;

// The fake catalog with the catalog's own needs ids.
class SizesCatalog : public QZTest::DatabaseCatalog {
public:
    SizesCatalog() : DatabaseCatalog(true) {}
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override {
        if (noConnection)
            return tl::make_unexpected(QZDBError::DBCannotOpen);
        return DatabaseCatalog::getDBConnection();
    }
    bool noConnection = false;
};

QZHash named(const std::string& name) {
    return QZHash::computedFrom(name);
}

vector_set<QZHash> hashes(std::initializer_list<const char*> names) {
    vector_set<QZHash> set;
    for (const char* name : names)
        set.emplace(named(name));
    return set;
}

vector_set<unsigned> ids(std::initializer_list<unsigned> values) {
    vector_set<unsigned> set;
    for (unsigned value : values)
        set.emplace(value);
    return set;
}

template <class List> std::vector<uint8_t> bytesOf(const List& list) {
    Writer writer;
    list.serializeToBJson(writer);
    const auto bytes = writer.bytes();
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> purgeableBytes(int64_t bytes) {
    Writer writer;
    writer.Int64(0, bytes);
    const auto written = writer.bytes();
    return {written.begin(), written.end()};
}

FileSizeAndCount sizes(int64_t total, uint64_t count, int64_t onDevice = 0, int64_t inSystemLibrary = 0) {
    return FileSizeAndCount{total, onDevice, inSystemLibrary, count};
}

// "type: total/count/onDevice/inSystemLibrary" per entry, for readable failures.
std::string text(const Sizes& map) {
    std::string out;
    for (const auto& [type, s] : map)
        out += Type::getName(type) + ": " + std::to_string(s.total) + "/" + std::to_string(s.count) + "/" +
               std::to_string(s.onDevice) + "/" + std::to_string(s.inSystemLibrary) + "\n";
    return out;
}

class QZCatalogFileSizesTest : public ::testing::Test {
protected:
    // Folders: root R with A and B, C inside A. Media: 1 in A, 2 in C, 3 in B.
    void SetUp() override {
        ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError);
        for (const auto& [name, parent] :
             std::vector<std::pair<std::string, std::string>>{{"R", ""}, {"A", "R"}, {"B", "R"}, {"C", "A"}}) {
            auto folder = std::make_shared<QZFolder>(catalog.get());
            folder->setUniqueHash(named(name));
            folder->getParentFolder().setHash(parent.empty() ? QZHash() : named(parent));
            catalog->resources[named(name)] = folder;
            auto connection = catalog->getDBConnection();
            ASSERT_TRUE(connection);
            ASSERT_EQ(connection->runSeriesOfNonQueries("INSERT INTO Folder (UniqueHash, ParentFolderHash) VALUES (" +
                                                        named(name).toSQLString() + ", " +
                                                        (parent.empty() ? "NULL" : named(parent).toSQLString()) +
                                                        ");"),
                      QZDBError::NoError);
        }
        ASSERT_EQ(catalog->loadTransactedCaches(), QZDBError::NoError);

        // 1: a raw original (held here) with a preview; the drive holds the original.
        QZFiles files1;
        files1.getOrCreateMediaFile(Type::RAW).setFileSize(1000);
        files1.getOrCreateMediaFile(Type::Preview).setFileSize(50);
        QZLocalFiles local1;
        local1.getOrCreateMediaFile(Type::RAW).setFileSize(1000);
        local1.getOrCreateMediaFile(Type::Preview).setFileSize(50);
        insert(1, "A", files1, local1, needs(NeedsBits::RAW, NeedsBits::None), 500);
        // 2: an original held nowhere here; the drive holds its sidecar only.
        QZFiles files2;
        files2.getOrCreateMediaFile(Type::NonRAW).setFileSize(300);
        insert(2, "C", files2, std::nullopt, needs(NeedsBits::XMP, NeedsBits::None), QZPurgeable::kUnknownHigh);
        // 3: an original with a sidecar, kept here in the system photo library; the drive holds an older version.
        QZFiles files3;
        files3.getOrCreateMediaFile(Type::NonRAW).setFileSize(400);
        files3.getOrCreateMediaFile(Type::XMP).setFileSize(5);
        QZLocalFiles local3;
        QZLocalFile& original = local3.getOrCreateMediaFile(Type::NonRAW);
        original.setFileSize(400);
        original.setALURL("photos://asset-3/L0/001");
        insert(3, "B", files3, local3, needs(NeedsBits::None, NeedsBits::NonRAW), 250);
    }

    QZNeeds needs(NeedsBits latest, NeedsBits stale) {
        QZNeeds record;
        QZDeviceNeeds& drive = record.getOrCreateDeviceNeeds(kDrive).first;
        drive.Latest = latest;
        drive.Stale = stale;
        drive.Policy = NeedsBits::OriginalsAndXMP; // wanted, not held: must not count
        return record;
    }

    void insert(unsigned id, const std::string& folder, const QZFiles& files,
                const std::optional<QZLocalFiles>& localFiles, const QZNeeds& needs, int64_t purgeable) {
        const tl::expected<uint32_t, QZDBError> needsId = catalog->assignIdForNeeds(needs);
        ASSERT_TRUE(needsId);
        auto connection = catalog->getDBConnection();
        ASSERT_TRUE(connection);
        QZSQLINSERTQueryBuilder row("Media", false, false);
        row.addColumn("Id", row.bind(id));
        row.addColumn("UniqueHash", row.bind(named("medium " + std::to_string(id))));
        row.addColumn("ContainingFolderHash", row.bind(named(folder)));
        row.addColumn("NeedsId", row.bind(*needsId));
        row.addColumn("Files", row.bindVariant(QZSQLVariant::bjson(bytesOf(files))));
        if (localFiles)
            row.addColumn("LocalFiles", row.bindVariant(QZSQLVariant::bjson(bytesOf(*localFiles))));
        row.addColumn("Purgeable", row.bindVariant(QZSQLVariant::bjson(purgeableBytes(purgeable))));
        ASSERT_EQ(connection->nonQuery(row, false), QZDBError::NoError);
    }

    void addLocalDevice(uint32_t role) {
        auto node = std::make_shared<QZNetworkNode>(catalog.get());
        node->setDeviceId(catalog->localDevice);
        node->setDeviceRole(role);
        catalog->devices[uint32_t(catalog->localDevice)] = node;
    }

    std::shared_ptr<SizesCatalog> catalog = std::make_shared<SizesCatalog>();
    const pplx::cancellation_token none = pplx::cancellation_token::none();
};

TEST_F(QZCatalogFileSizesTest, TotalsPerTypeOfEachSelection) {
    // Every medium adds the local preview and thumbnail estimates unless it has a sized one (medium 1's preview).
    const Sizes library{
        {Type::RAW, sizes(1000, 1, 1000)},
        {Type::NonRAW, sizes(700, 2, 0, 400)},
        {Type::XMP, sizes(5, 1)},
        {Type::Preview, sizes(50 + 2 * kPreviewEstimate, 1, 50)},
        {Type::Thumbnail, sizes(3 * kThumbnailEstimate, 0)},
    };
    const Sizes folderA{
        {Type::RAW, sizes(1000, 1, 1000)},
        {Type::NonRAW, sizes(300, 1)},
        {Type::Preview, sizes(50 + kPreviewEstimate, 1, 50)},
        {Type::Thumbnail, sizes(2 * kThumbnailEstimate, 0)},
    };
    const Sizes medium3{
        {Type::NonRAW, sizes(400, 1, 0, 400)},
        {Type::XMP, sizes(5, 1)},
        {Type::Preview, sizes(kPreviewEstimate, 0)},
        {Type::Thumbnail, sizes(kThumbnailEstimate, 0)},
    };
    // The drive holds the originals of 1 (latest) and 3 (older); only the file lists count.
    const Sizes drive{
        {Type::RAW, sizes(1000, 1)},
        {Type::NonRAW, sizes(400, 1)},
        {Type::XMP, sizes(5, 1)},
        {Type::Preview, sizes(50, 1)},
    };
    struct Case {
        const char* name;
        Sizes actual;
        Sizes expected;
    };
    const Case cases[] = {
        {"library", catalog->getFileSizesForLibrary(none), library},
        {"no folders", catalog->getFileSizesForFolders(vector_set<QZHash>{}, none), library},
        {"folder A with C below it", catalog->getFileSizesForFolders(hashes({"A"}), none), folderA},
        {"media", catalog->getFileSizesForMedia(vector_set<unsigned>{}, none), library},
        {"medium 3", catalog->getFileSizesForMedia(ids({3}), none), medium3},
        {"filter of the whole library", catalog->getFileSizesForFilter(QZFileSizesFilter{}, none), library},
        {"filter of the root's tree", catalog->getFileSizesForFilter(QZFileSizesFilter{named("R"), {}, {}}, none),
         library},
        {"filter of the drive", catalog->getFileSizesForFilter(QZFileSizesFilter{QZHash(), {}, kDrive}, none), drive},
        {"drive estimate", catalog->getOriginalFileSizeEstimateForDevice(kDrive, none), drive},
        {"device holding nothing", catalog->getOriginalFileSizeEstimateForDevice(QZDeviceId(10), none), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.actual), text(c.expected)) << c.name;
}

TEST_F(QZCatalogFileSizesTest, FilterConditionsAllApply) {
    // Folder B's tree holds medium 3 only: asking for media 1 and 3 within it leaves 3.
    QZFileSizesFilter filter{named("B"), ids({1, 3}), QZDeviceId::Empty};
    EXPECT_EQ(text(catalog->getFileSizesForFilter(filter, none)),
              text(Sizes{{Type::NonRAW, sizes(400, 1, 0, 400)},
                         {Type::XMP, sizes(5, 1)},
                         {Type::Preview, sizes(kPreviewEstimate, 0)},
                         {Type::Thumbnail, sizes(kThumbnailEstimate, 0)}}));
    filter.device = kDrive;
    EXPECT_EQ(text(catalog->getFileSizesForFilter(filter, none)),
              text(Sizes{{Type::NonRAW, sizes(400, 1)}, {Type::XMP, sizes(5, 1)}}));
}

TEST_F(QZCatalogFileSizesTest, NothingToSumGivesEmptyMaps) {
    auto connection = catalog->getDBConnection();
    ASSERT_TRUE(connection);
    ASSERT_EQ(connection->runSeriesOfNonQueries("DELETE FROM Media"), QZDBError::NoError);
    EXPECT_TRUE(catalog->getFileSizesForLibrary(none).empty());
    EXPECT_TRUE(catalog->getFileSizesForFilter(QZFileSizesFilter{}, none).empty());

    catalog->noConnection = true;
    EXPECT_TRUE(catalog->getFileSizesForLibrary(none).empty());
    EXPECT_TRUE(catalog->getFileSizesForFilter(QZFileSizesFilter{}, none).empty());
    EXPECT_TRUE(catalog->getSumPurgeableBytes({}, {}, {}, none).empty());
}

TEST_F(QZCatalogFileSizesTest, CancelledDeviceEstimateIsEmpty) {
    pplx::cancellation_token_source source;
    source.cancel();
    EXPECT_TRUE(catalog->getOriginalFileSizeEstimateForDevice(kDrive, source.get_token()).empty());
}

TEST_F(QZCatalogFileSizesTest, PurgeableBytesLeaveUnknownSizesOut) {
    EXPECT_EQ(catalog->getSumPurgeableBytes({}, {}, {}, none).getBytes(), 750);
    EXPECT_EQ(catalog->getSumPurgeableBytes(hashes({"B"}), {}, {}, none).getBytes(), 250);
    const QZPurgeable unknownOnly = catalog->getSumPurgeableBytes({}, ids({2}), {}, none);
    EXPECT_FALSE(unknownOnly.empty());
    EXPECT_EQ(unknownOnly.getBytes(), 0);
}

TEST_F(QZCatalogFileSizesTest, LibraryPurgeableNeedsFirstRunAndNoVault) {
    struct Case {
        const char* name;
        bool firstRunComplete;
        std::optional<uint32_t> role; // none: no record of this device
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"before the first run", false, 0, std::nullopt},
        {"vault", true, 4, std::nullopt},
        {"no device record", true, std::nullopt, std::nullopt},
        {"ordinary device", true, 0, 750},
    };
    for (const Case& c : cases) {
        catalog->configuration["firstRunCompleted"] = c.firstRunComplete ? "1" : "0";
        catalog->devices.clear();
        if (c.role)
            addLocalDevice(*c.role);
        const QZPurgeable purgeable = catalog->getPurgeableSizeForLibrary(none);
        EXPECT_EQ(purgeable.empty(), !c.expected) << c.name;
        if (c.expected) {
            EXPECT_EQ(purgeable.getBytes(), *c.expected) << c.name;
        }
    }
}

TEST(QZCatalogFileSizesAggregateTest, TakesTheLargerSizeAndTheSlotsLocalSizes) {
    QZFiles files;
    files.getOrCreateMediaFile(Type::RAW).setFileSize(10);
    files.getOrCreateMediaFile(Type::RAW).setUTCFileDateTime(3); // a summed record counts three files
    QZLocalFiles local;
    local.getOrCreateMediaFile(Type::RAW).setFileSize(25);
    const Sizes summed = aggregateFileSizes(files, local);
    ASSERT_EQ(summed.size(), 1u);
    const FileSizeAndCount& raw = summed.at(Type::RAW);
    EXPECT_EQ(raw.total, 25);
    EXPECT_EQ(raw.count, 3u);
    EXPECT_TRUE(aggregateFileSizes(QZFiles(), QZLocalFiles()).empty());
}

} // namespace
