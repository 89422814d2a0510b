// Media searcher: a golden table of filters against the SQL text and bound values they build, the container
// restrictions, copies and rebuilds; then the queries run against a small catalog of 30 media in the real schema.
#include "QZCatalogMediaSearcher.h"
#include "QZCatalogSchema.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZFolder.h"
#include "QZMediaCatalogFixture.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>

namespace {

using Searcher = QZCatalogMediaSearcher;

QZHash hashOf(uint8_t first) {
    uint8_t bytes[20] = {first, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return QZHash(bytes);
}
std::string literal(uint8_t first) {
    return hashOf(first).toSQLString();
}

struct Built {
    std::string sql;
    std::vector<std::string> values;
    friend bool operator==(const Built&, const Built&) = default;
};

// The statement (after "SELECT OBJ.Id AS Id FROM Media AS OBJ ") and its bound values as SQL literals.
Built build(Searcher& searcher, QZCatalog* catalog) {
    QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, catalog);
    Built built{builder.buildQuery(), {}};
    const std::string head = "SELECT OBJ.Id AS Id FROM Media AS OBJ ";
    EXPECT_EQ(built.sql.rfind(head, 0), 0u) << built.sql;
    built.sql.erase(0, head.size());
    for (const QZSQLVariant& value : builder.bindings)
        built.values.push_back(value.toString());
    return built;
}

struct Case {
    const char* name;
    std::function<void(Searcher&)> fill;
    std::string sql;
    std::vector<std::string> values;
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        QZTest::FakeCatalog catalog; // encodes paths as "enc:" + path; local device 7
        Searcher searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        const Built built = build(searcher, &catalog);
        EXPECT_EQ(built.sql, c.sql) << c.name;
        EXPECT_EQ(built.values, c.values) << c.name;
    }
}

const std::string kShown = "calendarShowDate(OBJ.DateRangeStart, OBJ.DateRangeEnd, OBJ.Undated, OBJ.UniqueHash)";

TEST(QZCatalogMediaSearcher, FilesDevicesAndContainersGolden) {
    runCases({
        {"fresh searcher: every medium", [](Searcher&) {}, "", {}},
        {"forced index", [](Searcher& s) { s.indexedBy = "MediaDate"; }, " indexed by MediaDate", {}},
        {"undated only", [](Searcher& s) { s.undatedOnly = true; }, " WHERE Undated IS NOT NULL AND Undated > 0", {}},
        {"duplicates of any data",
         [](Searcher& s) { s.duplicatesByDataHash = true; },
         " WHERE DeDupeOriginalDataHashes(Files) IS NOT Null GROUP BY DeDupeOriginalDataHashes(Files) HAVING "
         "count(*) > 1 ",
         {}},
        {"duplicates of given data",
         [](Searcher& s) {
             s.duplicatesByDataHash = true;
             s.duplicateDataHashes.emplace(QZBlob(std::vector<unsigned char>{0xAB}));
         },
         " WHERE DeDupeOriginalDataHashes(Files)=?1 GROUP BY DeDupeOriginalDataHashes(Files) HAVING count(*) > 1",
         {"x'ab'"}},
        {"similar shots by camera, no gap",
         [](Searcher& s) { s.groupByCamera = true; },
         " GROUP BY CameraMake, CameraModel, Trim(CameraSerialNumber)",
         {}},
        {"similar shots with a gap: one partition over all dated media",
         [](Searcher& s) { s.maxTimeGap = 5000; },
         " INNER JOIN (SELECT id AS inner_Id, SUM(IsNewGroup) OVER(ORDER BY DateCreated) as GroupId\n"
         "                FROM (SELECT id,  DateCreated,\n"
         "                    (CASE WHEN lag(DateCreated) OVER ( ORDER by DateCreated) > DateCreated - 5000\n"
         "                        THEN 0 ELSE 1\n"
         "                        END) AS IsNewGroup\n"
         "                    FROM Media WHERE DateCreated IS NOT NULL ORDER BY DateCreated\n"
         "                )\n"
         "            ) ON OBJ.Id = inner_Id\n"
         "             GROUP BY GroupId HAVING COUNT(*) > 1",
         {}},
        {"similar shots by camera and aspect ratio",
         [](Searcher& s) {
             s.maxTimeGap = 7;
             s.groupByCamera = true;
             s.groupByAspectRatio = true;
         },
         " INNER JOIN (SELECT id AS inner_Id, SUM(IsNewGroup) OVER(ORDER BY CameraMake, CameraModel, "
         "Trim(CameraSerialNumber), AspectRatio(Files), DateCreated) as GroupId\n"
         "                FROM (SELECT id, CameraMake, CameraModel, CameraSerialNumber, Files,  DateCreated,\n"
         "                    (CASE WHEN lag(DateCreated) OVER (PARTITION BY CameraMake, CameraModel, "
         "Trim(CameraSerialNumber), AspectRatio(Files)  ORDER by DateCreated) > DateCreated - 7\n"
         "                        THEN 0 ELSE 1\n"
         "                        END) AS IsNewGroup\n"
         "                    FROM Media WHERE DateCreated IS NOT NULL ORDER BY DateCreated\n"
         "                )\n"
         "            ) ON OBJ.Id = inner_Id\n"
         "             GROUP BY GroupId HAVING COUNT(*) > 1",
         {}},
        {"one RAW data hash: short prefix first",
         [](Searcher& s) {
             s.originalDataHashes.push_back({hashOf(1), QZMediaFileType::RAW});
         },
         " WHERE (ShortRAWOriginalDataHash(OBJ.Files) = ?1 AND RAWOriginalDataHash(OBJ.Files) = ?2)",
         {"67305985", literal(1)}},
        {"RAW data hash, local copy must be the original",
         [](Searcher& s) {
             s.originalDataHashes.push_back({hashOf(1), QZMediaFileType::RAW});
             s.ignoreLocality = false;
             s.localIsOriginal = true;
         },
         " WHERE (ShortRAWOriginalDataHash(OBJ.Files) = ?1 AND (RAWOriginalDataHash(OBJ.Files) = ?2 AND "
         "RAWLocalDataHash(OBJ.Files)=RAWOriginalDataHash(OBJ.Files)))",
         {"67305985", literal(1)}},
        {"XMP hash without a local copy, preview hash without a short form",
         [](Searcher& s) {
             s.originalDataHashes.push_back({hashOf(5), QZMediaFileType::XMP});
             s.originalDataHashes.push_back({hashOf(6), QZMediaFileType::Preview});
             s.ignoreLocality = false;
         },
         " WHERE (ShortXMPOriginalDataHash(OBJ.Files) = ?1 AND (XMPOriginalDataHash(OBJ.Files) = ?2 AND "
         "XMPLocalDataHash(OBJ.Files)=X'') AND (PreviewOriginalDataHash(OBJ.Files) = ?3 AND "
         "PreviewLocalDataHash(OBJ.Files)=X''))",
         {"67305989", literal(5), literal(6)}},
        {"cached on this device",
         [](Searcher& s) { s.cachedOnDevice = QZDeviceId(7); },
         " WHERE (OBJ.AddToCacheTime > 0)",
         {}},
        {"cached on another device: unwanted renditions by needs id (none known yet)",
         [](Searcher& s) { s.cachedOnDevice = QZDeviceId(9); },
         " WHERE (OBJ.AddToCacheTimeRemovable > 0) AND 1=0",
         {}},
        {"file sizes",
         [](Searcher& s) {
             s.minFileSize = 10;
             s.maxFileSize = 20;
         },
         " WHERE MediaFileSize(OBJ.Files) >= ?1 AND MediaFileSize(OBJ.Files) <= ?2",
         {"10", "20"}},
        {"pending work with the set 2",
         [](Searcher& s) { s.searchAttributes = {2}; },
         " WHERE ( (OBJ.SearchAttributes = 2) OR (OBJ.SearchAttributes = 3) OR (OBJ.SearchAttributes = 6) OR "
         "(OBJ.SearchAttributes = 7) OR (OBJ.SearchAttributes = 10) OR (OBJ.SearchAttributes = 11) OR "
         "(OBJ.SearchAttributes = 14) OR (OBJ.SearchAttributes = 15) )",
         {}},
        {"present roots only",
         [](Searcher& s) { s.presentRootsOnly = true; },
         " INNER JOIN Folder F INDEXED BY FolderNotMissing ON F.UniqueHash = OBJ.RootFolderHash AND F.IsMissing = 0",
         {}},
        {"selection by folders and ids",
         [](Searcher& s) {
             s.selectionNeedsFilter = Searcher::SelectionNeedsFilter{{hashOf(1)}, {}, {}};
             s.selectionNeedsFilter->ids.emplace(4u);
             s.selectionNeedsFilter->ids.emplace(5u);
         },
         " WHERE (OBJ.ContainingFolderHash=?1 OR OBJ.Id IN (?2,?3))",
         {literal(1), "4", "5"}},
        {"search partitions, needs ids, excluded roots",
         [](Searcher& s) {
             s.searchPartitions = 3;
             s.needsIds.emplace(12u);
             s.excludedRootFolders = {hashOf(2)};
         },
         " WHERE SearchPartitions=3 AND NeedsId=?1 AND OBJ.RootFolderHash!=?2",
         {"12", literal(2)}},
        {"containing folders, albums, one containing folder",
         [](Searcher& s) {
             s.containingFolder = hashOf(3);
             s.containingFolders = {hashOf(1), hashOf(2)};
             s.albums = {hashOf(9)};
         },
         " INNER JOIN MediaAlbumLink MAL ON MAL.SourceResourceHash = OBJ.UniqueHash AND MAL.TargetResourceHash=?3 "
         "WHERE OBJ.ContainingFolderHash IN (?1,?2) AND OBJ.ContainingFolderHash=?4",
         {literal(1), literal(2), literal(9), literal(3)}},
        {"pixel checksum bound once",
         [](Searcher& s) {
             s.pixelChecksum = QZBlob(std::vector<unsigned char>{1, 2, 3, 4, 5});
         },
         " WHERE substr(OBJ.PixelChecksumStorage,0,4) = substr(?1,0,4) AND OBJ.PixelChecksumStorage=?1",
         {"x'0102030405'"}},
        {"addresses and missing data",
         [](Searcher& s) {
             s.hasAssetLibraryAddress = false;
             s.hasSourceAddress = true;
             s.assetLibraryAddress = "asset";
             s.noOriginalDataHashes = true;
         },
         " WHERE (HasAnyALUrl2(LocalFiles) IS Null) AND (HasSourceURL(Files) > 0) AND AssetId2(LocalFiles)=?1 AND "
         "DeDupeOriginalDataHashes(Files) IS Null",
         {"'asset'"}},
        {"no original data set to false adds nothing", [](Searcher& s) { s.noOriginalDataHashes = false; }, "", {}},
    });
}

TEST(QZCatalogMediaSearcher, PeopleTextAndPlacesGolden) {
    const std::string noPeople = "NOT EXISTS(SELECT FACE.Id FROM FaceRectangle FACE WHERE FACE.MediaHash = "
                                 "OBJ.UniqueHash and FACE.personHash <> X'' AND FACE.personHash IS NOT NULL)";
    runCases({
        {"any of persons and persons",
         [](Searcher& s) {
             s.anyOfPersons = {hashOf(1)};
             s.persons = {hashOf(2)};
         },
         " WHERE OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle FACE WHERE FACE.PersonHash=?1) AND "
         "OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle AS FACE WHERE FACE.PersonHash=?2)",
         {literal(1), literal(2)}},
        {"without people twice when persons do not apply",
         [](Searcher& s) {
             s.withoutPeopleUnlessPersons = true;
             s.withoutPeople = true;
         },
         " WHERE " + noPeople + " AND " + noPeople,
         {}},
        {"untagged faces, newest first, no limit",
         [](Searcher& s) { s.untaggedFacesFirst = true; },
         " WHERE OBJ.UniqueHash IN ( SELECT DISTINCT FACE.MediaHash FROM FaceRectangle FACE WHERE ignore=0 and "
         "FACE.PersonHash = x'' and FACE.height > 0 ORDER BY FACE.Id DESC )",
         {}},
        {"untagged faces under a descending shown-date order, limited",
         [](Searcher& s) {
             s.untaggedFacesFirst = true;
             s.untaggedFacesLimit = 10;
             s.ordering = {{Searcher::ShownDate, false}};
         },
         " WHERE OBJ.UniqueHash IN ( SELECT DISTINCT FACE.MediaHash FROM FaceRectangle FACE WHERE ignore=0 and "
         "FACE.PersonHash = x'' and FACE.height > 0 ORDER BY FACE.Id LIMIT 10 ) ORDER BY " +
             kShown + " DESC",
         {}},
        {"one row per untagged face",
         [](Searcher& s) { s.untaggedFaceJoin = true; },
         " inner join FaceRectangle FACE ON OBJ.UniqueHash = FACE.MediaHash WHERE (FACE.ignore=0 and "
         "(FACE.PersonHash = x'' OR FACE.PersonHash IS NULL) and FACE.height > 0)",
         {}},
        {"two keyword terms intersect",
         [](Searcher& s) {
             s.keywordMatches = {"beach", "sun*"};
         },
         " WHERE OBJ.Id IN  (SELECT rowId from MediaKeywords WHERE MediaKeywords MATCH ?1 INTERSECT SELECT rowId "
         "from MediaKeywords WHERE MediaKeywords MATCH ?2)",
         {"'beach'", "'sun*'"}},
        {"any term: sub-selects in their fixed order, joined by UNION ALL",
         [](Searcher& s) {
             s.keywordsMatchAny = true;
             s.fileNameMatch = "IMG";
             s.titleMatches = {"t"};
             s.captionMatches = {"c"};
             s.textInPhotoMatches = {"o"};
             s.keywordColumnMatches = {"k"};
         },
         " WHERE OBJ.Id IN  (SELECT rowId from MediaKeywords WHERE Keywords MATCH ?1 UNION ALL SELECT Media.Id from "
         "Media inner join MediaMLHelper on MediaMLHelper.uniqueHash = mediaMLHash(Media.UniqueHash) WHERE "
         "MediaMLHelper.Id in (SELECT rowId from OCRKeywords WHERE Keywords MATCH ?2) UNION ALL SELECT rowId from "
         "MediaKeywords WHERE Caption MATCH ?3 UNION ALL SELECT rowId from MediaKeywords WHERE Title MATCH ?4 UNION "
         "ALL SELECT rowId from MediaKeywords WHERE FileNameNoExt MATCH ?5)",
         {"'k'", "'o'", "'c'", "'t'", "'IMG'"}},
        {"exact keyword: four bound patterns, quote kept, wildcards literal",
         [](Searcher& s) { s.exactKeyword = "it's_50%"; },
         " WHERE OBJ.Id IN  (SELECT rowId from MediaKeywords WHERE Keywords LIKE ?1 ESCAPE '\\' OR Keywords LIKE ?2 "
         "ESCAPE '\\' OR Keywords LIKE ?3 ESCAPE '\\' OR Keywords LIKE ?4 ESCAPE '\\')",
         {"'it''s\\_50\\%'", "'it''s\\_50\\%,%'", "'%, it''s\\_50\\%,%'", "'%, it''s\\_50\\%'"}},
        {"match any text: places, persons and text in one group",
         [](Searcher& s) {
             s.matchAnyText = true;
             s.places = {hashOf(1)};
             s.persons = {hashOf(2)};
             s.keywordMatches = {"sun"};
         },
         " WHERE  ( OBJ.PlaceHash=?2 OR OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle FACE WHERE "
         "FACE.PersonHash=?3) OR OBJ.Id IN  (SELECT rowId from MediaKeywords WHERE MediaKeywords MATCH ?1) ) ",
         {"'sun'", literal(1), literal(2)}},
        {"match any text with nothing to match", [](Searcher& s) { s.matchAnyText = true; }, "", {}},
        {"names, place and root folder",
         [](Searcher& s) {
             s.sourceId = "src";
             s.fileNameNoExt = "IMG_1";
             s.folderNameContains = "trip";
             s.noPlace = true;
             s.rootFolder = hashOf(4);
             s.places = {hashOf(5)};
         },
         " WHERE OBJ.PlaceHash=?1 AND OBJ.SourceId = ?2 AND OBJ.FileNameNoExt = ?3 AND OBJ.ContainingFolderHash IN "
         "(SELECT UniqueHash FROM Folder WHERE Name LIKE ?4) AND (OBJ.PlaceHash IS NULL OR OBJ.PlaceHash=x'') AND "
         "OBJ.RootFolderHash = ?5",
         {literal(5), "'src'", "'IMG_1'", "'%trip%'", literal(4)}},
        {"GPS present wins over absent",
         [](Searcher& s) {
             s.hasGps = true;
             s.noGps = true;
         },
         " WHERE (OBJ.GpsLong != 0 OR OBJ.GpsLat != 0)",
         {}},
        {"no GPS", [](Searcher& s) { s.noGps = true; }, " WHERE (OBJ.GpsLong == 0 AND OBJ.GpsLat == 0)", {}},
        {"exact position",
         [](Searcher& s) {
             s.latitude = 1.5;
             s.longitude = 2.5;
         },
         " WHERE OBJ.GpsLat = ?1 AND OBJ.GpsLong = ?2",
         {"1.500000", "2.500000"}},
        {"position within a radius",
         [](Searcher& s) {
             s.latitude = 1.5;
             s.longitude = 2.5;
             s.radiusKm = 3;
         },
         " WHERE HAVERSINE(OBJ.GpsLat,OBJ.GpsLong,?1,?2) <= ?3",
         {"1.500000", "2.500000", "3.000000"}},
        {"latitude 0: no position at all",
         [](Searcher& s) {
             s.longitude = 2.5;
             s.radiusKm = 3;
         },
         "",
         {}},
        {"NaN counts as a coordinate",
         [](Searcher& s) {
             s.latitude = std::nan("");
             s.longitude = 1;
         },
         " WHERE OBJ.GpsLat = ?1 AND OBJ.GpsLong = ?2",
         {"nan", "1.000000"}},
        {"categories",
         [](Searcher& s) {
             s.requiredCategories = 6;
             s.excludedCategories = 8;
         },
         " WHERE (OBJ.Categories & 6) = 6 AND (OBJ.Categories & 8) = 0",
         {}},
    });
}

TEST(QZCatalogMediaSearcher, CameraDatesFlagsAndOrderingGolden) {
    const QZDateTime s1 = QZDateTime::fromUnixEpochMS(1000, 0), e1 = QZDateTime::fromUnixEpochMS(2000, 0);
    const QZDateTime s2 = QZDateTime::fromUnixEpochMS(3000, 0), e2 = QZDateTime::fromUnixEpochMS(4000, 0);
    runCases({
        {"the six equalities in order",
         [](Searcher& s) {
             s.lensIs = QZString(std::string("L"));
             s.lensMakeIs = QZString(std::string("LM"));
             s.cameraSerialIs = QZString(std::string("S"));
             s.cameraModelIs = QZString(std::string("M"));
             s.cameraMakeFamilyIs = QZString(std::string("F"));
             s.cameraMakeIs = QZString(std::string(""));
         },
         " WHERE COALESCE(OBJ.CameraMake, \"\") = ?1 AND CameraMake(OBJ.CameraMake) = ?2 AND "
         "COALESCE(OBJ.CameraModel, \"\") = ?3 AND COALESCE(OBJ.CameraSerialNumber, \"\") = ?4 AND "
         "LensMake(OBJ.Lens, OBJ.CameraMake) = ?5 AND COALESCE(OBJ.Lens, \"\") = ?6",
         {"''", "'F'", "'M'", "'S'", "'LM'", "'L'"}},
        {"unknown camera and lens bind nothing",
         [](Searcher& s) {
             s.cameraModelContains = "Unknown Camera";
             s.lensContains = "Unknown Lens";
         },
         " WHERE ifnull(OBJ.CameraModel,'')='' AND ifnull(OBJ.Lens, '')=''",
         {}},
        {"contains texts in step order",
         [](Searcher& s) {
             s.authorContains = "au";
             s.copyrightContains = "co";
             s.lensContains = "50";
             s.serialNumber = "sn";
             s.cameraModelContains = "mo";
             s.cameraMakeContains = "ma";
         },
         " WHERE OBJ.CameraMake LIKE ?1 AND OBJ.CameraModel LIKE ?2 AND OBJ.CameraSerialNumber = ?3 AND OBJ.Lens "
         "LIKE ?4 AND OBJ.Copyright LIKE ?5 AND OBJ.Author LIKE ?6",
         {"'%ma%'", "'%mo%'", "'sn'", "'%50%'", "'%co%'", "'%au%'"}},
        {"model list with modelless",
         [](Searcher& s) {
             s.cameraModels = {"A", "B"};
             s.includeModelless = true;
         },
         " WHERE (ifnull(OBJ.CameraModel,'')='' OR OBJ.CameraModel IN (?1,?2))",
         {"'A'", "'B'"}},
        {"modelless alone", [](Searcher& s) { s.includeModelless = true; }, " WHERE ifnull(OBJ.CameraModel,'')=''", {}},
        {"main range, contained",
         [&](Searcher& s) {
             s.rangeStart = s1;
             s.rangeEnd = e1;
         },
         " WHERE OBJ.DateRangeStart >= ?1 AND OBJ.DateRangeEnd <= ?2",
         {"1000", "2000"}},
        {"main range, overlapping",
         [&](Searcher& s) {
             s.rangeStart = s1;
             s.rangeEnd = e1;
             s.overlapRange = true;
             s.startWithinRange = true;
         },
         " WHERE OBJ.DateRangeStart <= ?1 AND OBJ.DateRangeEnd >= ?2",
         {"2000", "1000"}},
        {"main range, start inside",
         [&](Searcher& s) {
             s.rangeStart = s1;
             s.rangeEnd = e1;
             s.startWithinRange = true;
         },
         " WHERE OBJ.DateRangeStart >= ?1 AND OBJ.DateRangeStart <= ?2",
         {"1000", "2000"}},
        {"two ranges, one half-empty range skipped",
         [&](Searcher& s) {
             s.dateRanges = {{s1, e1}, {s1, QZDateTime()}, {s2, e2}};
         },
         " WHERE ((OBJ.DateRangeStart >= ?1 AND OBJ.DateRangeEnd <= ?2)OR (OBJ.DateRangeStart >= ?3 AND "
         "OBJ.DateRangeEnd <= ?4))",
         {"1000", "2000", "3000", "4000"}},
        {"excluded ranges",
         [&](Searcher& s) {
             s.excludedDateRanges = {{QZDateTime(), e1}, {s2, e2}};
             s.overlapRange = true;
         },
         " WHERE (NOT(OBJ.DateRangeStart <= ?1AND OBJ.DateRangeEnd >= ?2))",
         {"4000", "3000"}},
        {"undated only switches the ranges off",
         [&](Searcher& s) {
             s.undatedOnly = true;
             s.rangeStart = s1;
             s.rangeEnd = e1;
             s.dateRanges = {{s1, e1}};
             s.excludedDateRanges = {{s2, e2}};
             s.datedOnly = true;
         },
         " WHERE Undated IS NOT NULL AND Undated > 0 AND (OBJ.Undated IS NULL OR OBJ.Undated = 0)",
         {}},
        {"exact, dated, season and shown date",
         [&](Searcher& s) {
             s.exactTimeOnly = true;
             s.datedOnly = true;
             s.hasSeason = false;
             s.shownDateRange = std::make_pair(s1, e1);
         },
         " WHERE OBJ.DateRangeStart = OBJ.DateRangeEnd AND OBJ.DateRangeStart <> ?1 AND (OBJ.Undated IS NULL OR "
         "OBJ.Undated = 0) AND (OBJ.Season IS NOT NULL AND OBJ.Season > 0 AND OBJ.YearNumber IS NOT NULL AND "
         "OBJ.YearNumber > 0) AND (" +
             kShown + " >= ?2 AND  " + kShown + " <= ?3)",
         {"-9223372036854775808", "1000", "2000"}},
        {"flags",
         [](Searcher& s) {
             s.fsPathChanged = true;
             s.involvedInDuplication = false;
             s.flaggedOnly = true;
         },
         " WHERE OBJ.FSPathChanged = ?1 AND OBJ.InvolvedInDuplication = ?2 AND OBJ.IsFlagged = ?3",
         {"1", "0", "1"}},
        {"flagged and unflagged cancel out",
         [](Searcher& s) {
             s.flaggedOnly = true;
             s.unflaggedOnly = true;
         },
         "",
         {}},
        {"local originals",
         [](Searcher& s) { s.localRenditions = 4; },
         " WHERE AnySupportedLocalFiles(LocalFiles, 120)",
         {}},
        {"local renditions without a known bit", [](Searcher& s) { s.localRenditions = 8; }, "", {}},
        {"one colour label", [](Searcher& s) { s.colorLabels = {1}; }, " WHERE OBJ.Label=?1", {"'Red'"}},
        {"six colour labels add nothing", [](Searcher& s) { s.colorLabels = {0, 1, 2, 3, 4, 5}; }, "", {}},
        {"ratings with the rejected one never hide rejected",
         [](Searcher& s) {
             s.starRatings = {-1, 5};
             s.hideRejected = true;
         },
         " WHERE OBJ.StarRating IN (?1,?2)",
         {"-1", "5"}},
        {"ratings and hidden rejected",
         [](Searcher& s) {
             s.starRatings = {4, 5};
             s.hideRejected = true;
         },
         " WHERE OBJ.StarRating IN (?1,?2) AND OBJ.StarRating!=?3",
         {"4", "5", "-1"}},
        {"face-detection version joins the helper",
         [](Searcher& s) { s.faceDetectionVersion = 3u; },
         " INNER JOIN MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(OBJ.UniqueHash) WHERE "
         "COALESCE(MediaMLHelper.FaceDetectionVersion, 0) = ?1",
         {"3"}},
        {"one person, with and without proposals",
         [](Searcher& s) {
             s.personHash = hashOf(1);
             s.personHashWithProposals = hashOf(2);
         },
         " WHERE OBJ.uniqueHash IN (SELECT mediaHash FROM FaceRectangle WHERE ignore=0 and PersonHash = " + literal(1) +
             ") AND (OBJ.uniqueHash IN (SELECT mediaHash FROM FaceRectangle WHERE ignore=0 AND PersonHash = " +
             literal(2) + "))",
         {}},
        {"exposure, crop and flash",
         [](Searcher& s) {
             s.focalLength = 50;
             s.aperture = 2.8;
             s.shutterSpeed = 0.5;
             s.iso = 200;
             s.croppedOnly = true;
             s.flash = false;
         },
         " WHERE OBJ.FocalLength = ?1 AND OBJ.Aperture = ?2 AND OBJ.ShutterSpeed = ?3 AND OBJ.Iso = ?4 AND "
         "OBJ.Cropped = 1 AND OBJ.Flash = ?5",
         {"50.000000", "2.800000", "0.500000", "200.000000", "0"}},
        {"photos that are not videos",
         [](Searcher& s) {
             s.isPhoto = true;
             s.isVideo = false;
         },
         " WHERE (RAWOriginalFormat(Files) IS NULL OR RAWOriginalFormat(Files) NOT in ('mov', 'wmv', 'mp4', 'avi', "
         "'mts', 'mkv', 'm4v', 'mpg', 'mpeg', 'asf', 'rm', 'mod', '3gp', '3g2', 'm2ts')) AND "
         "(RAWOriginalFormat(Files) IS NULL OR RAWOriginalFormat(Files) NOT in ('mov', 'wmv', 'mp4', 'avi', 'mts', "
         "'mkv', 'm4v', 'mpg', 'mpeg', 'asf', 'rm', 'mod', '3gp', '3g2', 'm2ts', 'psd', 'psdt', 'psb', 'pdf', "
         "'txt', 'text', 'docx', 'doc', 'docm', 'dot', 'dotx', 'dotm', 'xlsx', 'xls', 'xlsm', 'xlsb', 'xlt', 'xltm', "
         "'xltx', 'pptx', 'ppt', 'pptm', 'pot', 'potm'))",
         {}},
        {"documents and layered files",
         [](Searcher& s) {
             s.isDocument = true;
             s.psdOnly = true;
         },
         " WHERE (RAWOriginalFormat(Files) in ('psd', 'psdt', 'psb', 'pdf', 'txt', 'text', 'docx', 'doc', 'docm', "
         "'dot', 'dotx', 'dotm', 'xlsx', 'xls', 'xlsm', 'xlsb', 'xlt', 'xltm', 'xltx', 'pptx', 'ppt', 'pptm', 'pot', "
         "'potm')) AND (RAWOriginalFormat(Files)='psd' OR RAWOriginalFormat(Files)='psdt' OR "
         "RAWOriginalFormat(Files)='psb')",
         {}},
        {"temporary locations are alternatives, paths encoded, prefix byte-exact",
         [](Searcher& s) {
             s.rootFolder = hashOf(1);
             s.temporaryFolderPaths = {QZFSPath("/a")};
             s.temporaryFolderPath = QZFSPath("/t_1");
         },
         " WHERE OBJ.RootFolderHash = ?1 OR OBJ.LocalTempContainingFolderURL = ?2 OR "
         "OBJ.LocalTempContainingFolderURL = ?3 OR substr(OBJ.LocalTempContainingFolderURL,1,length(?4))=?4",
         {literal(1), "'enc:/a'", "'enc:/t_1'", "'enc:/t_1/'"}},
        {"raw condition with bound values",
         [](Searcher& s) {
             s.rawCondition = Searcher::RawCondition("(OBJ.StarRating > ? OR OBJ.Title = ?)",
                                                     {QZSQLVariant::int32(2), QZSQLVariant::text("x')--")});
         },
         " WHERE (OBJ.StarRating > ?1 OR OBJ.Title = ?2)",
         {"2", "'x'')--'"}},
        {"ordering keys with their tie-breaks",
         [](Searcher& s) {
             s.ordering = {{Searcher::ShownDate, true}, {Searcher::FileName, false}, {Searcher::Hash, true}};
         },
         " ORDER BY " + kShown + ",OBJ.NormalizedFileNameNoExt DESC,OBJ.UniqueHash",
         {}},
        {"album order without albums and unknown keys add nothing",
         [](Searcher& s) {
             s.ordering = {{Searcher::AlbumOrder, true}, {0, true}, {8, true}, {19, true}, {-1, true}};
         },
         "",
         {}},
        {"image-tagger order: two keys and the left join",
         [](Searcher& s) {
             s.ordering = {{Searcher::ImageTaggerVersion, false}};
         },
         " LEFT JOIN MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(OBJ.UniqueHash) ORDER BY "
         "MediaMLHelper.ImageTaggerVersion DESC,MediaMLHelper.ImageTaggerVersionMinor DESC",
         {}},
        {"multi-column camera order: direction on the last column",
         [](Searcher& s) {
             s.ordering = {{Searcher::CameraOrder, false}, {Searcher::FaceCount, true}};
         },
         " ORDER BY CameraMake(OBJ.CameraMake), OBJ.CameraModel, OBJ.CameraSerialNumber DESC,FaceRectangleCount",
         {}},
    });
}

// Runtime text (from a user, a script or a peer) cannot become a raw condition.
static_assert(!std::is_constructible_v<Searcher::RawCondition, std::string>);
static_assert(!std::is_constructible_v<Searcher::RawCondition, const char*>);
static_assert(!std::is_convertible_v<std::string, Searcher::RawCondition>);

TEST(QZCatalogMediaSearcher, ImportAndBaseConditionsFollowTheMediaOnes) {
    runCases({
        {"import session filters",
         [](Searcher& s) {
             s.importSessionSource = "card";
             s.importDevice = QZDeviceId(3);
             s.importDateTime = QZDateTime::fromUnixEpochMS(5000, 0);
             s.importSessionHash = hashOf(7);
         },
         " WHERE OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE Source = ?1) AND "
         "OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE DeviceId = ?2) AND "
         "OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE StartDateTime >= ?3 AND "
         "StartDateTime <= ?4) AND OBJ.ImportSessionHash = ?5",
         {"'card'", "3", "5000", "6000", literal(7)}},
        {"an import instant at the end of the range matches only itself",
         [](Searcher& s) { s.importDateTime.time = std::numeric_limits<int64_t>::max(); },
         " WHERE OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE StartDateTime >= ?1 AND "
         "StartDateTime <= ?2)",
         {"9223372036854775807", "9223372036854775807"}},
        {"media, then import, then base",
         [](Searcher& s) {
             s.includedIds = {4};
             s.noRowsWhere = true;
             s.importSessionHash = hashOf(7);
             s.containingFolder = hashOf(3);
             s.rowLimit = 500;
         },
         " WHERE OBJ.ContainingFolderHash=?1 AND OBJ.ImportSessionHash = ?2 AND 1=0 AND OBJ.Id=?3 LIMIT 500",
         {literal(3), literal(7), "4"}},
    });
}

// Folders stored in a catalog database and its folder caches: a root R with child A, A's child B, and a second
// root S.
struct FolderFixture {
    FolderFixture() {
        EXPECT_EQ(QZCatalogSchema::loadSchema(catalog.pool, false), QZDBError::NoError);
        root = add(0x10, QZHash());
        a = add(0x11, root->getUniqueHash());
        b = add(0x12, a->getUniqueHash());
        other = add(0x20, QZHash());
    }
    std::shared_ptr<QZFolder> add(uint8_t id, const QZHash& parent) {
        auto folder = std::make_shared<QZFolder>(&catalog);
        folder->setUniqueHash(hashOf(id));
        folder->getParentFolder().setHash(parent);
        catalog.resources[folder->getUniqueHash()] = folder;
        auto connection = catalog.pool.get();
        EXPECT_TRUE(connection);
        EXPECT_EQ(connection->runSeriesOfNonQueries("INSERT INTO Folder (UniqueHash, ParentFolderHash) VALUES (" +
                                                    hashOf(id).toSQLString() + ", " +
                                                    (parent.empty() ? "NULL" : parent.toSQLString()) + ");"),
                  QZDBError::NoError);
        EXPECT_EQ(catalog.loadTransactedCaches(), QZDBError::NoError);
        return folder;
    }
    QZTest::DatabaseCatalog catalog{true};
    std::shared_ptr<QZFolder> root, a, b, other;
};

TEST(QZCatalogMediaSearcher, ContainerRestrictions) {
    FolderFixture folders;
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.setRecursivelyUnder(folders.root.get());
    EXPECT_EQ(searcher.rootFolder, folders.root->getUniqueHash());
    EXPECT_TRUE(searcher.foldersRecursive.empty());

    searcher.addRecursivelyUnder(folders.b.get());
    searcher.addRecursivelyUnder(folders.a.get());
    EXPECT_EQ(searcher.foldersRecursive, (std::vector<QZHash>{hashOf(0x12), hashOf(0x11)}));
    searcher.setRecursivelyUnder(folders.b.get());
    EXPECT_EQ(searcher.foldersRecursive, (std::vector<QZHash>{hashOf(0x12)}));
    searcher.addRecursivelyUnder(nullptr);
    EXPECT_EQ(searcher.foldersRecursive.size(), 1u);

    // An inner folder expands to itself and every folder below it when the query is built.
    Searcher inner(QZ_SOURCE_LOCATION);
    inner.setRecursivelyUnder(folders.a.get());
    const Built built = build(inner, &folders.catalog);
    EXPECT_EQ(built.sql, " WHERE OBJ.ContainingFolderHash IN (?1,?2)");
    EXPECT_EQ(built.values, (std::vector<std::string>{literal(0x11), literal(0x12)}));
    EXPECT_EQ(build(inner, &folders.catalog), built) << "a second build finds the expanded set and changes nothing";

    // Parent links that form a cycle (peer data) are walked once.
    const auto x = folders.add(0x30, hashOf(0x31));
    folders.add(0x31, x->getUniqueHash());
    Searcher cycle(QZ_SOURCE_LOCATION);
    cycle.setRecursivelyUnder(x.get());
    EXPECT_EQ(build(cycle, &folders.catalog).values, (std::vector<std::string>{literal(0x30), literal(0x31)}));
}

TEST(QZCatalogMediaSearcher, ClearResetsOnlyTheQuickFilters) {
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.noGps = true;
    searcher.hasGps = true;
    searcher.starRatings = {3};
    searcher.colorLabels = {1};
    searcher.persons = {hashOf(1)};
    searcher.isVideo = true;
    searcher.flaggedOnly = true;
    searcher.rootFolder = hashOf(2);
    searcher.clear();
    QZTest::FakeCatalog catalog;
    const Built built = build(searcher, &catalog);
    EXPECT_EQ(built.sql, " WHERE OBJ.RootFolderHash = ?1 AND (OBJ.GpsLong == 0 AND OBJ.GpsLat == 0)");
}

TEST(QZCatalogMediaSearcher, CopyBuildsTheSameQuery) {
    QZTest::FakeCatalog catalog;
    Searcher original(QZ_SOURCE_LOCATION);
    original.keywordMatches = {"sun"};
    original.starRatings = {1, 2, 3, 4, 5};
    original.containingFolders = {hashOf(1), hashOf(2), hashOf(3), hashOf(4), hashOf(5), hashOf(6)};
    original.ordering = {{Searcher::ShownDate, false}};
    original.rawCondition = Searcher::RawCondition("OBJ.Id > ?", {QZSQLVariant::int32(1)});
    Searcher copy(original);
    Built a = build(original, &catalog), b = build(copy, &catalog);
    EXPECT_EQ(a.sql, b.sql);
    ASSERT_EQ(a.values.size(), b.values.size());
    // Large collections are bound by address: each searcher binds its own member.
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].rfind("pointer:", 0) != 0) {
            EXPECT_EQ(a.values[i], b.values[i]);
        }
}

// ---- Queries against a catalog of 30 media ----

using namespace QZTest::MediaCatalog;
using QZCatalogMediaSearcherQuery = Fixture;

TEST_F(QZCatalogMediaSearcherQuery, FiltersMatchTheExpectedMedia) {
    struct QueryCase {
        const char* name;
        std::function<void(Searcher&)> fill;
        std::function<bool(const Medium&)> expected;
    };
    const QueryCase cases[] = {
        {"every medium", [](Searcher&) {}, [](const Medium&) { return true; }},
        {"flagged without rejected",
         [](Searcher& s) {
             s.flaggedOnly = true;
             s.hideRejected = true;
         },
         [](const Medium& m) { return m.flagged && m.rating != -1; }},
        {"ratings 4 and 5",
         [](Searcher& s) {
             s.starRatings = {4, 5};
         },
         [](const Medium& m) { return m.rating >= 4; }},
        {"red label", [](Searcher& s) { s.colorLabels = {1}; }, [](const Medium& m) { return m.label == "Red"; }},
        {"unknown camera", [](Searcher& s) { s.cameraModelContains = "Unknown Camera"; },
         [](const Medium& m) { return !m.model; }},
        {"a model or none",
         [](Searcher& s) {
             s.cameraModels = {"Z6"};
             s.includeModelless = true;
         },
         [](const Medium& m) { return !m.model || *m.model == "Z6"; }},
        {"make equal to empty matches nothing (double-quoted empty text)",
         [](Searcher& s) { s.cameraMakeIs = QZString(std::string("")); }, [](const Medium&) { return false; }},
        {"make equal", [](Searcher& s) { s.cameraMakeIs = QZString(std::string("Canon")); },
         [](const Medium& m) { return m.make == "Canon"; }},
        {"videos", [](Searcher& s) { s.isVideo = true; }, [](const Medium& m) { return m.format == "mov"; }},
        {"photos", [](Searcher& s) { s.isPhoto = true; }, [](const Medium& m) { return m.format == "jpg"; }},
        {"with GPS", [](Searcher& s) { s.hasGps = true; }, [](const Medium& m) { return m.lat != 0; }},
        {"within 1 km",
         [](Searcher& s) {
             s.latitude = 48.85;
             s.longitude = 2.35;
             s.radiusKm = 1;
         },
         [](const Medium& m) { return m.lat != 0; }},
        {"exact position",
         [](Searcher& s) {
             s.latitude = 48.85 + 2 * 0.0001;
             s.longitude = 2.35;
         },
         [](const Medium& m) { return m.id == 2; }},
        {"a person", [](Searcher& s) { s.persons = {person1()}; }, [](const Medium& m) { return m.id <= 3; }},
        {"any of two persons",
         [](Searcher& s) {
             s.anyOfPersons = {person1(), person2()};
         },
         [](const Medium& m) { return m.id <= 4; }},
        {"without tagged people", [](Searcher& s) { s.withoutPeople = true; },
         [](const Medium& m) { return m.id > 4; }},
        {"untagged faces", [](Searcher& s) { s.untaggedFacesFirst = true; }, [](const Medium& m) { return m.id == 5; }},
        {"one person by literal", [](Searcher& s) { s.personHash = person2(); },
         [](const Medium& m) { return m.id == 3 || m.id == 4; }},
        {"keyword", [](Searcher& s) { s.keywordMatches = {"beach"}; },
         [](const Medium& m) { return m.keywords.find("beach") != std::string::npos; }},
        {"two keywords, all",
         [](Searcher& s) {
             s.keywordMatches = {"beach", "sunset"};
         },
         [](const Medium& m) { return m.id % 4 == 1; }},
        {"two keywords, any",
         [](Searcher& s) {
             s.keywordMatches = {"night", "sunset"};
             s.keywordsMatchAny = true;
         },
         [](const Medium& m) { return m.id % 4 == 1 || m.id == 6; }},
        {"exact keyword: '_' is no wildcard", [](Searcher& s) { s.exactKeyword = "city_night"; },
         [](const Medium& m) { return m.id == 6; }},
        {"exact keyword: first or last element", [](Searcher& s) { s.exactKeyword = "beach"; },
         [](const Medium& m) { return m.id % 4 == 1 || m.id == 10; }},
        {"exact keyword: '%' is no wildcard", [](Searcher& s) { s.exactKeyword = "1%"; },
         [](const Medium&) { return false; }},
        {"match any text: a person or a keyword",
         [](Searcher& s) {
             s.matchAnyText = true;
             s.persons = {person2()};
             s.keywordMatches = {"sunset"};
         },
         [](const Medium& m) { return m.id == 3 || m.id == 4 || m.id % 4 == 1; }},
        {"temporary location: the folder and below, byte-exact",
         [](Searcher& s) { s.temporaryFolderPath = QZFSPath("/tmp/in_x"); },
         [](const Medium& m) { return m.id == 11 || m.id == 12; }},
        {"temporary locations, exact paths",
         [](Searcher& s) {
             s.temporaryFolderPaths = {QZFSPath("/tmp/inAx/sub"), QZFSPath("/TMP/in_x/sub")};
         },
         [](const Medium& m) { return m.id == 13 || m.id == 14; }},
        {"categories",
         [](Searcher& s) {
             s.requiredCategories = 2;
             s.excludedCategories = 4;
         },
         [](const Medium& m) { return m.categories == 2; }},
        {"undated", [](Searcher& s) { s.undatedOnly = true; }, [](const Medium& m) { return m.undated; }},
        {"dated", [](Searcher& s) { s.datedOnly = true; }, [](const Medium& m) { return !m.undated; }},
        {"two date ranges",
         [](Searcher& s) {
             s.dateRanges = {
                 {QZDateTime::fromUnixEpochMS(kBase + 2 * kDay, 0), QZDateTime::fromUnixEpochMS(kBase + 4 * kDay, 0)},
                 {QZDateTime::fromUnixEpochMS(kBase + 20 * kDay, 0),
                  QZDateTime::fromUnixEpochMS(kBase + 21 * kDay, 0)}};
         },
         [](const Medium& m) { return (m.id >= 2 && m.id <= 4) || m.id == 20 || m.id == 21; }},
        {"excluded date range",
         [](Searcher& s) {
             s.excludedDateRanges = {
                 {QZDateTime::fromUnixEpochMS(kBase + 2 * kDay, 0), QZDateTime::fromUnixEpochMS(kBase + 29 * kDay, 0)}};
         },
         [](const Medium& m) { return m.id == 1 || m.id == 30; }},
        {"folder subtree", [](Searcher& s) { s.foldersRecursive = {folderA()}; },
         [](const Medium& m) { return m.id % 3 != 1; }},
        {"import session source", [](Searcher& s) { s.importSessionSource = "card"; },
         [](const Medium& m) { return m.id <= 5; }},
        {"raw condition with a bound value",
         [](Searcher& s) { s.rawCondition = Searcher::RawCondition("OBJ.StarRating >= ?", {QZSQLVariant::int32(4)}); },
         [](const Medium& m) { return m.rating >= 4; }},
    };
    for (const QueryCase& c : cases) {
        Searcher searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        std::vector<uint32_t> ids = run(searcher);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, where(c.expected)) << c.name;
    }
}

TEST_F(QZCatalogMediaSearcherQuery, OrderedQueriesKeepTheirOrder) {
    Searcher album(QZ_SOURCE_LOCATION);
    album.albums = {albumHash()};
    album.ordering = {{Searcher::AlbumOrder, true}};
    EXPECT_EQ(run(album), (std::vector<uint32_t>{6, 4, 2}));

    // The typical timeline query: a date range, a folder, ratings, newest first, the first rows.
    Searcher timeline(QZ_SOURCE_LOCATION);
    timeline.rangeStart = QZDateTime::fromUnixEpochMS(kBase + 5 * kDay, 0);
    timeline.rangeEnd = QZDateTime::fromUnixEpochMS(kBase + 25 * kDay, 0);
    timeline.containingFolder = folderA();
    timeline.starRatings = {1, 2, 3, 4, 5};
    timeline.ordering = {{Searcher::ShownDate, false}, {Searcher::FileName, false}, {Searcher::Hash, false}};
    timeline.rowLimit = 3;
    // Folder A holds the multiples of 3; ratings 1 to 5 are ids with id % 7 in 2..6.
    EXPECT_EQ(run(timeline), (std::vector<uint32_t>{24, 18, 12}));

    // Its dynamic indexes are valid statements.
    auto connection = catalog.pool.get();
    ASSERT_TRUE(connection);
    for (const auto& ddl : timeline.getIndexCreationStatements())
        EXPECT_EQ(connection->runSeriesOfNonQueries(ddl.statement), QZDBError::NoError) << ddl.statement;
}

TEST_F(QZCatalogMediaSearcherQuery, SimilarShotsGroupMediaTakenCloseTogether) {
    // Media 1 to 30 are one day apart: a gap above a day puts all dated media in one group of 30.
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.maxTimeGap = kDay + 1;
    EXPECT_EQ(run(searcher).size(), 1u) << "one row per group";
    searcher.maxTimeGap = kDay - 1; // every medium alone: no group of two
    EXPECT_TRUE(run(searcher).empty());
}

} // namespace
