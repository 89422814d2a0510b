// Media-album link searcher: link, upload-state and order conditions in their fixed order, and the upload states
// on the real schema.
#include "QZCatalogMediaAlbumLinkSearcher.h"
#include "QZSearcherTestSupport.h"

#include <algorithm>

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogMediaAlbumLinkSearcher;

TEST(QZCatalogMediaAlbumLinkSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every link", [](Searcher&) {}, "", {}},
        {"albums, media, upload flag and version in order, display order",
         [](Searcher& s) {
             s.orderByDisplayOrder = true;
             s.uploadedVersion = hashOf(3);
             s.toBeUploaded = true;
             s.mediaHashes = {hashOf(1)};
             s.albumHashes = {hashOf(2)};
         },
         " WHERE OBJ.TargetResourceHash=?1 AND OBJ.SourceResourceHash=?2 AND OBJ.ToBeUploaded > 0 AND "
         "OBJ.UploadedVersion = ?3 ORDER BY DisplayOrder",
         {literal(2), literal(1), literal(3)}},
        {"uploaded without a size",
         [](Searcher& s) { s.uploadedWithoutSize = true; },
         " WHERE OBJ.ToBeUploaded = 0 AND OBJ.UploadedWidth = 0 AND OBJ.UploadedHeight = 0 AND "
         "length(UploadedVersion) > 0",
         {}},
        {"uploaded with a size, not to be uploaded",
         [](Searcher& s) {
             s.uploadedWithSize = true;
             s.toBeUploaded = false;
         },
         " WHERE OBJ.ToBeUploaded = 0 AND OBJ.ToBeUploaded = 0 AND OBJ.UploadedWidth > 0 AND OBJ.UploadedHeight > 0",
         {}},
    });
}

TEST(QZCatalogMediaAlbumLinkSearcher, UploadStates) {
    SchemaCatalog catalog;
    // id, to be uploaded, width, height, version
    const std::tuple<int, int, int, int, const char*> links[] = {
        {1, 1, 0, 0, "x''"}, {2, 0, 0, 0, "x'aa'"}, {3, 0, 10, 20, "x'bb'"}, {4, 0, 0, 0, "x''"}};
    std::string sql;
    for (const auto& [id, toBeUploaded, width, height, version] : links)
        sql += "INSERT INTO MediaAlbumLink (Id, UniqueHash, DisplayOrder, ToBeUploaded, UploadedWidth, UploadedHeight, "
               "UploadedVersion) VALUES (" +
               std::to_string(id) + ", " + literal(uint8_t(id)) + ", " + std::to_string(5 - id) + ", " +
               std::to_string(toBeUploaded) + ", " + std::to_string(width) + ", " + std::to_string(height) + ", " +
               version + ");\n";
    catalog.exec(sql);

    Searcher withoutSize(QZ_SOURCE_LOCATION);
    withoutSize.uploadedWithoutSize = true;
    EXPECT_EQ(catalog.run(withoutSize), std::vector<uint32_t>{2});
    Searcher withSize(QZ_SOURCE_LOCATION);
    withSize.uploadedWithSize = true;
    EXPECT_EQ(catalog.run(withSize), std::vector<uint32_t>{3});
    Searcher pending(QZ_SOURCE_LOCATION);
    pending.toBeUploaded = true;
    EXPECT_EQ(catalog.run(pending), std::vector<uint32_t>{1});
    Searcher ordered(QZ_SOURCE_LOCATION);
    ordered.orderByDisplayOrder = true;
    EXPECT_EQ(catalog.run(ordered), (std::vector<uint32_t>{4, 3, 2, 1}));
}

} // namespace
